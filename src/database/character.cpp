/*
 * Keeps a player character's record consistent, answers its named parameters, builds its display
 * texts and converts it to and from its XML element. Small setters change single fields, mostly
 * with only a range check, and validate() then brings the fields into agreement: limits first,
 * then item slots and equipment, then life and states. Names, limits and slot counts come from
 * shared class, race, state, item and spell type lists, so those must be loaded before a character
 * is read or shown. The free functions at the end hold rules shared with other battlers, such as
 * ability changes and the clean-up of state masks.
 */
#include "database/character.h"

#include <algorithm>
#include <bit>

#include "database/class_database.h"
#include "database/party.h"
#include "database/item_database.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"

namespace {

// Attribute names of the spell points, by magic type.
constexpr const char16_t* kMpNames[4] = {u"mageMP", u"priestMP", u"spell3MP", u"spell4MP"};
// The last two names end in "Mp", not "MP". readXml and toElement share this table, so respelling
// an entry would leave the points in existing saves unread.
constexpr const char16_t* kMaxMpNames[4] = {u"mageMaxMP", u"priestMaxMP", u"spell3MaxMp", u"spell4MaxMp"};
// Used for both reading and writing, so each row of mp and maxMp must have room for nine entries.
constexpr int kStoredSpellLevels = 9;
// 32 bytes hold the bits of skill ids 0..255; toElement writes at least this many, even when they
// are zero.
constexpr int kWrittenSkillBytes = 32;

// Guards the indexing of mp and maxMp: outside this range the getters answer 0 and the setters do
// nothing.
bool inMagicRange(int type, int level) {
    return type >= 0 && type < MyrCharacterData::kMagicTypes && level >= 0 && level < MyrCharacterData::kSpellLevels;
}

}  // namespace

namespace {

// A local static is built on first use, so an evaluator can be set while other static objects are
// still being initialised.
ClassFormulaEvaluator& classFormulaEvaluator() {
    static ClassFormulaEvaluator evaluator;
    return evaluator;
}

// Left-aligned in a field of that many half-width cells.
std::u16string padRight(std::u16string text, int width) {
    // Measures cells rather than characters. Text already wider than the field is returned uncut
    // and pushes the following columns to the right.
    const int length = halfWidthLength(text);
    if (length < width) text.append(size_t(width - length), u' ');
    return text;
}

std::u16string padLeft(std::u16string text, int width) {
    const int length = halfWidthLength(text);
    if (length < width) text.insert(0, size_t(width - length), u' ');
    return text;
}

}  // namespace

void setClassFormulaEvaluator(ClassFormulaEvaluator evaluator) { classFormulaEvaluator() = std::move(evaluator); }

// Answers nullopt while no evaluator is set, so a caller can tell that case from a formula whose
// result is 0.
std::optional<int32_t> evaluateClassFormula(int32_t formulaId, MyrCharacter& character) {
    const ClassFormulaEvaluator& evaluator = classFormulaEvaluator();
    if (!evaluator) return std::nullopt;
    return evaluator(formulaId, character);
}

MyrCharacter::MyrCharacter() { clear(); }

// The order matters. The maximum HP is limited before HP is compared with it, slots are packed
// before equipment is checked, and HP and the death state are matched before the mask is
// normalised. Changes to HP here must go through setHPValue: setHP calls validate() and would
// recurse.
void MyrCharacter::validate() {
    if (exp > kMaxGold) setExp(kMaxGold);
    if (gold > kMaxGold) gold = kMaxGold;
    if (getMaxHP() > kMaxHp) setMaxHP(kMaxHp);
    if (level > 255) setLevelValue(255);
    if (level < 1) setLevelValue(1);
    if (hp > maxHp) setHPValue(maxHp);
    if (age > 255) setAge(255);
    if (age < 0) setAge(0);
    if (sex > 2) sex = 2;
    // As an unsigned number -1 is huge, so this one test also catches negative alignments.
    if (static_cast<uint32_t>(alignment) > 2) alignment = 2;
    packItemSlots();
    revalidateEquipment();
    updateArmorClass();
    // HP and the death state are matched in both directions. With HP 0 and mask 4 the whole mask
    // becomes 1, dropping the other state; with HP 5 and mask 1 the HP becomes 0.
    if (hp < 1 && !hasDeathState(states)) setStates(1);
    if (hasDeathState(states) && hp > 0) setHPValue(0);
    if (const int32_t normal = normalizeStatusMask(states); normal != states) setStates(normal);
    for (int type = 0; type < kMagicTypes; ++type)
        for (int spellLevel = 0; spellLevel < kSpellLevels; ++spellLevel)
            if (maxMp[type][spellLevel] > kMaxMpValue) {
                // Current points are set to the same limit, whatever they were before.
                maxMp[type][spellLevel] = kMaxMpValue;
                mp[type][spellLevel] = kMaxMpValue;
            }
}

