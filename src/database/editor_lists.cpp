/*
 * Turns the message, script, formula, marker and version-control records into XML elements and
 * back, and answers the editor's and game's lookups on their lists. In both directions a record
 * lets its base class handle the common fields first and then adds or reads its own children or
 * attributes. Texts are written as CDATA nodes and read back through fromCDataText, while colours
 * and item-id tables travel as attribute strings with a parse and a format function each. The
 * lookup functions at the end hold no state: they go to the list's single instance on each call.
 */
#include "database/editor_lists.h"

#include <limits>

#include "database/cdata_text.h"
#include "foundation/field_formats.h"
#include "foundation/xml_element.h"

// Undoes the escape of a CDATA end mark inside a text: "a]]&gt;b" becomes "a]]>b". The text is
// taken by value and edited in place. Other entities, such as a lone "&gt;", stay as they are.
std::u16string fromCDataText(std::u16string text) {
    static constexpr std::u16string_view escaped = u"]]&gt;";
    // The replacement is three characters long, so at + 3 resumes the search just behind it.
    for (size_t at = text.find(escaped); at != std::u16string::npos; at = text.find(escaped, at + 3))
        text.replace(at, escaped.size(), u"]]>");
    return text;
}

std::unique_ptr<Element> makeCDataNode(std::u16string_view text) {
    auto node = std::make_unique<Element>();
    node->setCData(text);
    return node;
}

namespace {

// Gives one instance for each List type, built on the first call. Being a local static, it does
// not depend on the order in which other files' globals are initialised.
template <class List>
List& singleton() {
    static List instance;
    return instance;
}

}  // namespace

// The name serves as the key, so the language is ignored and both languages get the same one.
std::u16string MessageTableData::getName(int) const { return name; }

std::unique_ptr<Element> MessageTableData::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setShortEmptyTag(false);
    // getName never uses a second name, so none is written.
    element->removeAttribute(u"name2");
    element->setName(u"message");
    // The texts carry no language mark. fromXmlElement tells them apart by their order alone, so
    // these two lines must not be swapped.
    element->appendChild(makeCDataNode(message[0]));
    element->appendChild(makeCDataNode(message[1]));
    return element;
}

// Fills the texts from the children that are not elements, in document order: the first goes to
// message[0], the second to message[1]. If there are fewer than two, the remaining text keeps the
// value it had.
void MessageTableData::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    size_t n = 0;
    for (const Element* child : element.getChildren()) {
        if (child->isElementNode()) continue;
        message[n] = fromCDataText(child->getInnerText());
        // Stops once both texts are filled; a third text child would otherwise be stored past the
        // end of the array.
        if (++n == message.size()) break;
    }
}

MessageTable& MessageTable::getInstance() { return singleton<MessageTable>(); }

std::unique_ptr<Element> TextDatabaseModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setShortEmptyTag(false);
    element->appendChild(makeCDataNode(text));
    return element;
}

void TextDatabaseModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    const Element* child = element.findTextChild();
    // Without a text child the text is emptied, so reading into a used record does not leave the
    // old script behind.
    text = child ? fromCDataText(std::u16string(child->getNodeText())) : std::u16string();
}

ScriptDatabase& ScriptDatabase::getInstance() { return singleton<ScriptDatabase>(); }
NovelScriptDatabase& NovelScriptDatabase::getInstance() { return singleton<NovelScriptDatabase>(); }
FormulaDatabase& FormulaDatabase::getInstance() { return singleton<FormulaDatabase>(); }

// Reads the digits as 0xRRGGBB and then swaps the outer bytes. "#ff8000" gives 0xFF8000 and
// returns 0x000080FF. Wrong length, a missing "#" or a character that is no hexadecimal digit
// gives 0, and so does "#000000", which therefore counts as no colour.
uint32_t MarkerModel::parseColor(std::u16string_view text) {
    if (text.size() != 7 || text[0] != u'#') return 0;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char16_t c = text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return 0;
        rgb = rgb << 4 | digit;
    }
    // Red moves down to the low byte, green stays where it is and blue moves up to bits 16 to 23.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// The reverse of parseColor: the lowest byte is red and is written first, so 0x000080FF gives
// "#ff8000". The top byte is ignored. The digits are lower case, while parseColor accepts both
// cases.
std::u16string MarkerModel::formatColor(uint32_t colour) {
    static constexpr char16_t hex[] = u"0123456789abcdef";
    std::u16string text = u"#";
    for (const uint32_t byte : {colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF}) {
        text += hex[byte >> 4];
        text += hex[byte & 0xF];
    }
    return text;
}

std::unique_ptr<Element> MarkerModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setAttribute(u"backgroundColor", formatColor(backgroundColor));
    return element;
}

void MarkerModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    backgroundColor = parseColor(element.getAttribute(u"backgroundColor", u""));
}

MarkerDatabase& MarkerDatabase::getInstance() { return singleton<MarkerDatabase>(); }

