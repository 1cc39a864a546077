// dkit game battle over the fixture project of tests/fixtures/battle (made UTF-16 by the build):
// whole seeded battles against their expected transcripts, and bad input.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

const std::filesystem::path kProject = std::filesystem::path(KIT_BUILT_FIXTURES) / "battle" / "project";

std::string expected(const std::string& name) { return readBytes(fixturePath("battle/expected") / name); }

std::vector<std::string> battleArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"game", "battle", "--project", kProject.string(), "--measure", "fixed:10"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(GameBattleCommand, TranscriptsMatchTheExpectedFiles) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        int status;
    } cases[] = {
        // The menus show the kit's Japanese texts (the project plays in its first language), and
        // a "=" key names the entry by the text it shows.
        {{"--group", "1", "--keys", "=立ち去る"}, "friendly-leave.txt", 0},
        {{"--group", "0", "--party", "1", "--from", "3,5", "--keys", "=逃げる"}, "run.txt", 0},
        {{"--group", "0", "--keys", "=開ける"}, "victory-chest.txt", 0},
        {{"--group", "3", "--party", "2", "--seed", "8", "--keys", "Return,Ctrl+D,Return,X,X", "--max-frames", "40"},
         "attack-test.txt", 4},
        {{"--group", "9", "--keys", "=開ける"}, "chest-teleporter.txt", 0},
        {{"--group", "10", "--keys", "=開ける"}, "chest-stunner.txt", 0},
        {{"--group", "11", "--keys", "=開ける"}, "chest-three-items.txt", 0},
    };
    for (const Case& c : cases) {
        const DkitResult result = runDkit(battleArgs(c.args));
        EXPECT_EQ(result.status, c.status) << c.file << ": " << result.err;
        EXPECT_EQ(result.out, expected(c.file)) << c.file;
    }
}

TEST(GameBattleCommand, RunWithoutEscapeGoesOnToVictory) {
    const DkitResult result = runDkit(battleArgs({"--group", "2", "--party", "1", "--escape", "0", "--keys", "=逃げる"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("unused =逃げる\nresult 1:VICTORY\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("逃げる|"), std::string::npos);
    EXPECT_EQ(result.out.find("|逃げる\n"), std::string::npos);
}

TEST(GameBattleCommand, LostBattles) {
    // The Ogre hits for 99 and outlasts the party; party 4 holds only a dead member, so the
    // battle is lost before it starts and closes after its message.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--group", "7"}, std::vector<std::string>{"--group", "0", "--party", "4"}}) {
        const DkitResult result = runDkit(battleArgs(extra));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("battle end 0:LOSE\nresult 0:LOSE\n"), std::string::npos) << result.out;
    }
}

// The battle styles, the victory page and the chest against their goldens, on a copy of the
// project with the skin and the pictures that `game fixtures` draws.
TEST(GameBattleCommand, ScreensMatchTheirGoldens) {
    const std::filesystem::path out = makeScratchFolder("dkit_game_battle");
    const std::filesystem::path project = out / "project";
    std::filesystem::copy(kProject, project, std::filesystem::copy_options::recursive);
    ASSERT_EQ(runDkit({"game", "fixtures", project.string()}).status, 0);
    const std::vector<std::string> common = {"game", "battle", "--project", project.string(), "--measure", "fixed:10", "--seed", "1"};
    auto compare = [&](const std::string& name, const std::string& file) {
        const DkitResult compared =
            runDkit({"picture", "compare", "--tolerance", "8", (fixturePath("battle/golden") / (name + ".png")).string(), file});
        EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
    };
    // The command input of the first turn, stopped at the frame limit on purpose.
    for (const char* style : {"0", "1", "3", "4"}) {
        const std::string name = std::string("style-") + style;
        const std::string file = (out / (name + ".png")).string();
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--group", "3", "--style", style, "--keys", "Return", "--then", "none", "--shot", "30:" + file,
                                 "--max-frames", "31"});
        const DkitResult run = runDkit(args);
        EXPECT_EQ(run.status, 4) << name << ": " << run.err;
        compare(name, file);
    }
    // The victory page and the chest menu, each shot in the frame that first shows it. The chest's
    // menu is sized by its texts: it is measured with the pinned fonts, as the game measures it
    // (the fixed measure counts a Japanese character as narrow as a Latin one).
    const struct { const char* name; const char* marker; const char* measure; } pages[] = {
        {"victory", " message 生き残った者は", "fixed:10"}, {"chest", " menu 調べる|罠を外す|開ける|立ち去る", "real"}};
    for (const auto& page : pages) {
        std::vector<std::string> play = common;
        play.insert(play.end(), {"--group", "12", "--keys", "=開ける", "--measure", page.measure});
        const DkitResult transcript = runDkit(play);
        ASSERT_EQ(transcript.status, 0) << transcript.err;
        const size_t at = transcript.out.find(page.marker);
        ASSERT_NE(at, std::string::npos) << page.name << "\n" << transcript.out;
        const size_t lineStart = transcript.out.rfind('\n', at) + 1;
        std::vector<std::string> args = play;
        args.insert(args.end(), {"--shot", transcript.out.substr(lineStart, at - lineStart) + ":" +
                                               (out / (std::string(page.name) + ".png")).string()});
        EXPECT_EQ(runDkit(args).status, 0);
    }
    for (const auto& page : pages) compare(page.name, (out / (std::string(page.name) + ".png")).string());
    std::filesystem::remove_all(out);
}

