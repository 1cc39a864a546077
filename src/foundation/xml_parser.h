#pragma once
// The XML document: reads a file or a text into the element tree, owns the tree and writes it
// back. The reader is a small non-validating state machine: elements, attributes in single or
// double quotes, named and numeric character references, CDATA sections, comments, the XML
// declaration and a skipped DOCTYPE. Errors end in one report (row, column, the offending line
// and a message) shown through the platform notifier; a failed parse keeps the previous tree.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_file.h"
#include "foundation/xml_element.h"

// What the last `load` found, so a caller can tell "no file" from "a file that does not parse"
// (and never save defaults over the latter).
enum class XmlLoadStatus { NotLoaded, Loaded, Missing, Empty, Unreadable, ParseFailed };

// What saveAs does with a document its declared code page cannot hold.
enum class XmlLossPolicy { Refuse, FallBackToUtf16 };

// XML encoding codes, as declared in a document or derived from the detected text encoding.
enum class XmlEncoding : int { None = 0, Ansi = 1, Utf8 = 2, Utf16 = 3, EucJp = 4, ShiftJis = 5 };

// The author's report of a parse error, as every tag reader of the programs shows it: where
// (a file, or empty), row and column of the failing character at `position` in `text`, the
// failing line up to ten characters past it, and the message.
std::u16string composeParserReport(std::u16string_view where, std::u16string_view text, size_t position,
                                   std::u16string_view message);
// Messages of the element-nesting checks: an end tag with no open element, and an end tag that
// does not match the open element (followed by "<end tag> -> <open element>").
extern const std::u16string_view kXmlNoElementMessage;
extern const std::u16string_view kXmlTagMismatchMessage;

// Most open elements a document may have at once.
constexpr size_t kXmlMaxOpenElements = 1000;

// Receives the records of a list while a document is parsed (see `XMLParser::setRecordSink`).
class XmlRecordSink {
public:
    virtual ~XmlRecordSink() = default;
    // A parse starts: whatever an earlier attempt handed over is void.
    virtual void restart() = 0;
    // One record, complete with its subtree, just after its end tag.
    virtual void record(const Element& element) = 0;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Reads a file (encoding detected, checked against the declaration, and read once more in
    // the declared encoding when they disagree) and parses it. On failure the tree, the path and
    // the encodings are as before; `getLoadStatus` tells why.
    bool load(const std::filesystem::path& path);
    bool load(std::u16string_view path);
    XmlLoadStatus getLoadStatus() const { return loadStatus; }

    // Parses a text; a success replaces the tree, a failure shows its report and keeps the old
    // tree. The declaration's encoding is only checked against the bytes `load` read; a text
    // given here has no bytes to check it against.
    virtual bool parse(std::u16string_view text);
    // The same for a text the document may keep as it is (its names and values are views into
    // it), with no copy made.
    bool parse(std::u16string&& text);
    bool parse(const char16_t* text) { return parse(std::u16string_view(text)); }
    // Makes the node objects of a parse; a subclass may return its own kind of element.
    virtual std::unique_ptr<Element> createElement(std::u16string name);
    // Deletes the tree and forgets the detected encoding.
    void clear();

    Element* getRootElement() const { return root.get(); }
    void setRootElement(std::unique_ptr<Element> element) { root = std::move(element); }
    // Null without a root, else findElement on the root.
    Element* findElement(std::u16string_view name) const;
    // The root when its name matches, followed by every matching descendant in pre-order.
    std::vector<Element*> getElements(std::u16string_view name) const;

    const std::filesystem::path& getPath() const { return path; }
    void setPath(std::filesystem::path newPath) { path = std::move(newPath); }
    // The declaration as rebuilt by the last successful parse that had one ("" when none).
    const std::u16string& getDeclaration() const { return declaration; }
    XmlEncoding getDeclaredEncoding() const { return declaredEncoding; }
    XmlEncoding getDetectedEncoding() const { return detectedEncoding; }

    // Writes the document in the encoding its declaration names (UTF-16LE with FF FE when it
    // names none), by atomic save. Without a root it shows a message and returns false. When
    // that code page cannot hold a character of a name or a CDATA section, it writes nothing,
    // shows a message naming the character and its element and returns false, unless the
    // policy asks to write UTF-16 instead, with the declaration's encoding rewritten.
    bool saveAs(const std::filesystem::path& target, XmlLossPolicy policy = XmlLossPolicy::Refuse);
    // saveAs to the path of the last successful load.
    bool save();
    // The bytes saveAs would write; nullopt without a root. `lossy` is set when a character the
    // target encoding cannot hold had to become "?" (in a name or a CDATA section).
    std::optional<std::string> writeDocument(bool* lossy = nullptr) const;
    // The text encoding (as used by writeTextFile) saveAs writes in.
    TextEncoding getSaveEncoding() const;

    // The character(s) of an entity name ("amp", "#65", "#x42"), or "" for an unknown name.
    static std::u16string lookupEntity(std::u16string_view name);
    // Second-level decoding of stored texts: entities, backslash escapes (\n gives CR LF, \t a
    // TAB, \r nothing, \x gives x) and line breaks (dropped, or one space each).
    static std::u16string decodeText(std::u16string_view text, bool newlineAsSpace);
    // The inverse of decodeText for texts whose line breaks are CR LF:
    // decodeText(encodeText(s), false) == s. Texts without "\", "&" and line breaks come out
    // unchanged.
    static std::u16string encodeText(std::u16string_view text);

    // Text encoding (readTextFile's numbers) to XML encoding code and back.
    static XmlEncoding toXmlEncoding(TextEncoding textEncoding);
    static TextEncoding toTextEncoding(XmlEncoding xmlEncoding, bool withBom);

    // Streams a list: every element child of the list element (the first element named
    // `listTag`, the root when it is empty) goes to the sink as soon as it closes, and is then
    // taken out of the tree, so a long list is never held twice. The
    // list element itself stays, so a caller can still tell whether the document has one. A
    // failed parse may have handed over records already: the caller drops them. Null: off.
    void setRecordSink(std::u16string_view listTag, XmlRecordSink* sink) {
        recordTag = listTag;
        recordSink = sink;
    }

private:
    enum class Outcome { Parsed, NoRoot, Reported };
    // Throws ParserException (kind 4, with the full report) for an encoding mismatch when
    // `checkEncoding` is set; reports every other error itself.
    // The nodes of the tree keep views into the text, which the tree keeps.
    Outcome parseDocument(std::u16string&& text, bool reportMissingRoot, bool checkEncoding);
    void report(const std::u16string& text) const;

    std::unique_ptr<Element> root;
    std::filesystem::path path;
    std::u16string declaration;
    XmlEncoding declaredEncoding = XmlEncoding::None;
    XmlEncoding detectedEncoding = XmlEncoding::None;
    // Encoding declared by the text of the latest parse attempt (successful or not; none when
    // it had no declaration); the retry of `load` reads the file again in it, so a UTF-16 file
    // without byte-order mark and declaration is read as UTF-16.
    XmlEncoding attemptDeclaredEncoding = XmlEncoding::None;
    XmlLoadStatus loadStatus = XmlLoadStatus::NotLoaded;
    std::u16string recordTag;
    XmlRecordSink* recordSink = nullptr;

    friend class XmlMachine;
};