// Moves the carried items to the front in their old order; id 255 marks an empty slot. For ids 7,
// 255, 9 the 9 moves to slot 1 with its state, and slot 2 becomes empty with state 0.
void MyrCharacter::packItemSlots() {
    const int slots = getItemSlotCount();
    int next = 0;
    for (int i = 0; i < slots; ++i) {
        if (itemIds[size_t(i)] == 255) continue;
        // Without this test an item already in its place would be copied onto itself and then
        // erased.
        if (i != next) {
            itemIds[size_t(next)] = itemIds[size_t(i)];
            itemStates[size_t(next)] = itemStates[size_t(i)];
            itemIds[size_t(i)] = 255;
            itemStates[size_t(i)] = 0;
        }
        ++next;
    }
}

// The base may revive or kill the battler; validate() then limits the HP and settles the mask to
// match.
void MyrCharacter::setHP(int32_t value) {
    Battler::setHP(value);
    validate();
}

void MyrCharacter::setLevel(int32_t value) {
    // The level must be stored first, because the next line reads the member and not the argument.
    // A value of 300 gives level 255 and the experience of requiredExp(classId, 254), capped at
    // kMaxGold.
    setLevelValue(std::clamp(value, 1, 255));
    setExp(static_cast<int32_t>(std::min<int64_t>(requiredExp(classId, level - 1), kMaxGold)));
}

int32_t MyrCharacter::getArmorClass() const {
    // Added in 64 bits so that a large buff total cannot overflow before the clamp.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{armorClass} + getBuffTotal(parameter_id::kArmorClass),
                                                    INT32_MIN, INT32_MAX));
}

// Looked up from partyIndex on each call, so the side stored in the base plays no part in this
// answer.
BattleParty* MyrCharacter::getParty() const { return MyrPartyList::getInstance().get(partyIndex); }

int32_t MyrCharacter::paramBase(std::u16string_view name) {
    const std::u16string lowered = toLowerAscii(name);
    if (lowered == u"thieflevel") {
        const MyrCharClassData* record = getClassRecord();
        return record ? record->getThiefLevel() : 0;
    }
    return Battler::paramBase(lowered);
}

int32_t MyrCharacter::param(std::u16string_view name) {
    const std::u16string lowered = toLowerAscii(name);
    // The thief level comes from the class record alone; no buff is added to it.
    if (lowered == u"thieflevel") return paramBase(lowered);
    return Battler::param(lowered);
}

// Answers the change really made, which can be smaller than the one asked for: a maximum HP of 10
// changed by -50 becomes 1 and the answer is -9.
int32_t MyrCharacter::addParam(std::u16string_view name, int32_t change) {
    const std::u16string lowered = toLowerAscii(name);
    if (lowered == u"mhp") {
        const int32_t old = getMaxHP();
        const int64_t target = int64_t{old} + change;
        setMaxHP(target > 0 ? static_cast<int32_t>(std::min<int64_t>(target, kMaxHp)) : 1);
        return getMaxHP() - old;
    }
    if (lowered == u"level") {
        const int32_t old = getLevel();
        const int64_t target = int64_t{old} + change;
        // setLevel also resets the experience to the new level's requirement, even when the limits
        // leave the level unchanged.
        setLevel(target > 0 ? static_cast<int32_t>(std::min<int64_t>(target, 255)) : 1);
        return getLevel() - old;
    }
    return Battler::addParam(lowered, change);
}

