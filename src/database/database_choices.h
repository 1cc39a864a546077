#pragma once
// The choice lists of the database pages: the entry texts of the rule model's enumerations, the
// texts by which records of another database are offered, the id/position lookups, and the
// entries and selection rules of the enemy, skill and script choosers. A value stored for an
// enumeration is the position of its entry. Texts are UTF-8; out-of-range positions answer
// "Null" (record names), "" (names by id and enumerations) or "??" (item kinds), lookups -1.
#include <string>
#include <vector>

// Skill types: "System", "Skill", then one entry per spell-type column (spell types clamped
// to 2..4), named after the spell type while one exists, else "BlackMagic"/"WhiteMagic".
int getSkillTypeCount();
std::string getSkillTypeName(int value);

// 8 entries; value 8 is "---" (outside the count).
int getSkillSpecialTypeCount();
std::string getSkillSpecialTypeName(int value);

int getTargetCount();
std::string getTargetName(int value);

int getUsablePlaceCount();
std::string getUsablePlaceName(int value);

// The first ten ability-change names ("No change" .. "A.C."); "Level" is not offered.
int getAbilityChangeCount();
std::string getAbilityChangeName(int value);

// 9 entries; any other value "??".
int getItemKindCount();
std::string getItemKindName(int value);

// Names of the record at a position in the current data language; "Null" out of range.
std::string getSkillNameAt(int index);
std::string getStateNameAt(int index);
std::string getAttributeNameAt(int index);
std::string getRaceNameAt(int index);
std::string getClassNameAt(int index);
std::string getEnemyActionNameAt(int index);
std::string getItemTableNameAt(int index);
std::string getSpellTypeNameAt(int index);
std::string getWeaponTypeNameAt(int index);
// "%03d: " + name of the record at the position; "Null" out of range.
std::string getEnemyRowText(int index);
std::string getSkillRowText(int index);
// Name of the record with that id; empty when there is none.
std::string getSkillNameById(int id);
std::string getRaceNameById(int id);

// Position of the record with an id, -1 when none; id of the record at a position, -1 when none.
int getSkillIndexById(int id);
int getWeaponTypeIndexById(int id);
int getRaceIndexById(int id);
int getItemTableIndexById(int id);
int getEnemyActionIndexById(int id);
int getSkillIdAt(int index);
int getWeaponTypeIdAt(int index);
int getRaceIdAt(int index);
int getClassIdAt(int index);
int getItemTableIdAt(int index);

// The entries of the enemy and skill choosers: position + 1 as "%03d: ", then the name.
std::vector<std::string> enemyChoiceEntries();
std::vector<std::string> skillChoiceEntries();
// "None", then the name of every script.
std::vector<std::string> scriptChoiceEntries();

// The entry the enemy and skill choosers select after a refill with count entries: the
// previous one; 1 when nothing was selected (previous < 0); the last when previous is beyond
// it; -1 for an empty list.
int choiceAfterRefill(int previous, int count);
// The script chooser's rule (scriptCount scripts, entries 0..scriptCount): the previous entry
// when it is 1..scriptCount - 1, scriptCount when it is at or beyond that, else 0.
int scriptChoiceAfterRefill(int previous, int scriptCount);
