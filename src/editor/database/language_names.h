#pragma once
// The two name fields of a record page: the page's name field holds the name of the current data
// language, the second-language field the other one (in the editor: `name` and `name2`).
#include <string>
#include <utility>

#include "foundation/language_setting.h"

namespace editor {

// The record's name in the first (language 0) or the second data language.
template <class Record>
std::u16string recordName(const Record& record, int language) {
    if constexpr (requires { record.getName2(); }) return language == 0 ? record.getName() : record.getName2();
    else return record.getName(language);
}

// The shown name and the other language's name of the record.
template <class Record>
std::pair<std::u16string, std::u16string> languageNames(const Record& record) {
    if (LanguageSetting::getInstance().isSecondLanguage()) return {recordName(record, 1), recordName(record, 0)};
    return {recordName(record, 0), recordName(record, 1)};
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
