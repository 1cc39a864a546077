#pragma once
// The two name fields of a record page: the page's name field holds the name of the current data
// language, the second-language field the other one (in the editor: `name` and `name2`).
#include <string>
#include <utility>

#include "foundation/language_setting.h"

namespace editor {

// The shown name and the other language's name of the record.
template <class Record>
std::pair<std::u16string, std::u16string> languageNames(const Record& record) {
    if (LanguageSetting::getInstance().isSecondLanguage()) return {record.getName2(), record.getName()};
    return {record.getName(), record.getName2()};
}

template <class Record>
void storeLanguageNames(Record& record, const std::u16string& shown, const std::u16string& other) {
    if (LanguageSetting::getInstance().isSecondLanguage()) {
        record.setName2(shown);
        record.setName(other);
    } else {
        record.setName(shown);
        record.setName2(other);
    }
}

}  // namespace editor
