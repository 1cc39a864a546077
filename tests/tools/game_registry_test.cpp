// dkit game registry: the registry after the game's registration equals the API table; the engine
// registration's listing matches its golden.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

TEST(GameRegistry, TheRegistryEqualsTheTable) {
    for (const bool all : {false, true}) {
        std::vector<std::string> game = {"game", "registry", "--game"};
        std::vector<std::string> table = {"game", "registry", "--table"};
        if (all) {
            game.push_back("--all");
            table.push_back("--all");
        }
        const DkitResult fromRegistry = runDkit(game);
        const DkitResult fromTable = runDkit(table);
        ASSERT_EQ(fromRegistry.status, 0) << fromRegistry.err;
        ASSERT_EQ(fromTable.status, 0) << fromTable.err;
        EXPECT_EQ(fromRegistry.out, fromTable.out);
        // The golden listing of the whole interface, library included.
        if (all) {
            EXPECT_EQ(fromRegistry.out, readBytes(fixturePath("script_api") / "game_api.txt"));
        }
        for (const char* line : {"  getPlayerCharacter static any hidden\n", "  goForward static 0\n",
                                 "  RESULT_NONE static 0 type=string\n", "  gainMp instance 3\n",
                                 "  isLanguagePrimary static 0\n", "  runScript static any\n", "global _openSystemMenu\n",
                                 "global createWindow\n", "global Speak\n"})
            EXPECT_NE(fromRegistry.out.find(line), std::string::npos) << line;
        // System's members that the game registers over the library's of the same name are
        // listed (and counted) once.
        const size_t system = fromRegistry.out.find("class System\n");
        ASSERT_NE(system, std::string::npos);
        const std::string block = fromRegistry.out.substr(system, fromRegistry.out.find("class ", system + 1) - system);
        for (const char* member : {"  load static any\n", "  resetFlags static any\n", "  save static any\n"}) {
            const size_t at = block.find(member);
            EXPECT_NE(at, std::string::npos) << member << " in\n" << block;
            EXPECT_EQ(block.find(member, at + 1), std::string::npos) << member << " twice in\n" << block;
        }
    }
    EXPECT_EQ(runDkit({"game", "registry"}).status, 2);
    EXPECT_EQ(runDkit({"game", "registry", "--game", "--table"}).status, 2);
}

TEST(DkitGameRegistry, EngineListingMatchesItsGolden) {
    const DkitResult result = runDkit({"game", "registry", "--engine"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, readBytes(fixturePath("game/registry") / "engine.txt"));
    const DkitResult all = runDkit({"game", "registry", "--engine", "--all"});
    ASSERT_EQ(all.status, 0) << all.err;
    // Everything includes the library's own classes besides the engine's.
    EXPECT_NE(all.out.find("class Math\n"), std::string::npos);
    EXPECT_NE(all.out.find("  addEventListener static any\n"), std::string::npos);
}

TEST(DkitGameRegistry, UsageErrors) {
    EXPECT_EQ(runDkit({"game", "registry"}).status, 2);
    EXPECT_EQ(runDkit({"game", "registry", "--engine", "--nonsense"}).status, 2);
}

}  // namespace
