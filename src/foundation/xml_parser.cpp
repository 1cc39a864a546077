#include "foundation/xml_parser.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_report_capture.h"
#include "foundation/xml_text_codec.h"
#include "foundation/xml_writer.h"
#include "platform/notifier.h"
#include "platform/utf.h"

namespace {

constexpr const char* kTitle = "Quarnix";
const std::u16string_view kRule41 = u"-----------------------------------------";  // 41 "-"

// Character classes of the state machine. Characters from U+0080 up count as letters, so
// element and attribute names may be written in any script.
enum : uint8_t { kBlank = 1, kNameStart = 2, kNameChar = 4 };

struct CharTable {
    uint8_t cls[128] = {};
    constexpr CharTable() {
        for (int c = 0; c <= 32; ++c) cls[c] = kBlank;
        for (int c = 'a'; c <= 'z'; ++c) cls[c] = kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kNameStart | kNameChar;
        for (int c = '0'; c <= '9'; ++c) cls[c] = kNameChar;
        cls[int{':'}] = cls[int{'_'}] = kNameStart | kNameChar;
        cls[int{'-'}] = cls[int{'.'}] = kNameChar;
    }
};
constexpr CharTable kChars;

inline bool isXmlBlank(char16_t c) { return c <= 32; }
inline bool isNameStart(char16_t c) { return c >= 128 || (kChars.cls[c] & kNameStart); }
inline bool isNameChar(char16_t c) { return c >= 128 || (kChars.cls[c] & kNameChar); }
inline bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string decimal(size_t value) { return toWide(std::to_string(value)); }

// The first position from `i` on whose unit is `a` or `b`, or `n`: eight units at a time where
// the processor has SSE2 (the runs of text and values between two markup characters).
inline size_t findEither(const char16_t* s, size_t i, size_t n, char16_t a, char16_t b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    while (i + 8 <= n) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)));
        if (hits != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)) / 2);
        i += 8;
    }
#endif
    while (i < n && s[i] != a && s[i] != b) ++i;
    return i;
}

// The end of the run of name characters that starts at `i` (`i` itself when there is none).
// (Eight units at a time with SSE2 was slower: names are short.)
inline size_t nameEnd(const char16_t* s, size_t i, size_t n) {
    while (i < n && isNameChar(s[i])) ++i;
    return i;
}

// Whether two names are equal, compared inline four units at a time: names are short, and a
// library call costs more than comparing them.
inline bool sameUnits(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    const char16_t* p = a.data();
    const char16_t* q = b.data();
    size_t left = a.size();
    for (; left >= 4; left -= 4, p += 4, q += 4) {
        uint64_t x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, q, sizeof y);
        if (x != y) return false;
    }
    for (; left > 0; --left)
        if (*p++ != *q++) return false;
    return true;
}

}  // namespace

// ---- The state machine -------------------------------------------------------------------

// The attributes of the tag being read, built in the store's list room, so that the element
// keeps them where they were read instead of a copy. The items are views into the store.
class PendingAttributes {
public:
    explicit PendingAttributes(XmlTextStore& store) : store(store), space(store.listSpace()) {}

    // Forgets the items; the next ones go to the store's list room as it is now.
    void clear() {
        count = 0;
        space = store.listSpace();
    }
    // Appends an attribute of that name with no value yet.
    XmlAttribute& add(std::u16string_view name) {
        if (count == space.room) space = store.growList(count);
        return *new (space.items + count++) XmlAttribute{XmlText::borrow(name), XmlText()};
    }
    // The element's list: the items stay where they are and the room after them is the next
    // tag's. Null for none.
    const XmlAttribute* keep() {
        const XmlAttribute* list = store.keepList(count);
        clear();
        return list;
    }
    size_t size() const { return count; }
    XmlAttribute& operator[](size_t i) { return space.items[i]; }
    const XmlAttribute& operator[](size_t i) const { return space.items[i]; }
    const XmlAttribute* begin() const { return space.items; }
    const XmlAttribute* end() const { return space.items + count; }

private:
    XmlTextStore& store;
    XmlTextStore::ListSpace space;
    size_t count = 0;
};

class XmlMachine {
public:
    // Reads the text of `store`, which the nodes it makes share.
    XmlMachine(XMLParser& parser, std::shared_ptr<XmlTextStore> textStore, bool checkEncoding)
        : parser(parser),
          store(std::move(textStore)),
          s(store->text.data()),
          n(store->text.size()),
          checkEncoding(checkEncoding),
          plainNodes(typeid(parser) == typeid(XMLParser)),
          pending(*store) {}

    // Runs over the whole text. Throws ParserException; `pos` is then the failing character.
    void run();