void MyrCharacter::addGold(int64_t amount) {
    // Any amount beyond a purse's range fills or empties it; bounding it first keeps the sum in range.
    const int64_t bounded = std::clamp<int64_t>(amount, -int64_t{1} << 40, int64_t{1} << 40);
    // Taking 500 from a purse of 200 leaves 0 without telling the caller, so whether a price can
    // be paid has to be tested beforehand.
    gold = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold} + bounded, 0, kMaxGold));
}

std::u16string MyrCharacter::getAlignmentName() const {
    static constexpr const char16_t* kNames[] = {u"Good", u"Neutral", u"Evil"};
    if (alignment < 0 || alignment > 2) return u"???";
    // The English words are the lookup keys of the string table, not the text that is necessarily
    // shown.
    return StringTable::getInstance().get(kNames[alignment]);
}

char16_t MyrCharacter::getAlignmentLetter() const {
    const std::u16string text = getAlignmentName();
    if (text == u"善" || text == u"ぜん") return u'G';
    if (text == u"悪" || text == u"あく") return u'E';
    if (text == u"中立" || text == u"ちゅうりつ") return u'N';
    if (!text.empty() && text[0] < 128) return text[0];
    switch (alignment) {
    case 0:
        return u'G';
    case 1:
        return u'N';
    case 2:
        return u'E';
    default:
        return u'?';
    }
}

std::u16string MyrCharacter::getClassName() const {
    const MyrCharClassData* record = getClassRecord();
    return record ? record->getLocalizedShortName() : u"???";
}

std::u16string MyrCharacter::getAlignmentClassText() const { return getAlignmentLetter() + (u"-" + getClassName()); }

std::u16string MyrCharacter::getAlignmentClassCell() const {
    const std::u16string className = getClassName();
    const bool ascii = std::all_of(className.begin(), className.end(), [](char16_t c) { return c < 0x80; });
    // Half-width text is kept only for an ASCII class name in the second language; otherwise the
    // cell is widened so that it lines up with full-width text.
    const bool asWritten = ascii && LanguageSetting::getInstance().isSecondLanguage();
    return asWritten ? getAlignmentClassText() : toFullWidth(getAlignmentClassText());
}

std::u16string MyrCharacter::getListLine() const {
    const MyrCharRaceData* raceRecord = MyrCharRace::getInstance().getById(race);
    const std::u16string raceName = raceRecord ? raceRecord->getLocalizedShortName() : u"???";
    std::u16string alignmentClass = getAlignmentClassCell();
    // Pads by character count, not by cells as padRight does, since this cell may already be
    // full-width.
    if (alignmentClass.size() < 5) alignmentClass.append(5 - alignmentClass.size(), u' ');
    std::u16string levelText = decimalText(level);
    if (levelText.size() < 3) levelText.insert(0, 3 - levelText.size(), u' ');
    std::u16string line = u"L:" + levelText + u"\u3000" + alignmentClass + u"\u3000" + raceName + u"\u3000";
    // A negative index means that no set state is to be shown, and the line ends in "O.K.".
    const int dominant = StateDatabase::getInstance().getDominantState(states);
    line += dominant >= 0 ? StateDatabase::getInstance().get(dominant)->getLocalizedName() : u"O.K.";
    return line;
}

// Shows spell levels 1 to 7 only, though nine entries are stored. With short name M and points 3
// and 2 on the first two levels it gives "M 3/2/0/0/0/0/0".
std::u16string MyrCharacter::getSpellPointsText(int spellType) const {
    std::u16string text = getSpellTypeName(spellType) + u" ";
    for (int level = 1; level <= 7; ++level) {
        if (level > 1) text += u'/';
        text += decimalText(getMp(spellType, level));
    }
    return text;
}

std::u16string MyrCharacter::getTableLine() const {
    const std::u16string ageText = age == -1 ? u"??" : decimalText(age);
    const MyrCharClassData* classRecord = getClassRecord();
    const MyrCharRaceData* raceRecord = MyrCharRace::getInstance().getById(race);
    return padRight(name, 16) + u"(" + padLeft(ageText, 2) + u") " +
           padRight(classRecord ? classRecord->getLocalizedName() : u"???", 10) + u" " +
           padRight(getAlignmentName(), 6) + u" " + padRight(raceRecord ? raceRecord->getLocalizedName() : u"???", 10);
}

