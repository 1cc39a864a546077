#pragma once
// Novel scripts: a small forgiving tag language (messages, menus, labels, jumps, sounds and
// embedded scripts written as tags with attributes) read into a tree of Elements. The first
// element read is the root; text before it is dropped, whitespace-only text makes no node.
#include <string>
#include <string_view>

#include "game/windows/base_parser.h"

namespace game {

class NovelScriptParser : public BaseParser {
public:
    // True when the text was read without an error and held an element; otherwise the previous
    // tree stays (an error has then been reported; a text without an element is not).
    virtual bool parse(std::u16string_view text);

private:
    enum class State {
        Text, TagStart, TagName, TagClose, Attributes, AttributeName, ValueStart, Value, ValueEscape,
        Declaration, Comment, CommentDash, CommentDashes, CData, CDataBracket, CDataBrackets, RawScript, Doctype
    };

    void begin() override;
    void feed(char16_t c) override;
    void feedAll(std::u16string_view text) override;
    bool finish() override { return root != nullptr; }
    void feedTag(char16_t c);
    void feedAttributes(char16_t c);
    void feedValue(char16_t c);
    void feedDeclaration(char16_t c);
    // A reference still open is kept as written.
    void flushEntity();
    void flushText();

    State state = State::Text;
};

}  // namespace game
