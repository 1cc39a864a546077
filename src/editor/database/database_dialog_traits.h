#pragma once
// What differs between the record dialogs of the 21 list databases, one trait per list:
// whether its records carry markers, how its record count changes (the generic resize, or
// capped at a number and renumbered), whether its records have ids and the first id of the
// list's own repair. The record accessors below hide the differences between record classes
// (ids of 32 or 16 bits or none, names through the base record, an own accessor, or a pair).
#include <string>
#include <type_traits>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/npc_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/treasure_box_list.h"
#include "database/type_databases.h"
#include "foundation/language_setting.h"

namespace editor {

// supportsMarkers: rows are tinted and menus offer markers. hasIds: records carry an id (else
// lists number them by position). firstId: the lowest id the list hands out. resizeCap: 0 for
// the generic resize, else the count is capped there and the ids repaired from firstId.
template <bool Markers, bool Ids, int FirstId, int Cap = 0>
struct RecordListTraits {
    static constexpr bool supportsMarkers = Markers;
    static constexpr bool hasIds = Ids;
    static constexpr int firstId = FirstId;
    static constexpr int resizeCap = Cap;
};

template <class Database>
struct DatabaseDialogTraits;

// clang-format off
template <> struct DatabaseDialogTraits<MessageTable> : RecordListTraits<true, true, 0, 1000> {};
template <> struct DatabaseDialogTraits<FormulaDatabase> : RecordListTraits<true, true, 1> {};
template <> struct DatabaseDialogTraits<NovelScriptDatabase> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<ScriptDatabase> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<MarkerDatabase> : RecordListTraits<false, true, 1, 30> {};
template <> struct DatabaseDialogTraits<NPCList> : RecordListTraits<false, true, 0, 1000> {};
template <> struct DatabaseDialogTraits<VersionControlDatabase> : RecordListTraits<true, true, 1> {};
template <> struct DatabaseDialogTraits<SpellTypeDatabase> : RecordListTraits<true, true, 1> {};
template <> struct DatabaseDialogTraits<WeaponTypeDatabase> : RecordListTraits<true, true, 1> {};
template <> struct DatabaseDialogTraits<ItemTableList> : RecordListTraits<false, true, 0> {};
template <> struct DatabaseDialogTraits<EnemyTableDatabase> : RecordListTraits<false, true, 0> {};
template <> struct DatabaseDialogTraits<EnemyActionList> : RecordListTraits<false, true, 0> {};
template <> struct DatabaseDialogTraits<SkillDatabase> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<MyrCharClassList> : RecordListTraits<false, true, 0> {};
template <> struct DatabaseDialogTraits<MyrCharRace> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<StateDatabase> : RecordListTraits<false, false, 0> {};
template <> struct DatabaseDialogTraits<MyrItemList> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<MyrCharacterList> : RecordListTraits<false, false, 0> {};
template <> struct DatabaseDialogTraits<MyrAttributeList> : RecordListTraits<false, false, 0> {};
template <> struct DatabaseDialogTraits<MyrEnemyList> : RecordListTraits<true, true, 0> {};
template <> struct DatabaseDialogTraits<TreasureBoxList> : RecordListTraits<false, false, 0> {};
// clang-format on

namespace record_access {

inline bool secondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

}  // namespace record_access

// The record's name as its row shows it: in the current data language.
template <class Model>
std::u16string recordDisplayName(const Model& record) {
    if constexpr (std::is_same_v<Model, NPC>) return record.getDisplayName();
    else if constexpr (std::is_same_v<Model, MyrCharacter>) return record.getName();
    else if constexpr (requires { record.getLocalizedName(); }) return record.getLocalizedName();
    else if constexpr (requires { record.getName2(); })
        return record_access::secondLanguage() ? record.getName2() : record.getName();
    else return record.getName();
}

// Sets the name of the current data language through the record's own setter (its limits
// apply).
template <class Model>
void setRecordDisplayName(Model& record, const std::u16string& text) {
    const bool second = record_access::secondLanguage();
    if constexpr (std::is_same_v<Model, NPC>) record.setName(second ? 1 : 0, text);
    else if constexpr (requires { record.setName2(text); }) second ? record.setName2(text) : record.setName(text);
    else record.setName(text);
}

}  // namespace editor
