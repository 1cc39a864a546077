#pragma once
// The common base of the game's two tag languages (message markup and novel scripts): both are
// read one character at a time into a tree of Elements, resolve character entities with the XML
// reader's table, and answer a syntax error with one report (row, column, the failing line).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exception.h"
#include "foundation/xml_element.h"

namespace game {

class BaseParser {
public:
    using ElementIndex = std::map<std::u16string, std::vector<Element*>>;

    BaseParser() = default;
    BaseParser(const BaseParser&) = delete;
    BaseParser& operator=(const BaseParser&) = delete;
    virtual ~BaseParser();

    virtual std::unique_ptr<Element> createElement(const std::u16string& tagName);
    virtual bool isTagOpen(char16_t c) { return c == u'<'; }
    virtual bool isTagClose(char16_t c) { return c == u'>'; }

    // The character(s) of an entity name ("amp", "#65", "#x1F600"), or "" when it is unknown.
    static std::u16string resolveEntity(std::u16string_view name);

    Element* getRoot() const { return root.get(); }
    // The elements read under each tag name, in reading order.
    const ElementIndex& getElementIndex() const { return elementsByName; }

protected:
    // Tag kinds.
    static constexpr int kProcessingInstruction = 0;
    static constexpr int kDeclaration = 1;
    static constexpr int kEmptyTag = 2;
    static constexpr int kStartTag = 3;
    static constexpr int kEndTag = 4;

    // One parse over the whole text: the old tree and index are set aside, `begin` prepares
    // the new tree, every character goes to `feed`, then `finish`. On a reported error the
    // new tree goes and the old one is put back; so it is when `finish` answers false. A
    // ParserException of kind 4 is thrown on with the report as its message.
    bool runParse(std::u16string_view text);
    virtual void begin() = 0;
    virtual void feed(char16_t c) = 0;
    // Feeds the whole text, keeping `position` at the character being read (the report's place).
    // Parsers override it to take runs of plain text at once.
    virtual void feedAll(std::u16string_view text);
    // Whether the new tree is kept (after a parse without error).
    virtual bool finish() = 0;

    // Tree building shared by both languages.
    void openElement();
    void closeElement(const std::u16string& name);
    void completeTag();
    void addTextNode(std::u16string_view value);
    void addCDataNode(std::u16string_view value);
    [[noreturn]] static void fail(std::u16string message, int check);
    // A character of text or of an attribute value: "&" starts a reference, which ";" or a
    // blank ends (that character is dropped when the reference resolves); an unknown reference
    // stays exactly as written, its end included.
    void putEntityChar(char16_t c);
    // A character inside a quoted attribute value ("\" escapes the quote). Answers what comes
    // next; at the closing quote the attribute is set (a reference still open stays as written).
    enum class ValueStep { Value, Escape, Ended };
    ValueStep feedQuotedValue(char16_t c, bool escaped);

    static bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    static bool isNameStart(char16_t c) { return isLetter(c) || c == u':' || c == u'_'; }
    static bool isNameChar(char16_t c) {
        return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    }
    static bool isWhitespace(char16_t c) { return c <= 0x20; }

    std::unique_ptr<Element> root;
    Element* current = nullptr;
    ElementIndex elementsByName;
    // Working fields of one parse.
    int kind = 0;
    std::vector<Element*> openElements;
    std::u16string buffer;
    std::u16string tagName;
    std::u16string attributeName;
    std::u16string entity;
    char16_t quote = 0;
    // The attributes of the tag being read, in the order written (a repeated name replaces the
    // value); elements get them in ascending order of name.
    std::vector<XmlAttribute> attributes;
    void setAttributeValue(std::u16string name, std::u16string value);
    Element* lastNode = nullptr;
    size_t position = 0;

private:
    std::vector<Element*>* lastIndexList = nullptr;
    std::u16string lastIndexName;
};

}  // namespace game
