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
    void begin() override;
    void feed(char16_t c) override;
    void feedAll(std::u16string_view text) override;
    // A text that ends inside a tag (an attribute never closed, say) is an error, reported as
    // any other: read on, the rest of the novel would vanish into the tag without a word.
    bool finish() override;
    void notATag(char16_t c) override;
    void questionMarkInAttributes() override;
    bool allowsValuelessAttributes() const override { return false; }
    void flushText() override;
    void feedTagStart(char16_t c);
    void feedDeclaration(char16_t c);
    // A reference still open is kept as written.
    void flushEntity();
};

}  // namespace game
