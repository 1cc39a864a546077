#include "database/editor_lists.h"

#include <limits>

#include "foundation/field_formats.h"
#include "foundation/xml_element.h"

namespace {

// setCData stores "]]>" inside a text as "]]&gt;"; reading turns it back so that a text holding
// "]]>" survives a save and a load unchanged.
std::u16string fromCData(std::u16string text) {
    static constexpr std::u16string_view escaped = u"]]&gt;";
    for (size_t at = text.find(escaped); at != std::u16string::npos; at = text.find(escaped, at + 3))
        text.replace(at, escaped.size(), u"]]>");
    return text;
}

std::unique_ptr<Element> cdataNode(std::u16string_view text) {
    auto node = std::make_unique<Element>();
    node->setCData(text);
    return node;
}

template <class List>
List& singleton() {
    static List instance;
    return instance;
}

}  // namespace

std::u16string MessageTableData::getName(int) const { return name; }

std::unique_ptr<Element> MessageTableData::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setShortEmptyTag(false);
    element->removeAttribute(u"name2");
    element->setName(u"message");
    element->appendChild(cdataNode(message[0]));
    element->appendChild(cdataNode(message[1]));
    return element;
}

void MessageTableData::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    size_t n = 0;
    for (const Element* child : element.getChildren()) {
        if (child->isElementNode()) continue;
        message[n] = fromCData(child->getInnerText());
        if (++n == message.size()) break;
    }
}

MessageTable& MessageTable::getInstance() { return singleton<MessageTable>(); }

std::unique_ptr<Element> TextDatabaseModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setShortEmptyTag(false);
    element->appendChild(cdataNode(text));
    return element;
}

void TextDatabaseModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    const Element* child = element.findTextChild();
    text = child ? fromCData(child->getNodeText()) : std::u16string();
}

ScriptDatabase& ScriptDatabase::getInstance() { return singleton<ScriptDatabase>(); }
NovelScriptDatabase& NovelScriptDatabase::getInstance() { return singleton<NovelScriptDatabase>(); }
FormulaDatabase& FormulaDatabase::getInstance() { return singleton<FormulaDatabase>(); }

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
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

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

std::map<int32_t, int32_t> VersionControlModel::parseTable(std::u16string_view text) {
    std::map<int32_t, int32_t> table;
    int32_t oldId = -1;
    int32_t number = 0;
    constexpr int32_t limit = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            const int32_t digit = c - u'0';
            number = number > (limit - digit) / 10 ? limit : number * 10 + digit;
        } else if (c == u':') {
            oldId = number;
            number = 0;
        }
        if (c == u',' || i + 1 == text.size()) {
            // An entry without ":" names no old item. Stored under -1 it would be written as
            // "-1:n" and come back as "1:n", inventing a mapping for item 1; it is dropped.
            if (oldId >= 0) table[oldId] = number;
            oldId = -1;
            number = 0;
        }
    }
    return table;
}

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

NPC::NPC() : element(std::make_unique<Element>(u"NPC")) {
    element->setAttribute(u"name", u"");
    element->setAttribute(u"name2", u"");
    element->setAttribute(u"id", u"0");
    element->setAttribute(u"enemyId", u"-1");
}

NPC::NPC(const NPC& other) : element(std::make_unique<Element>(*other.element)), id(other.id) {}

NPC& NPC::operator=(const NPC& other) {
    if (this != &other) {
        element = std::make_unique<Element>(*other.element);
        id = other.id;
    }
    return *this;
}

NPC::~NPC() = default;

void NPC::readXml(const Element& source) {
    element = std::make_unique<Element>(source);
    id = element->getIntAttribute(u"id", 0);
}

std::u16string NPC::writeXml() const { return element->writeElement(); }

void NPC::setId(int32_t value) {
    id = value;
    element->setIntAttribute(u"id", value);
}

NPCList& NPCList::getInstance() { return singleton<NPCList>(); }