    XMLParser& parser;
    std::shared_ptr<XmlTextStore> store;
    const char16_t* s;
    size_t n;
    // Whether the declaration is checked against the encoding `load` detected in these bytes.
    bool checkEncoding;
    // The reader's own parser makes plain nodes; a subclass's hook is asked for its kind.
    bool plainNodes;
    size_t pos = 0;

    int state = 0;
    int kind = 0;
    std::u16string buffer;
    // Where character data goes: the buffer in text, `value` inside an attribute value.
    std::u16string* sink = &buffer;
    // The data of a text run or a value starts at `dataStart` of the text; while its decoded
    // form (in the buffer or `value`) is as long as the run, no reference was decoded and the
    // node takes a view of the text itself.
    size_t dataStart = 0;
    bool inText = false;
    std::u16string value;
    // The attribute of `pending` whose value is being read.
    size_t valueIndex = 0;
    size_t tagStart = 0;
    std::u16string_view tagName;
    std::u16string attributeName;
    std::u16string entityName;
    bool entityPending = false;
    char16_t quote = 0;
    PendingAttributes pending;
    // The decoded text from `start` to `pos`, as a view that lasts as long as the store.
    std::u16string_view lasting(std::u16string_view decoded, size_t start) {
        if (decoded.size() == pos - start) return {s + start, decoded.size()};
        return store->keep(decoded);
    }
    // Makes a node of the parser's kind whose strings are views into the store.
    std::unique_ptr<Element> makeNode(std::u16string_view name);

    std::unique_ptr<Element> root;
    Element* current = nullptr;
    std::vector<Element*> open;

    // Streaming a list: its element once opened, and where the attribute lists of the open
    // record begin in the store (their room is reused once the record is handed over).
    Element* listElement = nullptr;
    XmlTextStore::ListMark recordMark{};

    // Finding a repeated attribute name in a tag without comparing every pair. Records of a
    // list name their attributes in the same order, so while a tag's names repeat those of the
    // element opened last at the same depth, one after the other, none of them can repeat
    // another (that element's names are all different). From the first name that differs, an
    // open addressing table of the names' positions in `pending` takes over, valid for the tag
    // `tagSerial`. It doubles whenever it is half full, so a tag with any number of attributes
    // is read in linear time. The names are kept per depth (a record's children come between
    // two records) and copied only when they change.
    std::vector<std::vector<std::u16string_view>> namesAtDepth;
    bool followingPrevious = true;
    std::vector<uint32_t> slotTag = std::vector<uint32_t>(256);
    std::vector<uint32_t> slotIndex = std::vector<uint32_t>(256);
    uint32_t tagSerial = 1;
    // The slot of the name: the one holding it, or the free one where it belongs.
    size_t findSlot(std::u16string_view name) const;
    void growSlots();

    bool sawDeclaration = false;
    std::u16string declaration;
    XmlEncoding declaredEncoding = XmlEncoding::None;

private:
    [[noreturn]] void fail(int check, std::u16string message = {}, int failKind = 0) {
        throw ParserException(std::move(message), check, failKind);
    }
    // One character of data with an entity pending; `terminator` is the character that ends
    // the data run ("<" in text, the quote in a value). Returns whether `c` was consumed.
    bool entityChar(char16_t c, char16_t terminator);
    // One step of character data (text or an attribute value) that ends at `terminator`.
    void data(char16_t c, char16_t terminator);
    void addText();
    void addCData();
    void completeTag();
    void openElement();
    void closeElement();
    void readDeclaration();
    // After "=": the attribute of that name receives the value that follows, starting with
    // `first` (the part of it already read, just before `pos`).
    // `complete`: `first` is the whole value (its closing quote at `pos`).
    void startValue(std::u16string_view name, std::u16string_view first = {}, bool complete = false);
    void beginValue(std::u16string_view first, bool complete) {
        if (complete) {
            pending[valueIndex].value.setBorrowed(first);
            return;
        }
        value.assign(first);
        dataStart = pos - first.size();
        sink = &value;
    }
    // Appends a new attribute to `pending` whose value is read next.
    void addAttribute(std::u16string_view name);
    // The closing quote of a value: the attribute takes what was read.
    void finishValue();
    // Inside a tag at the start of an attribute name: reads `name="value"` at once when it is
    // written so (without a reference in the value), else as far as the steps of states 6 to 8
    // would, leaving the machine in the state they would have reached.
    void readAttribute();
    // Forgets the attributes of the previous tag.
    void startTag();
    // At a "<" that ends character data: the text read so far becomes its node and the tag
    // is read.
    void beginTag() {
        if (!buffer.empty()) addText();
        buffer.clear();
        inText = false;
        startTag();
        state = 1;
        ++pos;
        readPlainTag();
    }
    // Just after "<": a start tag's name followed by ">" or a blank, or an end tag's name
    // followed by ">", is read at once, as states 1 and 2 would read it; anything else is left
    // to them.
    void readPlainTag();
    // Inside a tag (state 5): blanks, attributes and the closing ">" or "/>" are read one
    // after the other as the steps of states 5 and 4 would read them, until the tag ends or
    // another character (or an attribute that is not written plainly) leaves the rest to the
    // machine.
    void readTagBody();
    // At the start of character data: a run without a reference that ends at "<" becomes its
    // text node at once and the tag after it is begun; anything else is left to the steps of
    // state 0.
    void readPlainText();
};

