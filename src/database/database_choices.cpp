/*
 * Turns the game's record lists and fixed option sets into the counts, names, ids and rows that a
 * choice list needs. Small templates take a list class, ask its shared instance for a record by
 * position or id, and convert the name in the current data language to a narrow string; many of
 * the public functions just bind one list to such a template. Fixed sets pair a count with a name
 * function, to be called with 0 up to count - 1. No result is kept here, so texts have to be
 * fetched again after the lists or the language change.
 */
#include "database/database_choices.h"

#include <cstdio>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "foundation/field_formats.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace {

// A record's name in the current data language, for records with and without the record base.
template <class Record>
std::u16string localizedName(const Record& record) {
    // Chosen at compile time: a record type with its own getLocalizedName uses it, and the other
    // branch is then not compiled, so such a type needs no getName2.
    if constexpr (requires { record.getLocalizedName(); }) return record.getLocalizedName();
    else return LanguageSetting::getInstance().isSecondLanguage() ? record.getName2() : record.getName();
}

template <class List>
std::string nameAt(int index) {
    // A position without a record shows as "Null", while nameById answers an empty string for an
    // id that is not found.
    const auto* record = List::getInstance().get(index);
    return record ? toMultiByte(localizedName(*record)) : std::string("Null");
}

template <class List>
std::string nameById(int id) {
    const auto* record = List::getInstance().getById(id);
    return record ? toMultiByte(localizedName(*record)) : std::string();
}

template <class List>
int idAt(int index) {
    // Answers -1 when the position holds no record, so callers must test for it before using the
    // id.
    const auto* record = List::getInstance().get(index);
    return record ? int(record->getId()) : -1;
}

template <class List>
int indexById(int id) { return List::getInstance().indexOf(id); }

std::string numbered(int number, const std::string& name) {
    // The number is padded to at least three digits, so 7 gives "007: " and 1234 gives "1234: ".
    // Sixteen bytes hold even the longest 32-bit int with its sign, the colon, the space and the
    // end mark.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d: ", number);
    return prefix + name;
}

// Rows carry the position itself, counted from 0, whereas numberedEntries counts from 1: the first
// record is "000: " here and "001: " there.
template <class List>
std::string rowText(int index) {
    const auto* record = List::getInstance().get(index);
    return record ? numbered(index, toMultiByte(localizedName(*record))) : std::string("Null");
}

template <class List>
std::vector<std::string> numberedEntries() {
    const auto& list = List::getInstance();
    std::vector<std::string> entries;
    entries.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) entries.push_back(numbered(i + 1, toMultiByte(localizedName(*list.get(i)))));
    return entries;
}

std::string systemSuffixed(unsigned textId) {
    return StringTable::getTextById(textId) + " (" + StringTable::getNarrow("System") + ")";
}

}  // namespace

// Values 0 and 1 are fixed types and the magic types follow, so magic type t has the value t + 2.
int getSkillTypeCount() { return 2 + getMagicTypeCount(); }

std::string getSkillTypeName(int value) {
    if (value == 0) return StringTable::getNarrow("System");
    if (value == 1) return StringTable::getTextById(82);
    // A record in the spell type list decides the name. The fixed texts for 2 and 3 below are
    // reached only when the list is too short to hold that type.
    if (value >= 2 && value - 2 < SpellTypeDatabase::getCount()) return getSpellTypeNameAt(value - 2);
    if (value == 2) return StringTable::getTextById(83);
    if (value == 3) return StringTable::getTextById(84);
    return {};
}

// Covers the values 0 to 7; the name function also answers for 8, which lies outside this count.
int getSkillSpecialTypeCount() { return 8; }

std::string getSkillSpecialTypeName(int value) {
    switch (value) {
    case 0: return StringTable::getNarrow("Normal");
    case 1: return systemSuffixed(53);
    case 2: return systemSuffixed(55);
    case 3: return systemSuffixed(54);
    case 4: return StringTable::getNarrow("Skills: View Map");
    case 5: return StringTable::getNarrow("Skills: Teleportation");
    case 6: return StringTable::getNarrow("Skills: Light Source");
    case 7: return StringTable::getNarrow("Skills: Levitation");
    case 8: return "---";
    default: return {};
    }
}

int getTargetCount() { return 7; }

std::string getTargetName(int value) {
    static constexpr const char* keys[] = {"One Enemy", "Enemy Group", "Enemy Party", "One Character",
                                           "Group",     "Party",       "Self"};
    // The count guards the access to the array, so a new key needs a higher count as well, and the
    // count must not exceed the number of keys. The same holds for the other key and text id
    // arrays here.
    return value >= 0 && value < getTargetCount() ? StringTable::getNarrow(keys[value]) : std::string();
}

