#pragma once
// The typing-word file list ("WordFileList.xml"): the names of the project's word files. The
// words themselves live in those files; reading the list never fills them.
#include <string>
#include <vector>

#include "database/game_data_list.h"

struct TypingWord {
    std::u16string text;
    std::u16string reading;
    std::u16string typing;
};

class TypingWordList {
public:
    TypingWordList() = default;

    // "name" (default empty); nothing else is read.
    void readXml(const Element& element) { setName(element.getAttribute(u"name", u"")); }
    // The record's attribute text: ` name="<escaped name>"`.
    std::u16string toText() const;
    std::u16string writeXml() const { return u"<data" + toText() + u" />"; }

    const std::u16string& getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    std::vector<TypingWord>& getWords() { return words; }

private:
    std::vector<TypingWord> words;
    std::u16string name;
};

// Read and saved only under an explicit file name; the document root is the list element.
class TypingWordFileList : public GameDataList<TypingWordList, TypingWordFileList> {
public:
    static constexpr const char16_t* kTagName = u"";
    static TypingWordFileList& getInstance();
};
