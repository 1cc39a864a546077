// The starter as a player sees it: weather over the town and the maze view, the maze's keys
// (the party table's show key, the debug key L, the camp, the automap and fullscreen), the
// NPC's picture, a pit on a floor that names no level, a member's status sheet and the
// tavern's notices in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

class StarterLook : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }

    // Whether two pictures of the scratch folder are equal.
    bool same(const char* a, const char* b) {
        return runDkit({"picture", "compare", (scratch / a).string(), (scratch / b).string()}).status == 0;
    }

    fs::path scratch = makeScratchFolder("starter_look");
    fs::path starter = resourcesFolder() / "starter";
};

// From the town's menu (cursor on the tavern) into B1; the arrival message paged away.
const Leg kIntoTheMaze[] = {{"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30}};

// Snow and clouds that the town's script starts fall over the town's picture and, once the
// party is in the maze, over its view.
TEST_F(StarterLook, SnowAndCloudsFallInTownAndMaze) {
    std::vector<Leg> legs(std::begin(kIntoTheMaze), std::end(kIntoTheMaze));
    const Shot shots[] = {{"225", "weather-town.png"}, {"425", "weather-maze.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 430, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Town.txt", "playBGM(\"town\");", "playBGM(\"town\");\nEffect.snowfall();\nEffect.cloud();");
    }, "1", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    expectShotsMatchGoldens(shots, scratch);
}

// In the maze: S (the Y button's key) hides the party table and shows it again as it was; L widens the view by a
// cell per press and comes round to the same view after five; the table is back once the camp
// closes; the automap marks the party with the starter's marker picture; fullscreen writes the
// title with its frame rate in the corner. B1, made a floor of level 0, counts as level 1 by its
// place in the map tree: its pit hurts.
TEST_F(StarterLook, TheMazeKeysTheCampTheAutomapAndFullscreen) {
    const Leg maze[] = {
        {"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 1, 20}, {nullptr, 30},  // into B1: the pit
        {"S", 2, 20},                                                                       // 430, 450
        {"L", 5, 20},                                                                       // 470 .. 550
        {"X", 2, 20},                                                                       // the camp: 570, 590
        {"M", 1, 30},                                                                       // 610
        {"X", 1, 20}, {"F5", 1, 20},                                                        // 640, 660
    };
    const Shot shots[] = {{"425", "b1.png"},         {"440", "b1-hidden.png"},  {"460", "b1-shown.png"},
                          {"480", "b1-wider.png"},   {"560", "b1-round.png"},   {"600", "b1-after-camp.png"},
                          {"630", "automap-marker.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {maze, 690, [&](const fs::path& project) {
        replaceFirst(project / "Project/B1.xml", utf16OfAscii("level='1'"), utf16OfAscii("level='0'"));
        replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");",
                     "pit();\n    var hurt = 0;\n    var members = Player.getPlayerCharacters();\n"
                     "    for (var i = 0; i < members.length; i++) if (members[i].getHP() < members[i].param(\"mhp\")) hurt++;\n"
                     "    msg(\"hurt \" + hurt);");
    }, "1", shots, {"--shot-window", "685:" + (scratch / "fullscreen.png").string()}});
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(inOrder(textLines(play.out), {"~^[0-9]+ message hurt [1-6]$", "~^[0-9]+ camp$"})) << play.out;
    EXPECT_FALSE(same("b1.png", "b1-hidden.png"));
    EXPECT_TRUE(same("b1.png", "b1-shown.png"));
    EXPECT_FALSE(same("b1.png", "b1-wider.png"));
    EXPECT_TRUE(same("b1.png", "b1-round.png"));
    EXPECT_TRUE(same("b1.png", "b1-after-camp.png"));
    const Shot pictures[] = {{"630", "automap-marker.png"}, {"685", "fullscreen.png"}};
    expectShotsMatchGoldens(pictures, scratch);
}

// An NPC met on arrival shows its enemy's picture at the battle's size, centred above the
// bottom of the screen, once "Encounter" and "Someone Approaches" are paged away; every text of
// the encounter is found in the string tables.
TEST_F(StarterLook, TheNpcsPictureIsCentredAtItsSize) {
    const Leg legs[] = {{"Down", 5, 20}, {"Return", 1, 20}, {nullptr, 30}, {"Return", 2, 20}, {nullptr, 80}};
    const Shot shots[] = {{"460", "npc-picture.png"}};
    const DkitResult play = playFromTheTavern(scratch, starter, {legs, 460, [](const fs::path& project) {
        replaceFirst(project / "Scripts/Maze.txt", "say(\"maze.b1\");", "talk(\"Old Miner\");");
    }, "1", shots});
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(inOrder(textLines(play.out), {"~^[0-9]+ message 遭遇$", "~^[0-9]+ message 誰かが近づいてくる$"})) << play.out;
    EXPECT_EQ(missingTextLines(play.out), std::vector<std::string>{}) << play.out;
    expectShotsMatchGoldens(shots, scratch);
}

// The starter's two languages: the folder a play of each runs in and its settings file.
struct Language {
    const char* name;
    const char* ini;
};
const Language kLanguages[] = {{"ja", ""}, {"en", "[Language]\r\nindex=1\r\n"}};

// A member's status sheet from the tavern shows every value in both languages: the command menu
// stands over the item list, not over Age, A.C., F.LV and ATC.; Luck and both spell-point lines
// are whole above the item list; the English spell-point lines ("Priest 0/0/...") end inside
// the frame.
TEST_F(StarterLook, TheStatusSheetShowsEveryValue) {
    const Leg legs[] = {{"Return", 1, 20}, {"Down", 2, 20}, {"Return", 2, 20}, {nullptr, 30}};  // the tavern: inspect Gard
    for (const Language& language : kLanguages) {
        const fs::path folder = scratch / language.name;
        fs::create_directories(folder);
        writeBytes(folder / "game.ini", language.ini);
        const std::string picture = std::string("status-sheet-") + language.name + ".png";
        const Shot shots[] = {{"330", picture.c_str()}};
        const DkitResult play = playFromTheTavern(folder, starter, {legs, 340, {}, "1", shots});
        ASSERT_EQ(play.status, 0) << play.err;
        EXPECT_TRUE(inOrder(textLines(play.out), {"~^310 open PlayerStatusWindow$"})) << play.out;
        expectShotsMatchGoldens(shots, folder);
    }
}

// The tavern's commands that need someone tell the player why they cannot start and return to
// the menu at once: Inspect and Remove with nobody in the party, Add once all six have joined
// and nobody is waiting, or, with a seventh character in the roster, once the party is full
// (the list that closes after the sixth has joined says nothing). A key reads each notice away
// and the menu takes the next keys.
TEST_F(StarterLook, TheTavernSaysWhyACommandCannotStart) {
    const struct {
        const char* folder;
        Language language;
        bool seventh;
        const char* nobodyInTheParty;
        const char* addRefused;
        const char* picture;
    } cases[] = {{"ja", kLanguages[0], false, "パーティに誰もいない。", "待っている者はいない。", "tavern-notice-ja.png"},
                 {"en", kLanguages[1], false, "Nobody is in the party.", "Nobody is waiting here.", "tavern-notice-en.png"},
                 {"full", kLanguages[0], true, "パーティに誰もいない。", "パーティはもう6人そろっている。", nullptr}};
    const Leg legs[] = {
        {"Return", 2, 20}, {"Down", 2, 20}, {"Return", 2, 30},  // the tavern's Inspect: 100; the notice read at 130
        {"Up", 1, 20}, {"Return", 2, 20},                       // Remove: 180; read at 200
        {"Up", 1, 20}, {"Return", 7, 20}, {nullptr, 20},        // Add: the list at 240, six join by 360
        {"Return", 2, 30},                                      // Add again: 400; read at 430
        {"X", 1, 20},                                           // Leave: 460
    };
    for (const auto& c : cases) {
        const fs::path folder = scratch / c.folder;
        fs::create_directories(folder);
        const fs::path project = copyFolder(starter, folder, "starter");
        for (const char* resources : {"Languages", "Resources"})
            fs::copy(resourcesFolder() / resources, project / resources, fs::copy_options::recursive);
        if (c.seventh)
            replaceFirst(project / "Data/CharacterList.xml", "</CharacterList>",
                         "\t<Character name=\"トム\" name2=\"Tom\" race=\"0\" class=\"0\" alignment=\"0\" gold=\"100\" "
                         "level=\"1\" HP=\"12\" maxHP=\"12\" age=\"20\" party=\"-1\" ability=\"12,8,8,12,9,8\"/>\n"
                         "</CharacterList>");
        writeBytes(folder / "game.ini", c.language.ini);
        std::vector<Shot> shots;
        if (c.picture) shots.push_back({"115", c.picture});
        std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "480",
                                         "--ini", (folder / "game.ini").string()};
        addKeysAndShots(args, keyFrames(legs), shots, folder);
        const DkitResult play = runDkit(args);
        ASSERT_EQ(play.status, 0) << play.err;
        const std::string inParty = c.nobodyInTheParty, refused = c.addRefused;
        EXPECT_TRUE(inOrder(textLines(play.out),
                            {"~^100 message " + inParty + "$", "~^180 message " + inParty + "$", "~^240 list .*",
                             "~^400 message " + refused + "$", "~^460 menu .*"}))
            << c.folder << "\n" << play.out;
        // The keys that read the notices away chose nothing in the menu.
        int notices = 0;
        for (const std::string& line : textLines(play.out)) notices += line.find(" message ") != std::string::npos;
        EXPECT_EQ(notices, 3) << c.folder << "\n" << play.out;
        EXPECT_EQ(missingTextLines(play.out), std::vector<std::string>{}) << play.out;
        expectShotsMatchGoldens(shots, folder);
    }
}