int getUsablePlaceCount() { return 3; }

std::string getUsablePlaceName(int value) {
    static constexpr const char* keys[] = {"Battle", "Field", "Battle and Field"};
    return value >= 0 && value < getUsablePlaceCount() ? StringTable::getNarrow(keys[value]) : std::string();
}

int getAbilityChangeCount() { return 10; }

std::string getAbilityChangeName(int value) {
    return value >= 0 && value < getAbilityChangeCount() ? toMultiByte(getChangeParameterName(value)) : std::string();
}

int getItemKindCount() { return 9; }

std::string getItemKindName(int value) {
    static constexpr unsigned textIds[] = {95, 96, 97, 98, 99, 101, 102, 103, 104};
    return value >= 0 && value < getItemKindCount() ? StringTable::getTextById(textIds[value]) : "??";
}

std::string getSkillNameAt(int index) { return nameAt<SkillDatabase>(index); }
std::string getStateNameAt(int index) { return nameAt<StateDatabase>(index); }
std::string getAttributeNameAt(int index) { return nameAt<MyrAttributeList>(index); }
std::string getRaceNameAt(int index) { return nameAt<MyrCharRace>(index); }
std::string getClassNameAt(int index) { return nameAt<MyrCharClassList>(index); }
std::string getEnemyActionNameAt(int index) { return nameAt<EnemyActionList>(index); }
std::string getItemTableNameAt(int index) { return nameAt<ItemTableList>(index); }
std::string getSpellTypeNameAt(int index) { return nameAt<SpellTypeDatabase>(index); }
std::string getWeaponTypeNameAt(int index) { return nameAt<WeaponTypeDatabase>(index); }
std::string getEnemyRowText(int index) { return rowText<MyrEnemyList>(index); }
std::string getSkillRowText(int index) { return rowText<SkillDatabase>(index); }
std::string getSkillNameById(int id) { return nameById<SkillDatabase>(id); }
std::string getRaceNameById(int id) { return nameById<MyrCharRace>(id); }

int getSkillIndexById(int id) { return indexById<SkillDatabase>(id); }
int getWeaponTypeIndexById(int id) { return indexById<WeaponTypeDatabase>(id); }
int getRaceIndexById(int id) { return indexById<MyrCharRace>(id); }
int getItemTableIndexById(int id) { return indexById<ItemTableList>(id); }
int getEnemyActionIndexById(int id) { return indexById<EnemyActionList>(id); }
int getSkillIdAt(int index) { return idAt<SkillDatabase>(index); }
int getWeaponTypeIdAt(int index) { return idAt<WeaponTypeDatabase>(index); }
int getRaceIdAt(int index) { return idAt<MyrCharRace>(index); }
int getClassIdAt(int index) { return idAt<MyrCharClassList>(index); }
int getItemTableIdAt(int index) { return idAt<ItemTableList>(index); }

std::vector<std::string> enemyChoiceEntries() { return numberedEntries<MyrEnemyList>(); }
std::vector<std::string> skillChoiceEntries() { return numberedEntries<SkillDatabase>(); }

// "None" takes row 0, so script i stands in row i + 1 and the list has one row more than there are
// scripts. These rows carry no number prefix.
std::vector<std::string> scriptChoiceEntries() {
    const auto& scripts = ScriptDatabase::getInstance();
    std::vector<std::string> entries;
    entries.reserve(size_t(scripts.size()) + 1);
    entries.push_back(StringTable::getNarrow("None"));
    for (int i = 0; i < scripts.size(); ++i) entries.push_back(toMultiByte(scripts.get(i)->getLocalizedName()));
    return entries;
}

// Keeps the earlier row if it still exists, else takes the last one: row 7 of a list now 5 long
// becomes 4. With no earlier choice it aims at row 1, the second, and falls back to 0 when there
// is a single row. An empty list gives -1.
int choiceAfterRefill(int previous, int count) {
    if (count <= 0) return -1;
    const int wanted = previous < 0 ? 1 : previous;
    return wanted < count ? wanted : count - 1;
}

// Here scriptCount is itself a valid row, the last script, because "None" occupies row 0. With 10
// scripts, an earlier row 12 becomes 10 and row 4 stays; a row of 0 or less selects "None", as
// does any earlier row once no scripts are left.
int scriptChoiceAfterRefill(int previous, int scriptCount) {
    if (previous >= 1 && previous < scriptCount) return previous;
    return previous >= scriptCount ? scriptCount : 0;
}