// The battle inside the game: the title script forms a party in the tavern (the title has no
// active party, so a battle there would be lost before it starts), then fights. The run waits
// for the battle's end like any script wait; the styles come from the settings file.
class BattleInTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("battle_in_game");
        project = folder / "project";
        std::filesystem::copy(kProject, project, std::filesystem::copy_options::recursive);
        ASSERT_EQ(runDkit({"game", "fixtures", project.string()}).status, 0);
        // Bran and Cora wait in the tavern instead of in party 2.
        std::string save = readBytes(fixturePath("battle/project/Data/Save.xml"));
        auto replace = [&save](const std::string& from, const std::string& to) {
            const size_t at = save.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            save.replace(at, from.size(), to);
        };
        replace("encoding=\"UTF-16\"", "encoding=\"UTF-8\"");
        replace("characterIDs=\"5,6,", "characterIDs=\"-1,-1,");
        for (int i = 0; i < 2; ++i) replace("party=\"2\"", "party=\"-1\"");
        writeBytes(project / "Data" / "Save.xml", save);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Add Character, Bran, Cora, leave the tavern (the battle opens in frame 14), then `keys`.
    DkitResult play(const std::string& script, std::vector<std::string> extra) {
        writeBytes(project / "Scripts" / "Game.txt", "gotoTavern();\n" + script + "\n");
        std::vector<std::string> args = {"game",  "play",    "--project", project.string(), "--seed",  "1",       "--key",
                                         "5:Return", "--key", "8:Return",  "--key",          "11:Return", "--key", "14:X"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runDkit(args);
    }

    std::filesystem::path folder;
    std::filesystem::path project;
};

TEST_F(BattleInTheGame, StylesMatchTheirGoldens) {
    for (const char* style : {"0", "1", "3", "4"}) {
        const std::string name = std::string("play-style-") + style;
        const std::string ini = (folder / (name + ".ini")).string();
        const std::string shot = (folder / (name + ".png")).string();
        writeBytes(ini, std::string("[Window]\r\nBattleStyle=") + style + "\r\n");
        const DkitResult run = play("battle(3, 1);", {"--frames", "41", "--ini", ini, "--key", "20:Return", "--shot", "40:" + shot});
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_NE(run.out.find("14 battle begin\n14 enemies Bat x2|Rat x2|Newt x2\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("21 command Bran\n"), std::string::npos) << run.out;
        const DkitResult compared =
            runDkit({"picture", "compare", "--tolerance", "8", (fixturePath("battle/golden") / (name + ".png")).string(), shot});
        EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
    }
}

TEST_F(BattleInTheGame, FriendlyGroupLeftAloneEndsTheBattle) {
    const DkitResult run = play("trace(battle(1));", {"--frames", "32", "--key", "20:Down", "--key", "30:Return"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("31 battle end -1:LEAVE\n31 trace -1:LEAVE\n"), std::string::npos) << run.out;
}

TEST(GameBattleCommand, BadInput) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {battleArgs({"--group", "0", "--keys", "Foo"}), 2},
        {battleArgs({"--group", "0", "--then", "Nope"}), 2},
        {battleArgs({"--group", "x"}), 2},
        {battleArgs({"--group", "0", "--shot", "file.png"}), 2},
        {battleArgs({"--group", "0", "--bogus", "1"}), 2},
        {battleArgs({"--group", "99"}), 1},
        {battleArgs({"--group", "0", "--party", "9"}), 1},
        {{"game", "battle", "--project", fixturePath("battle").string(), "--group", "0"}, 1},
    };
    for (const auto& [args, status] : cases) {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, status) << args.back() << ": " << result.err;
    }
    const DkitResult noEnemy = runDkit(battleArgs({"--group", "99"}));
    EXPECT_EQ(noEnemy.err, "dkit: no enemy with id 99\n");
    const DkitResult noData = runDkit({"game", "battle", "--project", fixturePath("battle").string(), "--group", "0"});
    EXPECT_EQ(noData.err, "dkit: no project data in " + fixturePath("battle").string() + "\n");
}

}  // namespace