// An exported game whose system record keeps no second language leaves the settings' language
// index alone when it closes (a loose project, as the editor's test play runs it, writes it).
// The player's settings file exists already: a first start takes the archive's Game.ini, which
// has a language section of its own.
TEST_F(StarterLook, AnExportWithoutASecondLanguageWritesNoLanguageIndex) {
    const fs::path project = copyFolder(starter, scratch, "starter");
    replaceFirst(project / "Data/System.xml", "supportSecondLanguage=\"1\"", "supportSecondLanguage=\"0\"");
    const fs::path out = scratch / "out";
    fs::create_directories(out);
    const DkitResult exported =
        runDkit({"editor", "export", "--project", project.string(), "--media", "Audio,Graphics", out.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    for (const fs::path& game : {out, project}) {
        const fs::path ini = scratch / "game.ini";
        writeBytes(ini, "[Game]\r\nFPS=60\r\n");
        const DkitResult play = runDkit({"game", "play", "--project", game.string(), "--frames", "30", "--ini", ini.string()});
        ASSERT_EQ(play.status, 0) << play.err;
        const std::string settings = readBytes(ini);
        const bool written = settings.find("[Language]") != std::string::npos || settings.find(utf16OfAscii("[Language]")) != std::string::npos;
        EXPECT_EQ(written, game == project) << game;
    }
}

}  // namespace