bool XmlMachine::entityChar(char16_t c, char16_t terminator) {
    if (c != terminator && (c == u';' || isXmlBlank(c))) {
        if (appendEntity(*sink, entityName)) {
            entityPending = false;
            return true;
        }
    } else if (c != terminator) {
        entityName.push_back(c);
        return true;
    }
    // Unknown: the reference stays as written and the character is read again.
    sink->push_back(u'&');
    *sink += entityName;
    entityPending = false;
    return false;
}

void XmlMachine::data(char16_t c, char16_t terminator) {
    if (entityPending) {
        if (entityChar(c, terminator)) ++pos;
    } else if (c == u'&') {
        entityPending = true;
        entityName.clear();
        ++pos;
    } else {
        const size_t end = findEither(s, pos + 1, n, terminator, u'&');
        sink->append(s + pos, end - pos);
        pos = end;
    }
}

std::unique_ptr<Element> XmlMachine::makeNode(std::u16string_view name) {
    std::unique_ptr<Element> node = plainNodes ? std::make_unique<Element>() : parser.createElement(std::u16string());
    node->store = store;
    node->name.setBorrowed(name);
    return node;
}

void XmlMachine::addText() {
    if (!current) return;
    if (std::none_of(buffer.begin(), buffer.end(), [](char16_t c) { return c > 32; })) return;
    std::unique_ptr<Element> node = makeNode({});
    node->text.setBorrowed(lasting(buffer, dataStart));
    current->appendChild(std::move(node));
}

void XmlMachine::addCData() {
    // The buffer holds "[CDATA[" + content + "]]", a copy of the text before the ">" at `pos`.
    // An empty section is kept too: records that write two CDATA texts read them by position,
    // so dropping an empty first one would move the second into its place. The content cannot
    // hold "]]>", so it needs none of setCData's escaping.
    if (!current || buffer.size() < 9) return;
    std::unique_ptr<Element> node = makeNode({});
    const size_t length = buffer.size() - 9;
    node->text.setBorrowed({s + pos - 2 - length, length});
    node->cdata = true;
    current->appendChild(std::move(node));
}

void XmlMachine::startTag() {
    pending.clear();
    followingPrevious = true;
    if (++tagSerial == 0) {
        std::fill(slotTag.begin(), slotTag.end(), 0u);
        tagSerial = 1;
    }
}

size_t XmlMachine::findSlot(std::u16string_view name) const {
    uint32_t hash = 2166136261u;
    for (char16_t c : name) hash = (hash ^ c) * 16777619u;
    const size_t mask = slotTag.size() - 1;
    size_t slot = (hash ^ (hash >> 16)) & mask;
    while (slotTag[slot] == tagSerial && pending[slotIndex[slot]].name.view() != name) slot = (slot + 1) & mask;
    return slot;
}

void XmlMachine::growSlots() {
    const size_t size = slotTag.size() * 2;
    slotTag.assign(size, 0u);
    slotIndex.assign(size, 0u);
    for (size_t i = 0; i < pending.size(); ++i) {
        const size_t slot = findSlot(pending[i].name);
        slotTag[slot] = tagSerial;
        slotIndex[slot] = static_cast<uint32_t>(i);
    }
}

void XmlMachine::addAttribute(std::u16string_view name) {
    valueIndex = pending.size();
    pending.add(name);
}

void XmlMachine::finishValue() {
    pending[valueIndex].value.setBorrowed(lasting(value, dataStart));
    sink = &buffer;
}

void XmlMachine::startValue(std::u16string_view name, std::u16string_view first, bool complete) {
    const size_t index = pending.size();
    if (followingPrevious) {
        const size_t depth = open.size();
        if (depth < namesAtDepth.size() && index < namesAtDepth[depth].size()) {
            const std::u16string_view expected = namesAtDepth[depth][index];
            if (sameUnits(expected, name)) {
                addAttribute(name);
                beginValue(first, complete);
                return;
            }
        }
        // The names part from the previous element's: the table takes over with those read.
        followingPrevious = false;
        while (index * 2 >= slotTag.size()) {
            slotTag.assign(slotTag.size() * 2, 0u);
            slotIndex.assign(slotIndex.size() * 2, 0u);
        }
        for (size_t i = 0; i < index; ++i) {
            const size_t slot = findSlot(pending[i].name);
            slotTag[slot] = tagSerial;
            slotIndex[slot] = static_cast<uint32_t>(i);
        }
    }
    if (index * 2 >= slotTag.size()) growSlots();
    const size_t slot = findSlot(name);
    if (slotTag[slot] == tagSerial) {
        // A repeated name keeps its first place and takes the last value.
        valueIndex = slotIndex[slot];
        beginValue(first, complete);
        return;
    }
    slotTag[slot] = tagSerial;
    slotIndex[slot] = static_cast<uint32_t>(index);
    addAttribute(name);
    beginValue(first, complete);
}