void MyrCharacter::clear() {
    // Assigning through the MyrCharacterData part leaves the rest of the object alone. The lines
    // below then replace defaults that do not suit an unmade character.
    static_cast<MyrCharacterData&>(*this) = MyrCharacterData{};
    // 255 marks an empty slot; a 0 would count as a carried item with id 0.
    itemIds.fill(255);
    setHPValue(getMaxHP());
    partyIndex = -1;
    race = -1;
    sex = 255;
    alignment = -1;
    classId = -1;
    // A roll of 1 gives 100 gold and a roll of 100 gives 199.
    gold = 99 + static_cast<int32_t>(rollDice(1, 100));
    age = -1;
    level = 1;
    armorClass = 10;
    name2.clear();
    secondNameShown = false;
}

std::u16string MyrCharacter::cutName(std::u16string_view text) {
    size_t n = std::min(text.size(), size_t(kMaxNameUnits));
    // If the cut falls inside a surrogate pair, the leading half is dropped too, so the name can
    // end up one unit shorter than the limit.
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return std::u16string(text.substr(0, n));
}

void MyrCharacter::setName(std::u16string_view text) { name = cutName(text); }

// name is the one on show and name2 the other; the two are swapped and secondNameShown records
// which is which.
void MyrCharacter::showNameIn(int language) {
    const bool second = language == 1;
    // An empty name2 blocks only the switch to the second name. The way back stays open, otherwise
    // the flag could remain set.
    if (second == secondNameShown || (!secondNameShown && name2.empty())) return;
    std::swap(name, name2);
    secondNameShown = second;
}

// The new name serves both languages: the old second name is dropped, so a language change no
// longer swaps anything.
void MyrCharacter::rename(std::u16string_view text) {
    setName(text);
    name2.clear();
    secondNameShown = false;
}

// Sets no lower limit; addParam keeps its own target at 1 or more before calling this.
void MyrCharacter::setMaxHP(int32_t value) {
    maxHp = std::min(value, kMaxHp);
    if (hp > maxHp) hp = maxHp;
}

void MyrCharacter::setAbilityByte(int index, int8_t value) {
    if (index >= 0 && index < kAbilityCount) abilities[size_t(index)] = value;
}

int MyrCharacter::getMP(int type, int level) const { return inMagicRange(type, level) ? mp[type][level] : 0; }

int MyrCharacter::getMaxMP(int type, int level) const { return inMagicRange(type, level) ? maxMp[type][level] : 0; }

void MyrCharacter::setMP(int type, int level, int value) {
    // The value must lie within 0..255, because the cast keeps only the low byte and 256 would be
    // stored as 0.
    if (inMagicRange(type, level)) mp[type][level] = static_cast<uint8_t>(value);
}

void MyrCharacter::setMaxMP(int type, int level, int value) {
    if (inMagicRange(type, level)) maxMp[type][level] = static_cast<uint8_t>(value);
}

bool MyrCharacter::isSkillLearned(int skillId) const {
    // One bit per skill, lowest bit first: skill 19 is bit 3 of byte 2.
    return skillId >= 0 && skillId < kSkillBytes * 8 && (learnedSkills[size_t(skillId / 8)] >> (skillId % 8) & 1) != 0;
}

void MyrCharacter::setSkillLearned(int skillId, bool learned) {
    if (skillId < 0 || skillId >= kSkillBytes * 8) return;
    const auto bit = static_cast<uint8_t>(1u << (skillId % 8));
    auto& byte = learnedSkills[size_t(skillId / 8)];
    byte = static_cast<uint8_t>(learned ? byte | bit : byte & ~bit);
}

// May leave a gap between items. packItemSlots has to run before slot numbers are compared with
// getItemCount() again.
void MyrCharacter::setItemSlot(int slot, uint8_t itemId, uint8_t state) {
    if (slot < 0 || slot >= kItemSlots) return;
    itemIds[size_t(slot)] = itemId;
    itemStates[size_t(slot)] = state;
}

int8_t MyrCharacter::getItemState(int slot) const {
    return slot >= 0 && slot < kItemSlots ? static_cast<int8_t>(itemStates[size_t(slot)]) : 0;
}

