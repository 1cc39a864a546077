/*
 * Fills encounter tables from 72-byte records or XML elements and turns them back into XML. One
 * field list drives these conversions, and the entries take part in it through a custom field that
 * handles the id list and the priority list together. Names can be looked up by id in the one
 * shared database.
 */
#include "database/enemy_table_database.h"

#include "foundation/field_formats.h"
#include "foundation/text_conversion.h"

static_assert(datFieldsFit(EnemyTableModel::fields(), EnemyTableModel::kDatRecordSize));

EnemyTableModel::EnemyTableModel(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

// The entries field appends when it reads XML, so old entries have to go first; otherwise a second
// read would add to them.
void EnemyTableModel::readXml(const Element& element) {
    clearEntries();
    readXmlFields(*this, element, fields());
}

std::unique_ptr<Element> EnemyTableModel::toElement() const { return makeFieldElement(*this, fields()); }

std::u16string EnemyTableModel::writeXml() const { return toElement()->writeElement(); }

void EnemyTableModel::setName(std::u16string_view text) { name = limitText(text, 18); }

void EnemyTableModel::addEntry(int32_t enemyId, int32_t priority) {
    enemyIDs.push_back(enemyId);
    enemyPriorities.push_back(priority);
}

void EnemyTableModel::clearEntries() {
    enemyIDs.clear();
    enemyPriorities.clear();
}

void EnemyTableModel::EntriesField::readXml(EnemyTableModel& model, const Element& element) const {
    const CsvParser ids(element.getAttribute(u"enemyIDs", u""));
    const CsvParser priorities(element.getAttribute(u"enemyPriorities", u""));
    // Three ids with two priorities give two entries; the unpaired id is dropped.
    const size_t n = std::min(ids.size(), priorities.size());
    for (size_t k = 0; k < n; ++k) model.addEntry(ids.getInt(k), priorities.getInt(k));
}

void EnemyTableModel::EntriesField::writeXml(const EnemyTableModel& model, Element& element) const {
    element.setAttribute(u"enemyIDs", joinIntList(model.enemyIDs.data(), model.enemyIDs.size()));
    element.setAttribute(u"enemyPriorities", joinIntList(model.enemyPriorities.data(), model.enemyPriorities.size()));
}

void EnemyTableModel::EntriesField::readDat(EnemyTableModel& model, std::span<const uint8_t> record) const {
    model.clearEntries();
    // Entry 3 has its id at byte 35 and its priority at byte 45. All ten slots become entries,
    // zero bytes included.
    for (size_t k = 0; k < kDatEntries; ++k) model.addEntry(record[size_t(dat) + k], record[size_t(dat) + kDatEntries + k]);
}

EnemyTableDatabase& EnemyTableDatabase::getInstance() {
    static EnemyTableDatabase instance;
    return instance;
}

void EnemyTableDatabase::repairIds() { fixIds(0); }


std::string getEnemyTableName(int id) {
    // Ids are unsigned 16-bit numbers, so no table can match a negative one.
    if (id < 0) return {};
    const EnemyTableModel* table = EnemyTableDatabase::getInstance().getById(id);
    return table ? toMultiByte(table->getName()) : std::string();
}