void XmlMachine::readAttribute() {
    const size_t end = nameEnd(s, pos + 1, n);
    const std::u16string_view name(s + pos, end - pos);
    if (end >= n || s[end] != u'=') {
        // State 6 reports what follows the name.
        buffer.append(name);
        pos = end;
        state = 6;
        return;
    }
    pos = end + 1;
    if (pos >= n || (s[pos] != u'\'' && s[pos] != u'"')) {
        startValue(name);
        state = 7;
        return;
    }
    quote = s[pos];
    const size_t begin = ++pos;
    const size_t stop = findEither(s, begin, n, quote, u'&');
    pos = stop;
    const bool complete = stop < n && s[stop] == quote;
    startValue(name, std::u16string_view(s + begin, stop - begin), complete);
    if (complete) {
        state = 5;
        ++pos;
    } else {
        // A reference (or the end of the text): the value's own state goes on from here.
        state = 8;
    }
}

void XmlMachine::readPlainTag() {
    if (pos >= n) return;
    const bool endTag = s[pos] == u'/';
    const size_t start = endTag ? pos + 1 : pos;
    if (start >= n) return;
    if (endTag && current) {
        // Mostly the end tag of the open element: compared with its name instead of scanned.
        const std::u16string_view openName = current->name16();
        const size_t close = start + openName.size();
        if (close < n && s[close] == u'>' && sameUnits({s + start, openName.size()}, openName)) {
            kind = 4;
            tagStart = start;
            tagName = {s + start, openName.size()};
            pos = close + 1;
            state = 0;
            closeElement();
            return;
        }
    }
    if (!isNameStart(s[start])) return;
    const size_t end = nameEnd(s, start + 1, n);
    if (end >= n) return;
    const char16_t next = s[end];
    if (next != u'>' && (endTag || !isXmlBlank(next))) return;
    kind = endTag ? 4 : 3;
    tagStart = start;
    tagName = {s + start, end - start};
    pos = end;  // where an error of the tag is reported
    if (next == u'>') {
        completeTag();
        state = 0;
        ++pos;
    } else {
        state = 5;
        ++pos;
        readTagBody();
    }
}

void XmlMachine::readTagBody() {
    while (state == 5 && pos < n) {
        const char16_t c = s[pos];
        if (isXmlBlank(c)) {
            ++pos;
        } else if (isNameStart(c)) {
            readAttribute();
        } else if (c == u'>') {
            completeTag();
            state = 0;
            ++pos;
        } else if (c == u'/' && kind == 3 && pos + 1 < n && s[pos + 1] == u'>') {
            // An empty element's "/>" (states 5 and 4).
            kind = 2;
            ++pos;
            completeTag();
            state = 0;
            ++pos;
        } else {
            return;
        }
    }
}

void XmlMachine::readPlainText() {
    // Mostly the blanks between two tags: find the first other character, then the end.
    size_t end = pos;
    while (end < n && isXmlBlank(s[end])) ++end;
    if (end < n && s[end] == u'<') {
        pos = end;
        beginTag();
        return;
    }
    const bool blank = end == n || s[end] == u'&';
    end = findEither(s, end, n, u'<', u'&');
    if (end >= n || s[end] != u'<') {
        data(s[pos], u'<');
        return;
    }
    if (current && !blank) {
        std::unique_ptr<Element> node = makeNode({});
        node->text.setBorrowed({s + pos, end - pos});
        current->appendChild(std::move(node));
    }
    pos = end;
    beginTag();
}

void XmlMachine::openElement() {
    if (open.size() >= kXmlMaxOpenElements) fail(661, u"Elements are nested too deeply.");
    std::unique_ptr<Element> element = makeNode(tagName);
    const size_t depth = open.size();
    if (depth >= namesAtDepth.size()) namesAtDepth.resize(depth + 1);
    std::vector<std::u16string_view>& names = namesAtDepth[depth];
    if (followingPrevious) {
        names.resize(pending.size());  // every name read matched: at most a shorter list
    } else {
        names.clear();
        for (const XmlAttribute& a : pending) names.push_back(a.name.view());
    }
    if (listElement && current == listElement) recordMark = store->listMark();
    // The list stays in the store where it was read.
    element->parsedCount = static_cast<uint32_t>(pending.size());
    element->parsedAttributes = pending.keep();
    Element* raw = element.get();
    if (parser.recordSink && !listElement &&
        (parser.recordTag.empty() ? !current : raw->name16() == parser.recordTag))
        listElement = raw;
    if (current)
        current->appendChild(std::move(element));
    else
        root = std::move(element);
    current = raw;
    open.push_back(raw);
}

