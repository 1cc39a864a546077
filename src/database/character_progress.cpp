// What changes a character over the game: spell points and the spells it knows, experience,
// level up, the reset to level one and a change of class.
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "database/character.h"
#include "database/class_database.h"
#include "database/skill_database.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/string_table.h"

namespace {

// Bounds the walks over a class's learning table and equals kSkillCount there; the record's
// accessors answer 0 past that end.
constexpr int kLearningEntries = 100;
constexpr int kFirstCountedRank = 1;
// Ranks index the count table directly, so it has one column more than this value and column 0
// stays unused.
constexpr int kLastCountedRank = 7;

// The spell type of a skill (type 2..5 gives 0..3), or 4 for anything else.
int32_t spellTypeOf(const SkillModel& skill) {
    const int32_t type = skill.getType();
    return type >= 2 && type <= 5 ? type - 2 : 4;
}

bool skillIdFits(int32_t skillId) {
    // The sign test is needed because division rounds towards zero: -7 / 8 is 0 and would pass the
    // first test.
    if (skillId / 8 < MyrCharacterData::kSkillBytes && skillId >= 0) return true;
    FileLogger::getInstance().error(u"InvalidIdException: skill id is invalid");
    return false;
}

void logNoClass() { FileLogger::getInstance().error(u"Exception: class is null"); }

std::u16string expandedProgressText(std::u16string_view key) {
    std::u16string text = StringTable::getInstance().get(key);
    StringTable::getInstance().expand(text);
    return text;
}

// The skill of a name or id text, or null.
const SkillModel* findSkill(std::u16string_view key) {
    auto& skills = SkillDatabase::getInstance();
    const int index = findIndexByNameOrId(skills, key, [](const SkillModel& skill, int language) -> decltype(auto) {
        return skill.getName(language);
    });
    return skills.get(index);
}

// Sets or clears the learned bit of a skill named by key; answers whether it changed.
bool setLearnedByKey(MyrCharacter& character, std::u16string_view key, bool learned) {
    const SkillModel* skill = findSkill(key);
    // An unknown key throws, while a record whose id lies outside the learned bits is only logged
    // and answers false.
    if (!skill) throw std::invalid_argument(toMultiByte(std::u16string(key)) + " <- Coundn't find this skill id.");
    if (!skillIdFits(skill->getId())) return false;
    const bool had = character.isSkillLearned(skill->getId());
    character.setSkillLearned(skill->getId(), learned);
    return had != learned;
}

}  // namespace

bool MyrCharacter::canUseSkill(const SkillModel& skill) const {
    if (!canAct()) return false;
    if (!skillIdFits(skill.getId())) return false;
    if (!isSkillLearned(skill.getId())) return false;
    return getMp(spellTypeOf(skill), skill.getRank()) - skill.getMpCost() >= 0;
}

// Returns the change really made, not n: with 3 of 5 points, n = 4 stores 5 and returns 2, and n =
// -5 stores 0 and returns -3. The sum is taken in 64 bits so that a large n cannot overflow.
int32_t MyrCharacter::gainMp(int32_t type, int32_t spellLevel, int32_t n) {
    const int32_t t = checkMagicType(type);
    const int32_t old = getMP(t, spellLevel);
    const int64_t wanted = std::min<int64_t>(int64_t{old} + n, getMaxMP(t, spellLevel));
    const int32_t value = static_cast<int32_t>(std::max<int64_t>(wanted, 0));
    setMP(t, spellLevel, value);
    return value - old;
}

void MyrCharacter::restoreAllMp() {
    for (int type = 0; type < kMagicTypes; ++type)
        for (int spellLevel = 0; spellLevel < kSpellLevels; ++spellLevel) mp[type][spellLevel] = maxMp[type][spellLevel];
}

