/*
 * Reads and writes enemy records and answers the battle questions put to a fighting copy of one.
 * MyrEnemyData handles storage, with the attack dice and traits treated apart from the plain
 * fields. MyrEnemy copies a record out of the list, rolls its own hit points and then answers from
 * its traits, using a fixed value or the Battler base where no trait matches.
 */
#include "database/enemy_database.h"

#include <algorithm>
#include <cstdint>

#include "database/skill_database.h"
#include "foundation/field_formats.h"
#include "foundation/language_setting.h"

static_assert(datFieldsFit(MyrEnemyData::fields(), MyrEnemyData::kDatRecordSize));

MyrEnemyData::MyrEnemyData(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

std::unique_ptr<Element> MyrEnemyData::toXmlElement() const {
    auto element = FieldDatabaseModel::toXmlElement();
    if (traits.size() > 0) element->appendChild(traits.toXmlElement());
    return element;
}

void MyrEnemyData::fromXmlElement(const Element& element) {
    FieldDatabaseModel::fromXmlElement(element);
    traits.readXml(element);
}

// Gives the same dice to each attack below attackCount, so attackCount must already be read;
// fields() lists it ahead of this field. Attacks from attackCount on keep their dice.
void MyrEnemyData::AttackDiceField::readXml(MyrEnemyData& model, const Element& element) const {
    const Dice dice = parseIntTriple(element.getAttribute(u"attackDice", u""));
    for (int i = 0; i < model.attackCount; ++i) model.attackDice[size_t(i)] = dice;
}

void MyrEnemyData::AttackDiceField::writeXml(const MyrEnemyData& model, Element& element) const {
    element.setAttribute(u"attackDice", formatByteTriple(model.attackDice[0]));
}

// Reads all six attacks whatever attackCount is. Attack 2, for example, starts at 44 + 3 * 2 = 50,
// and the last ends at byte 61, just before emergeCountDice.
void MyrEnemyData::AttackDiceField::readDat(MyrEnemyData& model, std::span<const uint8_t> record) const {
    for (size_t i = 0; i < kAttacks; ++i) {
        const size_t at = size_t(dat) + 3 * i;
        model.attackDice[i] = Dice(record[at], record[at + 1], record[at + 2]);
    }
}

Dice MyrEnemyData::getAttackDice(int index) const {
    return index >= 0 && index < kAttacks ? attackDice[size_t(index)] : Dice(0, 0, 0);
}

void MyrEnemyData::setAttackDice(int index, const Dice& dice) {
    if (index >= 0 && index < kAttacks) attackDice[size_t(index)] = dice;
}

std::u16string MyrEnemyData::getDescription() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description2 : description;
}

std::u16string MyrEnemyData::getOtherDescription() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? description : description2;
}

MyrEnemyList& MyrEnemyList::getInstance() {
    static MyrEnemyList instance;
    return instance;
}

void MyrEnemyList::repairIds() { fixIds(0); }

MyrEnemy::MyrEnemy(int32_t enemyId) {
    // The assignment replaces the whole record part, hit points included, so the roll has to come
    // after it.
    if (const MyrEnemyData* record = MyrEnemyList::getInstance().getById(enemyId))
        static_cast<MyrEnemyData&>(*this) = *record;
    const int32_t rolled = getHpDice().roll();
    maxHp = hp = rolled > 0 ? rolled : 1;
}

std::u16string MyrEnemy::getDescription() const {
    std::u16string text = u"Name:";
    const std::u16string shown = getName();
    // Pads on the left: a three-letter name gets 17 spaces. Longer names are not cut and push the
    // rest to the right.
    if (shown.size() < 20) text.append(20 - shown.size(), u' ');
    text += shown;
    text += u" HP:";
    const std::u16string number = decimalText(hp);
    if (number.size() < 4) text.append(4 - number.size(), u' ');
    return text + number;
}

// Tests for the trait itself, not its value, so a trait with value 0 wins over the fallback.
int32_t MyrEnemy::traitValueOr(int32_t type, int32_t dataId, int32_t fallback) const {
    const TraitModel* trait = getTraits().find(type, dataId);
    return trait ? trait->getValue() : fallback;
}

int32_t MyrEnemy::getItemBonus(int32_t key) const { return traitValueOr(32, key, 0); }

int32_t MyrEnemy::getResistance(int32_t column) const {
    return traitValueOr(11, column, Battler::getResistance(column));
}

int32_t MyrEnemy::getDamageDealtRate(int32_t raceId) const { return traitValueOr(36, raceId, 100); }

int32_t MyrEnemy::getDamageTakenRate(int32_t raceId) const { return traitValueOr(16, raceId, 100); }

int32_t MyrEnemy::getStateResistance(int32_t stateIndex) const {
    if (const TraitModel* trait = getTraits().find(15, stateIndex)) return trait->getValue();
    return Battler::getStateResistance(stateIndex);
}

int32_t MyrEnemy::getLevel() const {
    // Adds in 64 bits and clamps before narrowing, so a huge buff stops at the 32-bit limit
    // instead of wrapping round.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{getHpDice().number} + getBuffTotal(parameter_id::kLevel),
                                                    INT32_MIN, INT32_MAX));
}

int32_t MyrEnemy::getArmorClass() const {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{getAc()} + getBuffTotal(parameter_id::kArmorClass),
                                                    INT32_MIN, INT32_MAX));
}

uint32_t MyrEnemy::getAttackAttributes(int32_t skillId) const {
    // Traits can only add attribute bits to those of the skill, never remove them.
    return Battler::getAttackAttributes(skillId) | getTraits().getType31Mask();
}