void XmlMachine::closeElement() {
    if (!current) fail(647, std::u16string(kXmlNoElementMessage));
    if (!sameUnits(current->name16(), tagName)) {
        std::u16string message(kXmlTagMismatchMessage);
        message.append(tagName).append(u" -> ").append(current->name16());
        fail(654, std::move(message));
    }
    current->setShortEmptyTag(kind == 2);
    if (!open.empty()) open.pop_back();
    Element* parent = current->getParent();
    if (listElement && parent == listElement) {
        parser.recordSink->record(*current);
        listElement->removeChild(current);
        store->rewindLists(recordMark);
    }
    if (parent) current = parent;
}

void XmlMachine::readDeclaration() {
    auto value = [&](std::u16string_view name) -> std::u16string {
        for (const XmlAttribute& a : pending)
            if (a.name == name) return a.value.str();
        return {};
    };
    const std::u16string version = value(u"version");
    const std::u16string encoding = value(u"encoding");
    const bool namesEncoding =
        std::any_of(pending.begin(), pending.end(), [](const XmlAttribute& a) { return a.name == u"encoding"; });
    if (version.empty()) fail(538, u"version attribute is empty");
    if (namesEncoding && encoding.empty()) fail(540, u"encoding attribute is empty");
    // The values are escaped so that the rebuilt declaration always reads back the same.
    std::u16string text = u"<?xml version=\"" + escapeXml(version, false, 2) + u"\"";
    if (namesEncoding) text += u" encoding=\"" + escapeXml(encoding, false, 2) + u"\"";
    for (const XmlAttribute& a : pending) {
        if (a.name == u"version" || a.name == u"encoding") continue;
        text += u" " + a.name + u"=\"" + escapeXml(a.value, false, 2) + u"\"";
    }
    text += u"?>";

    std::u16string normal;
    for (char16_t c : encoding) {
        if (isDigit(c)) normal.push_back(c);
        else if (isAsciiLetter(c)) normal.push_back(c >= u'a' ? static_cast<char16_t>(c - 32) : c);
    }
    XmlEncoding code = XmlEncoding::None;
    // Without an encoding the document is UTF-8, or UTF-16 when its byte-order mark says so.
    if (!namesEncoding) code = parser.detectedEncoding == XmlEncoding::Utf16 ? XmlEncoding::Utf16 : XmlEncoding::Utf8;
    else if (normal == u"EUCJP") code = XmlEncoding::EucJp;
    else if (normal == u"SHIFTJIS") code = XmlEncoding::ShiftJis;
    else if (normal == u"UTF8") code = XmlEncoding::Utf8;
    else if (normal == u"UTF16") code = XmlEncoding::Utf16;
    else fail(578, encoding + u": This encoding is not supported");

    sawDeclaration = true;
    declaration = text;
    declaredEncoding = code;
    parser.attemptDeclaredEncoding = code;

    const XmlEncoding detected = checkEncoding ? parser.detectedEncoding : XmlEncoding::None;
    if (detected != XmlEncoding::None && detected != code) {
        std::u16string message = u"\r\n" + text + u"\r\n" + std::u16string(50, u'-') +
                                  u"\r\nSomething is wrong with the xml encoding.\r\n"
                                  u"Please edit the encoding in the xml file.\r\n\r\n" +
                                  encoding + u" (xml)   !=   " +
                                  toWide(getEncodingName(XMLParser::toTextEncoding(detected, false))) +
                                  u" (detected)";
        fail(599, std::move(message), 4);
    }
}

void XmlMachine::completeTag() {
    if (kind == 3 || kind == 2) openElement();
    if (kind == 4 || kind == 2) closeElement();
    if (kind == 0 && tagName == u"xml") readDeclaration();
}