int MyrCharacter::getItemCount() const {
    const int slots = getItemSlotCount();
    int count = 0;
    for (int i = 0; i < slots; ++i)
        if (itemIds[size_t(i)] < 255) ++count;
    return count;
}

// Relies on packed slots. With ids 7, 255, 9 the count is 2, so the item in slot 2 would be taken
// as not carried.
bool MyrCharacter::isEquipped(int slot) const {
    return slot >= 0 && slot < getItemCount() && (itemStates[size_t(slot)] & kEquipped) != 0;
}

bool MyrCharacter::isUnidentified(int slot) const {
    return slot >= 0 && slot < getItemCount() && (itemStates[size_t(slot)] & kUnidentified) != 0;
}

MyrCharClassData* MyrCharacter::getClassRecord() const { return MyrCharClassList::getInstance().getById(classId); }

void MyrCharacter::readXml(const Element& element) {
    setName(element.getAttribute(u"name", u""));
    name2 = element.getAttribute(u"name2", u"");
    secondNameShown = false;
    race = element.getIntAttribute(u"race", 0);
    classId = element.getIntAttribute(u"class", 0);
    setSex(element.getIntAttribute(u"sex", 0));
    // Without an alignment attribute the sex read just above is used as the number, so setSex must
    // come first.
    alignment = element.getIntAttribute(u"alignment", sex);
    setGold(element.getIntAttribute(u"gold", 0));
    setExp(element.getIntAttribute(u"exp", 0));
    setLevelValue(element.getIntAttribute(u"level", 0));
    setMaxHP(element.getIntAttribute(u"maxHP", 0));
    setHPValue(element.getIntAttribute(u"HP", 0));
    // A missing AC keeps the current value instead of falling back to 0 like the numbers around
    // it.
    if (element.hasAttribute(u"AC"))
        armorClass = static_cast<int8_t>(clampValue(element.getIntAttribute(u"AC", 0), -100, 100));
    setAge(element.getIntAttribute(u"age", 0));
    setWeek(element.getIntAttribute(u"week", 0));
    setStates(element.getIntAttribute(u"status", 0));
    if (!element.hasAttribute(u"party"))
        FileLogger::getInstance().warn(u"Exception: the Character element doesn't have the party attribute.");
    // A missing attribute is only logged; the character is then read with index -1, the value
    // clear() uses for no party.
    setParty(element.getIntAttribute(u"party", -1));
    // Depends on the spell type list. Points of types beyond this count are neither read here nor
    // written by toElement.
    const int magicTypes = getMagicTypeCount();
    for (int i = 0; i < magicTypes; ++i) {
        parseByteList(element.getAttribute(kMpNames[i], u""), mp[i], kStoredSpellLevels);
        parseByteList(element.getAttribute(kMaxMpNames[i], u""), maxMp[i], kStoredSpellLevels);
    }
    const size_t slots = size_t(getItemSlotCount());
    parseByteList(element.getAttribute(u"itemID", u""), itemIds.data(), slots);
    parseByteList(element.getAttribute(u"itemState", u""), itemStates.data(), slots);
    parseByteList(element.getAttribute(u"skillID", u""), learnedSkills.data(), learnedSkills.size());
    parseByteList(element.getAttribute(u"ability", u""), abilities.data(), abilities.size());
    // Needs the item ids and states read above. No validate() follows here, so gaps and mismatched
    // values stay until a caller runs it.
    markCarriedItems();
}

// Changes the shared item records, not the character. State 1 is final here: an item carried
// unidentified by one character and identified by another ends as 1, whichever of them is read
// first.
void MyrCharacter::markCarriedItems() const {
    const int count = getItemCount();
    auto& items = MyrItemList::getInstance();
    for (int j = 0; j < count; ++j) {
        MyrItemModel* item = items.getById(itemIds[size_t(j)]);
        if (!item || item->getIdentifyState() == 1) continue;
        item->setIdentifyState((itemStates[size_t(j)] & kUnidentified) != 0 ? 2 : 1);
    }
}

