/*
 * Fills an enemy action's skill list from either stored form: the eight fixed slots of the binary
 * record or the comma-separated XML attribute. Both routes pass through addCommandSkillId, so the
 * list holds positive ids only.
 */
#include "database/enemy_action_database.h"

static_assert(datFieldsFit(EnemyActionData::fields(), EnemyActionData::kDatRecordSize));

EnemyActionData::EnemyActionData(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
    // The slots must have been read by now, since the list is built from them.
    setCommandSkillIds();
}

void EnemyActionData::setName(std::u16string_view text) { name = limitText(text, 18); }

void EnemyActionData::addCommandSkillId(int32_t skillId) {
    if (skillId > 0) commandSkillIDs.push_back(skillId);
}

// Unused slots close up: 5, 0, 7 becomes 5, 7, so a list position is not a slot number.
void EnemyActionData::setCommandSkillIds() {
    commandSkillIDs.clear();
    for (const int32_t slot : slots) addCommandSkillId(slot);
}

int32_t EnemyActionData::getCommandSkillId(int index) const {
    // A negative index turns into a huge unsigned value, so one comparison covers both ends.
    return static_cast<size_t>(static_cast<unsigned>(index)) < commandSkillIDs.size() ? commandSkillIDs[size_t(index)] : 0;
}

void EnemyActionData::readXml(const Element& element) {
    // Ids are appended below, so old ones must go first.
    commandSkillIDs.clear();
    readXmlFields(*this, element, fields());
    const CsvParser ids(element.getAttribute(u"commandSkillIDs", u""));
    for (size_t i = 0; i < ids.size(); ++i) addCommandSkillId(ids.getInt(i));
}

std::unique_ptr<Element> EnemyActionData::toElement() const {
    auto element = makeFieldElement(*this, fields());
    element->setAttribute(u"commandSkillIDs", joinIntList(commandSkillIDs.data(), commandSkillIDs.size()));
    return element;
}

std::u16string EnemyActionData::writeXml() const { return toElement()->writeElement(); }

EnemyActionList& EnemyActionList::getInstance() {
    static EnemyActionList instance;
    return instance;
}

void EnemyActionList::repairIds() { fixIds(0); }