void XmlMachine::run() {
    static const std::u16string_view kMarkups[] = {u"--", u"[CDATA[", u"DOCTYPE"};
    while (pos < n) {
        const char16_t c = s[pos];
        switch (state) {
        case 0:  // character data
            if (!inText) {
                inText = true;
                dataStart = pos;
            }
            if (c == u'<' && !entityPending) {
                beginTag();
            } else if (!entityPending && c != u'&' && buffer.empty()) {
                readPlainText();
            } else {
                data(c, u'<');
            }
            break;
        case 1:  // after "<"
            tagStart = pos + 1;
            if (isNameStart(c)) {
                buffer.push_back(c);
                tagStart = pos;
                kind = 3;
                state = 2;
            } else if (c == u'/') {
                kind = 4;
                state = 2;
            } else if (c == u'?') {
                kind = 0;
                state = 2;
            } else if (c == u'!') {
                kind = 1;
                state = 3;
            } else {
                fail(308);
            }
            ++pos;
            break;
        case 2:  // tag name
            if (isNameChar(c)) {
                const size_t end = nameEnd(s, pos + 1, n);
                buffer.append(s + pos, end - pos);
                pos = end;
                break;
            }
            tagName = {s + tagStart, buffer.size()};
            buffer.clear();
            if (c == u'>') {
                completeTag();
                state = 0;
            } else if (c == u'/') {
                if (kind != 3) fail(322);
                kind = 2;
                state = 4;
            } else if (!isXmlBlank(c)) {
                fail(329);
            } else {
                state = 5;
            }
            ++pos;
            break;
        case 3: {  // after "<!"
            buffer.push_back(c);
            ++pos;
            if (buffer == kMarkups[0]) state = 10;
            else if (buffer == kMarkups[1]) state = 13;
            else if (buffer == kMarkups[2]) state = 18;
            else if (std::none_of(std::begin(kMarkups), std::end(kMarkups),
                                  [&](std::u16string_view m) { return m.starts_with(buffer); })) {
                // Some other declaration ("<!ELEMENT ..."): skip it like a DOCTYPE.
                if (c == u'>') {
                    buffer.clear();
                    state = 0;
                } else {
                    state = 18;
                }
            }
            break;
        }
        case 4:  // expect ">"
            if (c != u'>') fail(395);
            completeTag();
            state = 0;
            ++pos;
            break;
        case 5:  // inside a tag
            if (isXmlBlank(c) || isNameStart(c) || c == u'>') {
                readTagBody();
            } else if (c == u'?') {
                if (kind != 0) fail(344, u"? is an invalid character.");
                state = 4;
                ++pos;
            } else if (c == u'/') {
                if (kind != 3) fail(348, u"/ is an invalid character.");
                kind = 2;
                state = 4;
                ++pos;
            } else {
                fail(354, std::u16string(1, c) + u" is an invalid character.");
            }
            break;
        case 6:  // attribute name
            if (isNameChar(c)) {
                const size_t end = nameEnd(s, pos + 1, n);
                buffer.append(s + pos, end - pos);
                pos = end;
            } else if (c == u'=') {
                attributeName.swap(buffer);
                buffer.clear();
                startValue(store->keep(attributeName));
                attributeName.clear();
                state = 7;
                ++pos;
            } else {
                fail(365);
            }
            break;
        case 7:  // after "="
            if (c != u'\'' && c != u'"') fail(373);
            quote = c;
            dataStart = pos + 1;
            state = 8;
            ++pos;
            break;
        case 8:  // attribute value
            if (c == quote && !entityPending) {
                finishValue();
                state = 5;
                ++pos;
            } else {
                data(c, quote);
            }
            break;
        case 10:  // comment
            while (pos < n && s[pos] != u'-') ++pos;
            if (pos < n) {
                state = 11;
                ++pos;
            }
            break;
        case 11:
            state = c == u'-' ? 12 : 10;
            ++pos;
            break;
        case 12:
            if (c == u'>') {
                buffer.clear();
                state = 0;
            } else if (c != u'-') {
                state = 10;
            }
            ++pos;
            break;
        case 13: {  // CDATA
            size_t end = pos;
            while (end < n && s[end] != u']') ++end;
            if (end < n) {
                ++end;
                state = 14;
            }
            buffer.append(s + pos, end - pos);
            pos = end;
            break;
        }
        case 14:
            buffer.push_back(c);
            state = c == u']' ? 15 : 13;
            ++pos;
            break;
        case 15:
            if (c == u'>') {
                addCData();
                buffer.clear();
                state = 0;
            } else {
                buffer.push_back(c);
                if (c != u']') state = 13;
            }
            ++pos;
            break;
        case 18:  // DOCTYPE and other skipped declarations
            while (pos < n && s[pos] != u'>') ++pos;
            if (pos < n) {
                buffer.clear();
                state = 0;
                ++pos;
            }
            break;
        default: fail(0);
        }
    }
    if (!open.empty()) fail(660, std::u16string(u"Element is not closed: ").append(open.back()->name16()));
}

// ---- XMLParser -----------------------------------------------------------------------------

XMLParser::XMLParser() = default;
XMLParser::~XMLParser() = default;