std::unique_ptr<Element> MyrCharacter::toElement() const {
    auto element = std::make_unique<Element>(u"Character");
    element->setShortEmptyTag(true);
    Element& e = *element;
    // The first-language name is written as "name" whichever one is on show, so saving in either
    // language gives the same element.
    const std::u16string& first = secondNameShown ? name2 : name;
    const std::u16string& second = secondNameShown ? name : name2;
    e.setAttribute(u"name", first);
    if (!second.empty()) e.setAttribute(u"name2", second);
    const std::pair<const char16_t*, int64_t> numbers[] = {
        {u"race", race},   {u"class", classId}, {u"alignment", alignment}, {u"gold", gold},
        {u"exp", exp},     {u"level", level},   {u"HP", hp},               {u"maxHP", maxHp},
        {u"AC", getArmorClass()},  {u"age", age},       {u"week", week},           {u"status", states},
        {u"party", partyIndex},
    };
    for (const auto& [attribute, value] : numbers) e.setAttribute(attribute, decimalText(value));
    const int magicTypes = getMagicTypeCount();
    for (int i = 0; i < magicTypes; ++i) {
        e.setAttribute(kMpNames[i], joinByteList(mp[i], kStoredSpellLevels));
        e.setAttribute(kMaxMpNames[i], joinByteList(maxMp[i], kStoredSpellLevels));
    }
    const size_t slots = size_t(getItemSlotCount());
    e.setAttribute(u"itemID", joinByteList(itemIds.data(), slots));
    e.setAttribute(u"itemState", joinByteList(itemStates.data(), slots));
    // Trailing zero bytes beyond the first 32 are left out. With skill 300 as the highest learned,
    // byte 37 is the last one set and 38 bytes are written.
    size_t skillBytes = learnedSkills.size();
    while (skillBytes > kWrittenSkillBytes && learnedSkills[skillBytes - 1] == 0) --skillBytes;
    e.setAttribute(u"skillID", joinByteList(learnedSkills.data(), skillBytes));
    e.setAttribute(u"ability", abilitiesToString(abilities.data()));
    return element;
}

std::u16string MyrCharacter::writeXml() const { return toElement()->writeElement(); }

MyrCharacterList& MyrCharacterList::getInstance() {
    static MyrCharacterList instance;
    return instance;
}

// Names are swapped inside each record and not chosen when drawn, so this has to run after a
// language change.
void showCharacterNamesInCurrentLanguage() {
    const int language = LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0;
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    for (int i = 0; i < characters.size(); ++i) characters.get(i)->showNameIn(language);
}

int countCarriedItems(int itemId) {
    // Compared as a byte, so itemId must be within 0..254; 255 would count the empty slots.
    const uint8_t stored = static_cast<uint8_t>(itemId);
    int count = 0;
    const MyrCharacterList& characters = MyrCharacterList::getInstance();
    for (int i = 0; i < characters.size(); ++i)
        for (int slot = 0; slot < MyrCharacterData::kItemSlots; ++slot)
            if (characters.get(i)->getItemId(slot) == stored) ++count;
    return count;
}

// The upper limit keeps loops over the types inside the four-entry attribute name tables.
int getMagicTypeCount() { return std::clamp(SpellTypeDatabase::getCount(), 2, 4); }

std::u16string getSpellTypeName(int typeIndex) {
    SpellTypeDatabase& types = SpellTypeDatabase::getInstance();
    // The list's own record comes first; the fixed names serve when it has none at this index, and
    // "?" stands for an index outside both.
    if (typeIndex >= 0 && typeIndex < types.size())
        if (const SpellTypeModel* record = types.get(typeIndex))
            return record->getShortName(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
    static constexpr const char16_t* kFixed[] = {u"M", u"P", u"Arc", u"Psi"};
    return typeIndex >= 0 && typeIndex < 4 ? kFixed[typeIndex] : u"?";
}


// The answer is an index into getAbilities(), which is one less than the parameter id: "luck"
// gives 5, while kLuck is 6.
int parseAbilityName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    static constexpr std::pair<std::u16string_view, int> kNames[] = {
        {u"atk", 0}, {u"str", 0}, {u"strength", 0}, {u"int", 1},     {u"i.q.", 1},    {u"inteligence", 1},
        {u"pie", 2}, {u"piety", 2}, {u"vit", 3},    {u"vitality", 3}, {u"agi", 4},     {u"agility", 4},
        {u"luk", 5}, {u"luck", 5},
    };
    for (const auto& [text, index] : kNames)
        if (folded == text) return index;
    return -1;
}