// Counts the learned spells per type and rank, then finds the lowest level at which the class
// teaches such a spell. A pair without a learned spell keeps its old maximum. Current points are
// not touched, so a caller that wants them full calls restoreAllMp afterwards.
void MyrCharacter::recalcMaxMp() {
    const MyrCharClassData* record = getClassRecord();
    if (!record) {
        logNoClass();
        return;
    }
    const auto& skills = SkillDatabase::getInstance();
    std::array<std::array<int, kLastCountedRank + 1>, kMagicTypes> counts{};
    for (int i = 0; i < skills.size(); ++i) {
        const SkillModel& skill = *skills.get(i);
        const int32_t type = spellTypeOf(skill);
        const int32_t rank = skill.getRank();
        if (type >= kMagicTypes || rank < kFirstCountedRank || rank > kLastCountedRank) continue;
        if (!skillIdFits(skill.getId()) || !isSkillLearned(skill.getId())) continue;
        ++counts[size_t(type)][size_t(rank)];
    }
    for (int rank = kFirstCountedRank; rank <= kLastCountedRank; ++rank) {
        for (int type = 0; type < kMagicTypes; ++type) {
            const int count = counts[size_t(type)][size_t(rank)];
            if (count == 0) continue;
            int first = 0;
            // Skill id 0 ends the table here, whereas learnNewSpells stops at level 0.
            for (int k = 0; k < kLearningEntries && record->getSkillId(k) != 0; ++k) {
                const SkillModel* taught = skills.getById(record->getSkillId(k));
                if (!taught) {
                    FileLogger::getInstance().error(u"Exception: skill is invalid");
                    continue;
                }
                if (spellTypeOf(*taught) != type || taught->getRank() != rank) continue;
                const int from = record->getSkillLevel(k);
                first = first == 0 ? from : std::min(first, from);
            }
            int value = count;
            // With two spells learned, level 5 and first teaching level 3, this gives max(2, 5 + 1
            // - 3) = 3. When the class teaches none of this kind, first is 0 and the count alone
            // decides.
            if (first > 0) value = std::max(count, level + 1 - first);
            // Above level 1 the old maximum is a floor; at level 1 it is ignored, which lets
            // resetToLevelOne bring the value down.
            if (level > 1) value = std::max<int>(value, maxMp[type][rank]);
            maxMp[type][rank] = static_cast<uint8_t>(std::min(value, kMaxMpValue));
        }
    }
}

// Tries the class's entries in table order, so earlier ones get the first chance at the limited
// number of spells per call. Answers true if at least one was learned.
bool MyrCharacter::learnNewSpells() {
    const MyrCharClassData* record = getClassRecord();
    if (!record) {
        logNoClass();
        return false;
    }
    int learned = 0;
    for (int k = 0; k < kLearningEntries && record->getSkillLevel(k) != 0; ++k) {
        const int from = record->getSkillLevel(k);
        const int32_t skillId = record->getSkillId(k);
        if (from > level || isSkillLearned(skillId)) continue;
        const SkillModel* skill = SkillDatabase::getInstance().getById(skillId);
        if (!skill) {
            FileLogger::getInstance().error(u"Exception: skill is invalid");
            continue;
        }
        // An entry of the character's own level starts at 50, and each level above it adds 10. An
        // ability of 18 adds 5 * 18 - 75 = 15, giving 65; an ability of 3 takes both deductions,
        // giving 40.
        int chance = (level + 5 - from) * 10;
        // Skill types other than 2 and 3 keep 15, which brings neither bonus nor deduction.
        int32_t s = 15;
        if (skill->getType() == 2) s = getAbilityWithBuff(parameter_id::kIq);
        if (skill->getType() == 3) s = getAbilityWithBuff(parameter_id::kPiety);
        if (s <= 3) chance -= 5;
        if (s <= 5) chance -= 5;
        if (s >= 16) chance += 5 * s - 75;
        if (level == 1) chance = 100;
        // The roll must be strictly below the chance; an equal roll fails.
        if (int32_t(rollDice(1, 100)) >= chance) continue;
        setSkillLearned(skillId, true);
        ++learned;
        // An ability below 12 stops after one new spell, 12 to 18 after two, and 19 or more after
        // three.
        if (s < 12 || (s < 19 && learned >= 2) || learned >= 3) break;
    }
    return learned > 0;
}

// Gives a total for all levels, not the gain of one: at level 3 with vitality 17 it is the roll of
// three dice plus 3 * 2. Low vitality can make the result negative.
int32_t MyrCharacter::rollHp() {
    const int32_t vitality = paramBase(u"vit");
    int32_t modifier = 0;
    if (vitality <= 3)
        modifier = -2;
    else if (vitality <= 5)
        modifier = -1;
    else if (vitality >= 16)
        modifier = vitality - 15;
    const MyrCharClassData* record = getClassRecord();
    const int32_t die = record ? record->getLevelUpHP() : 0;
    const int32_t n = level;
    const int64_t perLevel = int64_t{n} * modifier;
    // Without a class or with a die of 0 nothing is rolled, and only the vitality part remains.
    if (n < 1 || die == 0) return static_cast<int32_t>(perLevel);
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{rollDice(n, die)} + perLevel, INT32_MIN, INT32_MAX));
}

