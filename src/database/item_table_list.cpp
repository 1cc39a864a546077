/*
 * Reads item tables from 49-byte records or XML and writes them as XML, and does the XML side of
 * the treasure-box traps. The fields() tables list what is converted, and each item range has its
 * own RangeField that reads and writes one entry of the model. The id, gold and gold variance of a
 * byte record are picked out by hand in the constructor.
 */
#include "database/item_table_list.h"

#include "foundation/field_formats.h"

static_assert(datFieldsFit(ItemTableData::fields(), ItemTableData::kDatRecordSize));

ItemTableData::ItemTableData(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
    // These three have no record offset in fields(). Gold takes three bytes, lowest first: 16, 39,
    // 0 give 10000.
    id = record[48];
    gold = static_cast<int32_t>(readLittleEndian(record, 29, 3));
    goldVariance = record[32];
}

std::unique_ptr<Element> ItemTableData::toXmlElement() const {
    auto element = FieldDatabaseModel::toXmlElement();
    if (name2.empty()) element->removeAttribute(u"name2");
    return element;
}

void ItemTableData::setRangeEntry(int entry, int32_t x, int32_t y, int32_t z) {
    if (entry < 0 || entry >= kRanges) return;
    auto& bytes = ranges[size_t(entry)];
    // Only the low 8 bits are kept, so 300 is stored as 44.
    bytes[1] = static_cast<uint8_t>(static_cast<uint32_t>(x));
    bytes[2] = static_cast<uint8_t>(static_cast<uint32_t>(y));
    bytes[0] = static_cast<uint8_t>(static_cast<uint32_t>(z));
}

std::u16string ItemTableData::rangeEntryToString(int entry) const {
    const uint8_t text[3] = {getFirstItem(entry), getLastItem(entry), getDropRate(entry)};
    return joinByteList(text, 3);
}

void ItemTableData::RangeField::readXml(ItemTableData& model, const Element& element) const {
    const CsvParser items(element.getAttribute(u"rangeTable" + decimalText(entry), u""));
    if (items.size() == 3) model.setRangeEntry(entry, items.getInt(0), items.getInt(1), items.getInt(2));
}

void ItemTableData::RangeField::writeXml(const ItemTableData& model, Element& element) const {
    element.setAttribute(u"rangeTable" + decimalText(entry), model.rangeEntryToString(entry));
}

void ItemTableData::RangeField::readDat(ItemTableData& model, std::span<const uint8_t> record) const {
    // The record holds the bytes in storage order, drop rate first, unlike the XML text. Entry 2
    // covers bytes 26 to 28, ending just before the gold.
    for (size_t b = 0; b < 3; ++b) model.ranges[size_t(entry)][b] = record[size_t(dat) + b];
}

ItemTableList& ItemTableList::getInstance() {
    static ItemTableList instance;
    return instance;
}

void ItemTableList::repairIds() { fixIds(0); }

// An absent scriptID keeps the value already held, which is -1 in a new object.
void TreasureBoxTrapData::readXml(const Element& element) { readXmlFields(*this, element, fields()); }

std::unique_ptr<Element> TreasureBoxTrapData::toElement() const {
    auto element = makeFieldElement(*this, fields());
    element->setName(u"Trap");
    return element;
}

std::u16string TreasureBoxTrapData::writeXml() const { return toElement()->writeElement(); }

TreasureBoxTrapList& TreasureBoxTrapList::getInstance() {
    static TreasureBoxTrapList instance;
    return instance;
}
