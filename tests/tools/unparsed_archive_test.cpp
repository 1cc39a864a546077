// An exported game whose archive keeps its layout but whose database text does not parse,
// against the programs as shipped (a copy of the starter): the game is not played and the save
// keeps its bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "headless_game.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace unparsed_archive {

namespace fs = std::filesystem;

using UnparsedArchive = starter_support::StarterCopyTest;

// An exported game whose archive keeps its layout but whose DATABASE text no longer parses (one
// ">" of it turned into "<") is an archive that was not read: the game says so and does not
// start, so the save with its party, shop stock, flags and NPC states keeps its bytes and gets
// no .bak; `dkit game play`, the program and `dkit db dump` alike. The game played on empty lists
// and wrote the save from them.
TEST_F(UnparsedArchive, AnArchiveWhoseDatabaseDoesNotParseIsNotPlayed) {
    const fs::path exported = folder / "E";
    fs::create_directories(exported);
    const DkitResult exportRun = runDkit({"editor", "export", "--project", project.string(), exported.string()});
    ASSERT_EQ(exportRun.status, 0) << exportRun.err;
    const fs::path archive = exported / "Data" / "GameData.gamedata";
    ASSERT_TRUE(fs::exists(archive));
    writeBytes(exported / "Data" / "Save.xml", readBytes(fixturePath("game/town/Data/Save.xml")));
    const std::string save = readBytes(exported / "Data" / "Save.xml");

    const fs::path entries = folder / "entries";
    ASSERT_EQ(runDkit({"gres", "extract", archive.string(), entries.string()}).status, 0);
    std::string database = readBytes(entries / "DATABASE");
    const size_t items = database.find("<Items>");
    ASSERT_NE(items, std::string::npos);
    const size_t close = database.find('>', database.find("<data", items));
    ASSERT_NE(close, std::string::npos);
    database[close] = '<';
    writeBytes(entries / "DATABASE", database);
    ASSERT_EQ(runDkit({"gres", "pack", "--text-ext", "ini,txt,xml", entries.string(), archive.string()}).status, 0);
    ASSERT_EQ(runDkit({"gres", "list", archive.string()}).status, 0) << "the archive's layout is whole";

    const DkitResult play = runDkit({"game", "play", "--project", exported.string(), "--frames", "60", "--key",
                                     "20:Return", "--command", "40:100"});
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("GameData.gamedata"), std::string::npos) << play.err;
    EXPECT_NE(play.out.find("DATABASE entry does not parse"), std::string::npos) << play.out;
    EXPECT_EQ(play.out.find(" scene "), std::string::npos) << play.out;
    EXPECT_EQ(play.out.find(" save "), std::string::npos) << play.out;
    EXPECT_EQ(readBytes(exported / "Data" / "Save.xml"), save);
    EXPECT_FALSE(fs::exists(exported / "Data" / "Save.xml.bak"));

    const pid_t game = startHeadlessGame(exported, folder);
    ASSERT_GT(game, 0);
    int status = 0;
    ASSERT_TRUE(pollUntil([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readBytes(folder / "game.err").find("GameData.gamedata"), std::string::npos) << readBytes(folder / "game.err");
    EXPECT_EQ(readBytes(exported / "Data" / "Save.xml"), save);
    EXPECT_FALSE(fs::exists(exported / "Data" / "Save.xml.bak"));

    const DkitResult dump = runDkit({"db", "dump", archive.string()});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("DATABASE entry does not parse"), std::string::npos) << dump.err;
}

}  // namespace unparsed_archive
