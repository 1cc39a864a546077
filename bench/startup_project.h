#pragma once
// The project the start-up benchmarks read: every start-up list but the system settings with
// the same number of records as loose files in one folder (generated classes and items, default
// records with ids and names for the others, the two type lists of "Types.xml").
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/tile_setting_list.h"
#include "database/type_databases.h"
#include "foundation/game_data_io.h"
#include "generated_list_files.h"

namespace startup_project {

// A list of `records` default records with their ids and names set, saved under its file name
// into the data folder.
template <class List>
void writeDefaultList(const char* file, int records) {
    List list;
    list.load(file, records);  // the file is missing: default records
    static const char16_t* const names[] = {u"剣 & 盾", u"Slime <blue>", u"\"Quote\"", u"魔法"};
    for (int i = 0; i < list.size(); ++i) {
        auto* record = list.get(i);
        if constexpr (requires { record->setId(0); }) record->setId(i);
        if constexpr (requires { record->setName(std::u16string()); }) record->setName(names[i % 4]);
        if constexpr (requires { record->setName2(std::u16string()); }) record->setName2(u"second name");
    }
    list.save();
}

// Writes the project's list files into `folder` (created), which becomes the data folder.
inline void writeStartupProject(const std::filesystem::path& folder, int records) {
    std::filesystem::create_directories(folder);
    GameDataIO::getInstance().setDataFolder(folder);
    std::ofstream(folder / "Classes.xml", std::ios::binary | std::ios::trunc) << generated_lists::classesFile(records);
    std::ofstream(folder / "Items.xml", std::ios::binary | std::ios::trunc) << generated_lists::itemsFile(records);
    writeDefaultList<MyrAttributeList>("Attributes.xml", records);
    writeDefaultList<EnemyActionList>("Actions.xml", records);
    writeDefaultList<MyrCharRace>("Races.xml", records);
    writeDefaultList<StateDatabase>("States.xml", records);
    writeDefaultList<SkillDatabase>("Skills.xml", records);
    writeDefaultList<MyrEnemyList>("Enemies.xml", records);
    writeDefaultList<EnemyTableDatabase>("EnemyTables.xml", records);
    writeDefaultList<ItemTableList>("ItemTables.xml", records);
    writeDefaultList<TileSettingList>("TileSetting.xml", records);
    writeDefaultList<MyrFloorList>("EventFloor.xml", records);
    writeDefaultList<TreasureBoxTrapList>("TrapList.xml", records);
    writeDefaultList<FlagDatabase>("FlagList.xml", records);
    writeDefaultList<MyrCharacterList>("CharacterList.xml", records);
    writeDefaultList<NPCList>("NPCs.xml", records);
    writeDefaultList<MessageTable>("MessageTable.xml", records);
    writeDefaultList<ScriptDatabase>("Scripts.xml", records);
    writeDefaultList<NovelScriptDatabase>("NovelScripts.xml", records);
    writeDefaultList<FormulaDatabase>("Formulas.xml", records);
    writeDefaultList<VersionControlDatabase>("VersionControls.xml", records);
    // The two type lists of "Types.xml", padded from empty list elements.
    Element types(u"Types");
    types.appendChild(std::make_unique<Element>(u"WeaponTypes"));
    types.appendChild(std::make_unique<Element>(u"SpellTypes"));
    WeaponTypeDatabase::getInstance().readXml(&types, records);
    SpellTypeDatabase::getInstance().readXml(&types, records);
    writeTypesFile();
}

}  // namespace startup_project
