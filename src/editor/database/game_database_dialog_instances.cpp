/*
 * Holds the explicit instantiations that the extern template declarations in the header rely on,
 * so code using these dialogs links against the member functions generated here.
 */
#include "editor/database/game_database_dialog.h"

namespace editor {

// Keep this list in step with the header's: a pair declared extern there but absent here can end
// in unresolved symbols at link time. Explicit instantiation compiles the member functions even if
// no dialog calls them, so a new pair's list and record must support them all.
template class GameDatabaseDialog<MessageTable, MessageTableData>;
template class GameDatabaseDialog<FormulaDatabase, FormulaData>;
template class GameDatabaseDialog<NovelScriptDatabase, NovelScriptData>;
template class GameDatabaseDialog<ScriptDatabase, ScriptData>;
template class GameDatabaseDialog<MarkerDatabase, MarkerModel>;
template class GameDatabaseDialog<NPCList, NPC>;
template class GameDatabaseDialog<VersionControlDatabase, VersionControlModel>;
template class GameDatabaseDialog<SpellTypeDatabase, SpellTypeModel>;
template class GameDatabaseDialog<WeaponTypeDatabase, WeaponTypeModel>;
template class GameDatabaseDialog<ItemTableList, ItemTableData>;
template class GameDatabaseDialog<EnemyTableDatabase, EnemyTableModel>;
template class GameDatabaseDialog<EnemyActionList, EnemyActionData>;
template class GameDatabaseDialog<SkillDatabase, SkillModel>;
template class GameDatabaseDialog<MyrCharClassList, MyrCharClassData>;
template class GameDatabaseDialog<MyrCharRace, MyrCharRaceData>;
template class GameDatabaseDialog<StateDatabase, StateModel>;
template class GameDatabaseDialog<MyrItemList, MyrItemModel>;
template class GameDatabaseDialog<MyrCharacterList, MyrCharacter>;
template class GameDatabaseDialog<MyrAttributeList, MyrAttributeData>;
template class GameDatabaseDialog<MyrEnemyList, MyrEnemyData>;
template class GameDatabaseDialog<TreasureBoxList, TreasureBoxData>;

}  // namespace editor