std::unique_ptr<Element> XMLParser::createElement(std::u16string name) {
    // The reader asks for nameless nodes and gives them views of its own.
    return name.empty() ? std::make_unique<Element>() : std::make_unique<Element>(name);
}

void XMLParser::clear() {
    root.reset();
    detectedEncoding = XmlEncoding::None;
}

Element* XMLParser::findElement(std::u16string_view name) const {
    return root ? root->findElement(name) : nullptr;
}

std::vector<Element*> XMLParser::getElements(std::u16string_view name) const {
    std::vector<Element*> out;
    if (!root) return out;
    if (root->name16() == name) out.push_back(root.get());
    std::vector<Element*> rest = root->getElementsByTagName(name);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

const std::u16string_view kXmlNoElementMessage = u"要素";
const std::u16string_view kXmlTagMismatchMessage = u"タグの対応が間違っています。終了タグが必要です:\r\n";

std::u16string composeParserReport(std::u16string_view where, std::u16string_view text, size_t position,
                                   std::u16string_view message) {
    // Lines are counted from 1, columns from 0 (the characters before the failing one).
    const size_t at = std::min(position, text.size());
    const size_t lf = text.substr(0, at).rfind(u'\n');
    const size_t lineStart = lf == std::u16string_view::npos ? 0 : lf + 1;
    const size_t row = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(lineStart), u'\n'));
    const size_t column = at - lineStart;
    const std::u16string_view excerpt = text.substr(lineStart, column + 10);
    std::u16string report = u"Exception at ";
    report += where;
    report += u": Row:" + decimal(row) + u". Col:" + decimal(column) + u".\r\n" + std::u16string(kRule41) + u"\r\n";
    report += excerpt;
    report += u"  <--- Please fix here.\r\n" + std::u16string(kRule41) + u"\r\n";
    report += message;
    return report;
}

namespace {

thread_local XmlReportCapture* activeCapture = nullptr;

}  // namespace

XmlReportCapture::XmlReportCapture() : previous(activeCapture) { activeCapture = this; }

XmlReportCapture::~XmlReportCapture() { activeCapture = previous; }

void XMLParser::report(const std::u16string& text) const {
    if (activeCapture) {
        activeCapture->keep(text);
        return;
    }
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        const std::u16string question = text + u"\r\n" + std::u16string(kRule41) +
                                        u"\r\nDo you want to open the xml file?";
        if (platform::notifier().askYesNo(kTitle, toMultiByte(question), platform::NotifyIcon::Warning,
                                          false))
            platform::notifier().openWithDesktop(path.string());
    } else {
        platform::notifier().showMessage(kTitle, toMultiByte(text), platform::NotifyIcon::Warning);
    }
}

XMLParser::Outcome XMLParser::parseDocument(std::u16string&& document, bool reportMissingRoot,
                                            bool checkEncoding) {
    attemptDeclaredEncoding = XmlEncoding::None;
    if (recordSink) recordSink->restart();
    auto store = std::make_shared<XmlTextStore>();
    store->text = std::move(document);
    const std::u16string_view text = store->text;
    XmlMachine machine(*this, store, checkEncoding);
    try {
        machine.run();
        if (!machine.root) {
            if (!reportMissingRoot) return Outcome::NoRoot;
            machine.pos = text.size();
            throw ParserException(u"Couldn't retrieve the root element.", 89);
        }
    } catch (const ParserException& e) {
        std::u16string full = composeParserReport(toWide(path.string()), text, machine.pos, e.getMessage());
        if (e.getKind() == 4) throw ParserException(std::move(full), e.getCheck(), 4);
        report(full);
        return Outcome::Reported;
    }
    root = std::move(machine.root);
    if (machine.sawDeclaration) {
        declaration = std::move(machine.declaration);
        declaredEncoding = machine.declaredEncoding;
    }
    return Outcome::Parsed;
}

bool XMLParser::parse(std::u16string_view text) {
    return parseDocument(std::u16string(text), true, false) == Outcome::Parsed;
}

bool XMLParser::parse(std::u16string&& text) {
    return parseDocument(std::move(text), true, false) == Outcome::Parsed;
}

bool XMLParser::load(std::u16string_view widePath) {
    return load(std::filesystem::path(toMultiByte(widePath)));
}