// Answers the change really made after the limits, or 0 for an unknown name.
int changeAbility(Battler& battler, std::u16string_view name, int64_t delta, bool limitByRace) {
    const int index = parseAbilityName(name);
    if (index < 0) {
        database_detail::showDatabaseMessage(u"Exception: id is invalid -> " + std::u16string(name));
        return 0;
    }
    int8_t* abilities = battler.getAbilities();
    const int old = abilities[index];
    // The floor of 3 applies to raises too: 5 changed by -4 gives 3 and the answer -2, while 1
    // changed by +1 also gives 3 and the answer 2.
    int64_t value = std::max<int64_t>(old + delta, 3);
    // Only raises are held to the race: a base of 8 allows up to 18. Losses have just the floor
    // above.
    if (limitByRace && delta > 0)
        value = std::min<int64_t>(value, getRaceBaseAbility(battler.getRaceId())[size_t(index)] + 10);
    // A signed byte: a race base above 117 must not wrap into a negative ability.
    abilities[index] = static_cast<int8_t>(std::min<int64_t>(value, 127));
    return abilities[index] - old;
}

int32_t checkMagicType(int32_t t) {
    if (t >= 0 && t <= 3) return t;
    std::u16string text = u"InvalidValueException: magic type is invalid > ";
    appendDecimal(text, t);
    FileLogger::getInstance().error(text);
    // One past the last valid type, so a caller has to test for it before using the answer as an
    // index.
    return 4;
}

// 0..9 become 1..10, which leaves 0 free to mean a number outside that range.
int32_t toOrdinal(int32_t n) { return n >= 0 && n <= 9 ? n + 1 : 0; }

// Drops states that cannot stand beside others: those that are no death state once a death state
// is set, and those with a successor also set. If state 2 leads to 3 and 3 to 4, a mask with bits
// 2 and 4 keeps only bit 4, although bit 3 is not set.
int32_t normalizeStatusMask(int32_t mask) {
    if (mask == 0) return mask;
    const auto& states = StateDatabase::getInstance();
    // At most 32, which keeps the shift below within the mask. Bits beyond the state list are left
    // as they are.
    const int count = std::min(states.size(), 32);
    auto bits = static_cast<uint32_t>(mask);
    // Decided once from the low 16 bits of the mask as given, before the loop starts to remove
    // bits.
    const bool dead = states.hasDeathState(static_cast<uint16_t>(bits));
    for (int n = 0; n < count; ++n) {
        const uint32_t bit = 1u << n;
        if ((bits & bit) == 0) continue;
        if (dead && !states.get(n)->isDeathState()) {
            bits &= ~bit;
            continue;
        }
        // Follow the successor chain; a chain never needs more steps than there are states,
        // so a cycle in the data ends the walk.
        uint32_t next = states.get(n)->getNextStateId();
        for (int steps = 0; next != 0 && steps <= count; ++steps) {
            if (next & bits) {
                bits &= ~bit;
                break;
            }
            // next is a mask, not an index. When it names several successors, only the lowest one
            // is followed further, and one beyond the list ends the walk.
            const int lowest = std::countr_zero(next);
            if (lowest >= count) break;
            next = states.get(lowest)->getNextStateId();
        }
    }
    return static_cast<int32_t>(bits);
}

int stateIndexOf(std::u16string_view key) {
    // decltype(auto) passes on exactly what the getter returns, so a name returned by reference is
    // not copied for each comparison.
    return findIndexByNameOrId(StateDatabase::getInstance(), key, [](const StateModel& state, int language) -> decltype(auto) {
        return language == 0 ? state.getName() : state.getName2();
    });
}

std::array<int8_t, 6> getRaceBaseAbility(int32_t raceId) {
    const MyrCharRaceData* race = MyrCharRace::getInstance().getById(raceId);
    // An unknown race gives six zeros, so changeAbility then limits raises to 10.
    return race ? race->getBaseAbility() : std::array<int8_t, 6>{};
}

