// The start-up over the API fixture project: the data read in order, save slot 0 loaded, the
// interface registered; a second start-up does nothing.
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "foundation/game_data_io.h"
#include "game/script/dungeon_game_system.h"
#include "game_api_fixtures.h"
#include "game_api_test_support.h"
#include "script/class_registry.h"
#include "script/script_library.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

TEST_F(GameApiTest, StartUpReadsTheFixtureProjectOnce) {
    const std::filesystem::path project = folder / "project";
    ASSERT_EQ(game_fixtures::writeApiProject(project), std::nullopt);
    // SetUp has already registered the script interface, so the registries are emptied down to the
    // built-in classes. Otherwise the two lookups after the start-up would succeed even if
    // initialize registered nothing.
    clearScriptRegistries();
    registerBuiltinClasses();
    GameSystem::Options options;
    options.writeIni = false;
    options.dataFolder = project / "Data";
    const GameSystem::Report report = DungeonGameSystem::initialize(options);
    EXPECT_EQ(host->take(), (Lines{"createSaveManager", "load 0"}));
    // SetUp filled the flag list with four entries, so 25 can only come from the project's own
    // data files.
    EXPECT_EQ(FlagDatabase::getInstance().size(), 25);
    EXPECT_EQ(MyrItemList::getInstance().getById(3)->getName(0), u"Key");
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 3);
    EXPECT_EQ(MyrCharacterList::getInstance().getById(0)->getItemCount(), 8);
    EXPECT_EQ(NPCList::getInstance().size(), 2);
    EXPECT_EQ(NovelScriptDatabase::getInstance().size(), 1);
    EXPECT_EQ(MyrEnemyList::getInstance().getById(5)->getName(1), u"コウモリ");
    EXPECT_NE(findGlobalFunction("gotoTrainingGrounds"), nullptr);
    EXPECT_NE(findScriptClass("SceneManager"), nullptr);
    setScriptProjectFolder(project);
    // The enemy's second-language name resolves to id 5. The recording host has no battle window
    // here, so finishBattle gets null and answers "0:LOSE".
    EXPECT_EQ(eval(u"\"\" + getFlag(\"f24\") + \" \" + MessageTable.get(\"greet\") + \" \" + battle(\"コウモリ\")"),
              "24 Hello there 0:LOSE");
    setScriptProjectFolder(std::filesystem::current_path());
    EXPECT_EQ(host->take(), (Lines{"battle 5 1", "finishBattle none"}));

    clearScriptRegistries();
    DungeonGameSystem::initialize(options);
    // The registries were emptied again just before, so a missing battle function together with no
    // host calls shows that the second initialize returned without loading or registering
    // anything.
    EXPECT_EQ(host->take(), Lines{});
    EXPECT_EQ(findGlobalFunction("battle"), nullptr);
    GameDataIO::getInstance().resetDataFolder();
}

}  // namespace
}  // namespace game