namespace {

// The first line (from 1) of a UTF-8 file whose bytes are not UTF-8, or 0. A text decoded with
// replacement characters is not the file: written back it would lose the bytes for good.
size_t firstLineNotUtf8(const std::filesystem::path& file) {
    std::string bytes;
    if (!readFileBytes(file, bytes)) return 0;
    std::string_view rest(bytes);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    for (size_t line = 1; !rest.empty(); ++line) {
        const size_t end = rest.find('\n');
        if (!platform::isValidUtf8(rest.substr(0, end))) return line;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}

// The first line (from 1) of a file decoded as `text` in `encoding` whose bytes are not of
// that encoding, or 0. Only a replacement character in the text can mark one: in a code page
// it always does (none can hold U+FFFD); a UTF-8 file may hold U+FFFD itself, so its bytes
// are checked.
size_t firstUndecodedLine(const std::filesystem::path& file, std::u16string_view text, XmlEncoding encoding) {
    // Eight units at a time: a whole document is searched on every load.
    const size_t replaced = findEither(text.data(), 0, text.size(), u'\uFFFD', u'\uFFFD');
    if (replaced == text.size()) return 0;
    switch (encoding) {
    case XmlEncoding::Utf8: return firstLineNotUtf8(file);
    case XmlEncoding::Ansi:
    case XmlEncoding::ShiftJis:
    case XmlEncoding::EucJp:
        return 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(replaced), u'\n'));
    default: return 0;
    }
}

std::u16string undecodedReport(const std::filesystem::path& file, size_t line, XmlEncoding encoding) {
    return toWide(file.string()) + u": line " + toWide(std::to_string(line)) + u" is not valid " +
           toWide(getEncodingName(XMLParser::toTextEncoding(encoding, false))) +
           u", the encoding the file is read in. It was not read (and is not written over); "
           u"save it again in the encoding its declaration names.";
}

}  // namespace

bool XMLParser::load(const std::filesystem::path& file) {
    const std::filesystem::path remembered = path;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        errno = 0;
        loadStatus = XmlLoadStatus::Missing;
        return false;
    }
    std::u16string text;
    const TextEncoding encoding = readTextFile(file, text);
    if (encoding == TextEncoding::Undefined) {
        loadStatus = XmlLoadStatus::Unreadable;
        return false;
    }
    if (text.empty() && std::filesystem::file_size(file, ec) == 0) {
        loadStatus = XmlLoadStatus::Empty;
        return false;
    }
    detectedEncoding = toXmlEncoding(encoding);
    path = file;
    const size_t firstBadLine = firstUndecodedLine(file, text, detectedEncoding);

    auto failed = [&] {
        detectedEncoding = XmlEncoding::None;
        path = remembered;
        loadStatus = XmlLoadStatus::ParseFailed;
        return false;
    };

    // First reading: an encoding mismatch, or a text without a root that raised no error
    // (UTF-16 without byte-order mark), is retried in the declared encoding; any other error
    // has been reported and ends here.
    try {
        switch (parseDocument(std::move(text), false, true)) {
        case Outcome::Parsed:
            if (firstBadLine != 0) {
                report(undecodedReport(file, firstBadLine, detectedEncoding));
                return failed();
            }
            loadStatus = XmlLoadStatus::Loaded;
            return true;
        case Outcome::Reported: return failed();
        case Outcome::NoRoot: break;
        }
    } catch (const ParserException&) {
    }

    std::u16string again;
    const TextEncoding retried = readTextFile(file, again, toTextEncoding(attemptDeclaredEncoding, false));
    if (retried == TextEncoding::Undefined) return failed();
    detectedEncoding = toXmlEncoding(retried);
    const size_t retryBadLine = firstUndecodedLine(file, again, detectedEncoding);
    try {
        if (parseDocument(std::move(again), true, true) == Outcome::Parsed) {
            if (retryBadLine != 0) {
                report(undecodedReport(file, retryBadLine, detectedEncoding));
                return failed();
            }
            loadStatus = XmlLoadStatus::Loaded;
            return true;
        }
    } catch (const ParserException& e) {
        if (activeCapture) activeCapture->keep(e.getMessage());
        else platform::notifier().showMessage(kTitle, toMultiByte(e.getMessage()), platform::NotifyIcon::Warning);
    }
    return failed();
}

XmlEncoding XMLParser::toXmlEncoding(TextEncoding textEncoding) {
    switch (textEncoding) {
    case TextEncoding::Ansi: return XmlEncoding::Ansi;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return XmlEncoding::Utf8;
    case TextEncoding::Unicode: return XmlEncoding::Utf16;
    case TextEncoding::EucJp: return XmlEncoding::EucJp;
    case TextEncoding::ShiftJis: return XmlEncoding::ShiftJis;
    default: return XmlEncoding::None;
    }
}

TextEncoding XMLParser::toTextEncoding(XmlEncoding xmlEncoding, bool withBom) {
    switch (xmlEncoding) {
    case XmlEncoding::Ansi: return TextEncoding::Ansi;
    case XmlEncoding::Utf8: return withBom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    case XmlEncoding::EucJp: return TextEncoding::EucJp;
    case XmlEncoding::ShiftJis: return TextEncoding::ShiftJis;
    default: return TextEncoding::Unicode;
    }
}
