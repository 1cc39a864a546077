#include "database/enemy_database.h"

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

void MyrEnemyData::AttackDiceField::readXml(MyrEnemyData& model, const Element& element) const {
    const Dice dice = parseIntTriple(element.getAttribute(u"attackDice", u""));
    for (int i = 0; i < model.attackCount; ++i) model.attackDice[size_t(i)] = dice;
}

void MyrEnemyData::AttackDiceField::writeXml(const MyrEnemyData& model, Element& element) const {
    element.setAttribute(u"attackDice", formatByteTriple(model.attackDice[0]));
}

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

bool MyrEnemyList::load(const std::string& path, int minCount) {
    const bool result = GameDataList::load(path, minCount);
    fixIds(0);
    return result;
}

std::u16string MyrEnemy::toString() const {
    std::u16string text = u"Name:";
    if (name.size() < 20) text.append(20 - name.size(), u' ');
    text += name;
    text += u" HP:";
    const std::u16string number = decimalText(hp);
    if (number.size() < 4) text.append(4 - number.size(), u' ');
    return text + number;
}

int8_t* MyrEnemy::getAbilities() { return abilityData(); }

uint32_t MyrEnemy::getSkillAttributeFlags(int32_t skillId) const {
    const SkillModel* skill = skillId >= 1 ? SkillDatabase::getInstance().getById(skillId) : nullptr;
    return (skill ? skill->getAttributeFlags() : 0u) | getTraits().getType31Mask();
}

int32_t MyrEnemy::getTraitValue(int32_t type, int32_t dataId) const {
    if (const TraitModel* trait = getTraits().find(type, dataId)) return trait->getValue();
    switch (type) {
    case 16:
    case 36:
        return 100;
    case 11:
        return getAttributeRate(dataId);
    case 15:
        return getStateRate(dataId);
    default:
        return 0;
    }
}