// Walks the text once, with number collecting digits and oldId holding the part before ":".
// "12:34,5:6" gives 12 to 34 and 5 to 6. When an old id occurs twice, the later pair wins.
std::map<int32_t, int32_t> VersionControlModel::parseTable(std::u16string_view text) {
    std::map<int32_t, int32_t> table;
    int32_t oldId = -1;
    int32_t number = 0;
    bool negative = false;
    constexpr int32_t limit = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'-') {
            // No item id is negative: "-5:3" would otherwise map item 5, so a pair holding
            // a minus sign is dropped whole.
            negative = true;
        } else if (c >= u'0' && c <= u'9') {
            const int32_t digit = c - u'0';
            // Tests before multiplying, so the signed number cannot overflow. With 214748364
            // collected, a digit 7 still fits and gives 2147483647, while an 8 exceeds the bound
            // and gives the limit. Once at the limit, further digits leave it there.
            number = number > (limit - digit) / 10 ? limit : number * 10 + digit;
        } else if (c == u':') {
            oldId = number;
            number = 0;
        }
        // Runs after the character itself has been handled, so a digit at the very end still
        // belongs to its number. A text ending in ":" stores 0 as the new id: "7:" maps 7 to 0.
        if (c == u',' || i + 1 == text.size()) {
            // An entry without ":" names no old item. Stored under -1 it would be written as
            // "-1:n" and come back as "1:n", inventing a mapping for item 1; it is dropped.
            if (oldId >= 0 && !negative) table[oldId] = number;
            // Each pair starts afresh. If oldId were kept, the "3" in "1:2,3" would overwrite the
            // mapping of item 1.
            oldId = -1;
            number = 0;
            negative = false;
        }
    }
    return table;
}

// The map is ordered, so pairs come out by ascending old id and equal tables give equal texts,
// whatever order they were entered in.
std::u16string VersionControlModel::formatTable(const std::map<int32_t, int32_t>& table) {
    std::u16string text;
    for (const auto& [oldId, newId] : table) {
        if (!text.empty()) text += u',';
        appendDecimal(text, oldId);
        text += u':';
        appendDecimal(text, newId);
    }
    return text;
}

std::unique_ptr<Element> VersionControlModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setAttribute(u"targetVersionName", targetVersionName);
    element->setAttribute(u"itemIdCorrespondenceTable", formatTable(itemIdCorrespondenceTable));
    return element;
}

void VersionControlModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    targetVersionName = element.getAttribute(u"targetVersionName", u"");
    itemIdCorrespondenceTable = parseTable(element.getAttribute(u"itemIdCorrespondenceTable", u""));
}

VersionControlDatabase& VersionControlDatabase::getInstance() { return singleton<VersionControlDatabase>(); }


namespace {

// Shared by the name lookups below. "Null" stands for a missing record only; a record whose name
// is empty in the current language returns the empty name.
template <class List>
std::u16string localizedNameAt(int index) {
    const auto* record = List::getInstance().get(index);
    return record ? record->getLocalizedName() : std::u16string(u"Null");
}

}  // namespace

std::u16string getMessageTableName(int index) { return localizedNameAt<MessageTable>(index); }
int getMessageTableId(int index) { return database_detail::idAt(MessageTable::getInstance(), index); }
int getMessageTableIndexById(int id) { return MessageTable::getInstance().indexOf(id); }

bool loadScriptDatabase(const std::string& path, int minCount) { return ScriptDatabase::loadList(path, minCount); }
bool loadNovelScriptDatabase(const std::string& path, int minCount) { return NovelScriptDatabase::loadList(path, minCount); }
bool loadFormulaDatabase(const std::string& path, int minCount) { return FormulaDatabase::loadList(path, minCount); }

int getScriptIdAt(int index) { return database_detail::idAt(ScriptDatabase::getInstance(), index); }
int getScriptIndexById(int id) { return ScriptDatabase::getInstance().indexOf(id); }
std::u16string getScriptNameAt(int index) { return localizedNameAt<ScriptDatabase>(index); }
// Differs from getScriptNameAt in falling back to the other language. If both names are empty the
// result is empty, not "Null".
std::u16string getScriptName(int index) {
    const ScriptData* record = ScriptDatabase::getInstance().get(index);
    if (!record) return u"Null";
    const std::u16string shown = record->getLocalizedName();
    return shown.empty() ? record->getOtherLanguageName() : shown;
}
int getNovelScriptIdAt(int index) { return database_detail::idAt(NovelScriptDatabase::getInstance(), index); }
int getNovelScriptIndexById(int id) { return NovelScriptDatabase::getInstance().indexOf(id); }
std::u16string getNovelScriptNameAt(int index) { return localizedNameAt<NovelScriptDatabase>(index); }
NovelScriptData* getNovelScriptById(int id) { return NovelScriptDatabase::getInstance().getById(id); }
int getFormulaIdAt(int index) { return database_detail::idAt(FormulaDatabase::getInstance(), index); }
int getFormulaIndexById(int id) { return FormulaDatabase::getInstance().indexOf(id); }

std::u16string removeSpaceAfterBackslash(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != u'\\' || i + 1 == text.size()) continue;
        // Steps onto the partner here so that the loop does not examine it again. The second of
        // two backslashes thus never starts a pair of its own.
        ++i;
        if (text[i] != u' ') out += text[i];
    }
    return out;
}