std::vector<std::u16string> MyrCharacter::levelUp() {
    StringTable& table = StringTable::getInstance();
    table.set(u"[name]", name);
    if (level >= 255) {
        level = 255;
        return {u"Your level is 99!", u"You must see a doctor!"};
    }
    std::vector<std::u16string> messages;
    // The level must rise first, because learning, the hit point roll and the spell point maximum
    // all read it.
    ++level;
    if (learnNewSpells()) messages.push_back(table.get(u"LearnMagic"));
    static constexpr const char16_t* kAbilityNames[] = {u"Strength", u"I.Q.", u"Piety", u"Vitality", u"Agility", u"Luck"};
    const std::array<int8_t, 6> raceBase = getRaceBaseAbility(race);
    for (int i = 0; i < kAbilityCount; ++i) {
        if ((getRandomNumber() & 3u) == 3u) continue;
        const int value = abilities[size_t(i)];
        int changed = value;
        if (int32_t(randomBelow(131)) < age) {
            // Values below 4 do not fall, 4 to 17 do, and from 18 on only a roll of 6 lowers them.
            const bool falls = value >= 4 && (value <= 17 || rollDice(1, 6) == 6);
            if (falls) changed = value - 1;
        } else if (value + 1 <= raceBase[size_t(i)] + 10) {
            // Growth stops at the race's base plus 10, so a base of 8 allows a rise to 18 at most.
            changed = value + 1;
        }
        if (changed == value || changed > 126) continue;
        abilities[size_t(i)] = static_cast<int8_t>(changed);
        // Each pass overwrites [param], so the message has to be expanded before the next ability
        // is handled.
        table.set(u"[param]", table.get(kAbilityNames[i]));
        messages.push_back(expandedProgressText(changed > value ? u"You gained [param]" : u"You lost [param]"));
    }
    // The roll covers the whole new level, so only its excess over the old maximum counts, and at
    // least 1: with a maximum of 20, a roll of 26 gives 6 and a roll of 18 gives 1.
    const int32_t gain = static_cast<int32_t>(std::max<int64_t>(1, int64_t{rollHp()} - getMaxHP()));
    setMaxHP(static_cast<int32_t>(std::min<int64_t>(int64_t{getMaxHP()} + gain, INT32_MAX)));
    setHPValue(static_cast<int32_t>(std::min<int64_t>(int64_t{getHP()} + gain, INT32_MAX)));
    // Runs after learnNewSpells so that spells gained at this level are counted.
    recalcMaxMp();
    table.setNumber(u"[value]", gain);
    table.set(u"[param]", u"H.P.");
    messages.push_back(expandedProgressText(u"You gained [value] [param]."));
    return messages;
}

// The level is set before the steps that read it, and the spell points are refilled last, from the
// maximum just worked out.
void MyrCharacter::resetToLevelOne() {
    setLevelValue(1);
    learnNewSpells();
    // The 4 is both a bonus and a minimum: a roll total of -1 gives 3, which is raised to 4.
    const int32_t hpValue = std::max(4, rollHp() + 4);
    setMaxHP(hpValue);
    setHPValue(hpValue);
    recalcMaxMp();
    restoreAllMp();
}

void MyrCharacter::gainExp(int64_t n) {
    // A negative n takes experience away, down to 0; the upper limit is kMaxGold. The level is not
    // changed here.
    setExp(static_cast<int32_t>(std::clamp<int64_t>(int64_t{exp} + n, 0, kMaxGold)));
}

// The id is checked before anything changes, so an unknown class leaves the character as it was.
// The equipment and armour class steps run once the new id is in place.
void MyrCharacter::changeClass(int32_t newClassId) {
    if (!MyrCharClassList::getInstance().getById(newClassId)) {
        database_detail::showDatabaseMessage(u"Exception: classId is invalid -> " + decimalText(newClassId));
        return;
    }
    classId = newClassId;
    revalidateEquipment();
    updateArmorClass();
}

bool MyrCharacter::learnSkill(std::u16string_view key) { return setLearnedByKey(*this, key, true); }

bool MyrCharacter::forgetSkill(std::u16string_view key) { return setLearnedByKey(*this, key, false); }

// Thief level 4 and agility 15 give 5 * 15 = 75; agility 20 would give 100 and is cut to 95.
// Without a class the factor is 1.
int32_t MyrCharacter::getThiefDetectChance() const {
    const MyrCharClassData* record = getClassRecord();
    const int64_t factor = (record ? record->getThiefLevel() : 0) + 1;
    return static_cast<int32_t>(std::min<int64_t>(95, factor * getAbilityWithBuff(parameter_id::kAgility)));
}
