#pragma once
// The message markup: plain text with XML-like tags (font, the sound tags, script), backslash
// escapes (\! \. \^ marks, \n, \t) and bracketed variables ("[name]") replaced by the string
// table's text when the text is parsed. It is forgiving: text that is not markup shows as
// written. The tree's root is "message".
#include <string>
#include <string_view>

#include "game/windows/base_parser.h"

namespace game {

class MessageParser : public BaseParser {
public:
    bool isTagOpen(char16_t c) override { return c == u'<' || c == u'[' || c == u'\\'; }
    bool isTagClose(char16_t c) override {
        return (c == u'>' && openCharacter == u'<') || (c == u']' && openCharacter == u'[');
    }
    // True when the text was read; false after a reported error (the previous tree stays).
    virtual bool parse(std::u16string_view text);

private:
    enum class State { Text, TagStart, TagName, TagClose, Attributes, AttributeName, ValueStart, Value, ValueEscape, RawScript };

    void begin() override;
    void feed(char16_t c) override;
    void feedAll(std::u16string_view text) override;
    bool finish() override;
    void feedTagStart(char16_t c);
    void feedTagName(char16_t c);
    void feedAttributes(char16_t c);
    void feedValue(char16_t c);
    void addMark(const char16_t* name);
    void flushText();

    State state = State::Text;
    char16_t openCharacter = 0;
};

}  // namespace game
