// dkit game play with the system menu: its transcript events, the settings window's changes
// written to the settings file, and the screenshots against their goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace system_menu_play_test {

namespace {

using Lines = std::vector<std::string>;

// The lines of the system menu's words, without their frame numbers.
Lines menuEvents(const std::string& out) {
    return transcriptEvents(out, {"open", "close", "time", "posted", "setting", "entries", "figures"}, false);
}

// Keys one every 4 frames from frame 4, as `--key` arguments.
std::vector<std::string> keyArguments(const std::vector<std::string>& keys) {
    std::vector<std::string> args;
    for (size_t i = 0; i < keys.size(); ++i) {
        args.push_back("--key");
        args.push_back(std::to_string(4 * (i + 1)) + ":" + keys[i]);
    }
    return args;
}

TEST(SystemMenuPlay, OpensTwiceClosesWithTheKeyAndChangesSettings) {
    const auto folder = makeScratchFolder("system-menu-play");
    const std::string ini = (folder / "Game.ini").string();
    const std::string menuShot = (folder / "system-menu.png").string();
    const std::string settingsShot = (folder / "settings.png").string();
    std::vector<std::string> args = {"game", "play", "--project", fixturePath("game/system").string(), "--seed", "1",
                                     "--frames", "60", "--ini", ini, "--shot", "6:" + menuShot, "--shot",
                                     "50:" + settingsShot};
    const std::vector<std::string> keys = {"Menu", "Menu", "Menu", "Down", "Down", "Return", "Right",
                                           "Down", "Down", "Down", "Down", "Left", "X"};
    for (const std::string& arg : keyArguments(keys)) args.push_back(arg);
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines expected = {
        "open system-menu 259 0 122 20", "time 100:00:00", "close system-menu",
        "open system-menu 259 0 122 20", "time 100:00:00", "open settings 20 20 600 232",
        "setting bgm 0",                 // BGM 10 wraps to 0
        "setting alpha 229",             // 230 shows 10, Left gives 9
        "setting saved",                 "close settings", "close system-menu",
    };
    EXPECT_EQ(menuEvents(result.out), expected) << result.out;
    // The menu's commands are in the transcript as on the screen.
    EXPECT_TRUE(inOrder(transcriptEvents(result.out, {"open", "menu"}, false),
                        {"open system-menu 259 0 122 20", "menu 言語を切り替える|表示を切り替える|設定|アイテム図鑑|モンスター図鑑|リセット"}))
        << result.out;
    const std::string written = readBytes(ini);
    EXPECT_NE(written.find("bgmVolume=0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("bgsVolume=80\r\n"), std::string::npos) << written;

    for (const std::string name : {"system-menu", "settings"}) {
        const DkitResult compare =
            runDkit({"picture", "compare", (folder / (name + ".png")).string(),
                     fixturePath("game/golden/menus/" + name + ".png").string(), "--tolerance", "8"});
        EXPECT_EQ(compare.status, 0) << name << ": " << compare.out << compare.err;
    }
    std::filesystem::remove_all(folder);
}

TEST(SystemMenuPlay, TheLogsShowTheSavedItemAndEnemyLogs) {
    const auto folder = makeScratchFolder("system-menu-logs");
    std::vector<std::string> args = {"game", "play", "--project", fixturePath("game/system").string(), "--seed", "1",
                                      "--frames", "90", "--ini", (folder / "Game.ini").string(), "--shot",
                                      "30:" + (folder / "item-log.png").string(), "--shot",
                                      "74:" + (folder / "enemy-log.png").string()};
    // The item log: down to the unidentified Orb; the enemy log: the Ghost, Y twice.
    const std::vector<std::string> keys = {"Menu", "Down", "Down", "Down", "Return", "Down", "Down", "X", "Menu",
                                           "Menu", "Down", "Down", "Down", "Down", "Return", "Down", "S",    "S",
                                           "X",    "Menu"};
    for (const std::string& arg : keyArguments(keys)) args.push_back(arg);
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines expected = {
        "open system-menu 259 0 122 20",
        "time 100:00:00",
        "open item-log 0 8 320 392",
        "entries item-log|001:Potion|002:Elixir|003:? ? ? ?",
        // The kit's Japanese texts: the project plays in its first language.
        "figures 種類: 薬|値段: 10|在庫: 4|所持数: 2|使う技: Heal|特殊能力: なし",
        "figures 種類: 薬|値段: 50|在庫: 1|所持数: 0|使う技: ???|特殊能力: なし",
        "figures 種類: ???|値段: ???|在庫: ???|所持数: ???|使う技: ???|特殊能力: ???",
        "close item-log",
        "close system-menu",
        "open system-menu 259 0 122 20",
        "time 100:00:00",
        "open enemy-log 0 20 320 460",
        "entries enemy-log|001:Slime|002:Ghost|003:? ? ? ?",
        "figures 種族: Beast|経験値: 30|金: 15-35|レベル: 2|HP: 5-19|AC: 8|倒した数: 3|入手アイテム: 2/2|連れ: Ghost",
        "figures 種族: ???|経験値: ???|金: ???|レベル: ???|HP: ???|AC: ???|倒した数: 0|入手アイテム: ???|連れ: ???",
        "close enemy-log",
        "close system-menu",
    };
    EXPECT_EQ(menuEvents(result.out), expected) << result.out;
    for (const std::string name : {"item-log", "enemy-log"}) {
        const DkitResult compare =
            runDkit({"picture", "compare", (folder / (name + ".png")).string(),
                     fixturePath("game/golden/menus/" + name + ".png").string(), "--tolerance", "8"});
        EXPECT_EQ(compare.status, 0) << name << ": " << compare.out << compare.err;
    }
    std::filesystem::remove_all(folder);
}

// Switch Language on the title starts the title again (its menu is built in the new language),
// which closes the system menu; Switch Display Mode leaves the menu open; Reset loads the save,
// which closes it and starts the town, where Switch Language leaves the menu open.
TEST(SystemMenuPlay, CommandsArePostedAndResetReloads) {
    const auto folder = makeScratchFolder("system-menu-commands");
    std::vector<std::string> args = {"game", "play", "--project", fixturePath("game/system").string(), "--seed", "1",
                                     "--frames", "52", "--ini", (folder / "Game.ini").string()};
    const std::vector<std::string> keys = {"Menu", "Return", "Menu", "Down", "Return", "Down", "Down",
                                           "Down", "Down", "Return", "Menu", "Return"};
    for (const std::string& arg : keyArguments(keys)) args.push_back(arg);
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines events = transcriptEvents(result.out, {"posted", "close", "scene"}, false);
    const auto first = std::find(events.begin(), events.end(), "posted 302");
    ASSERT_NE(first, events.end()) << result.out;
    EXPECT_EQ(Lines(first, std::min(first + 8, events.end())),
              (Lines{"posted 302", "close system-menu", "scene Title", "posted fullscreen", "posted 301",
                     "close system-menu", "scene Town", "posted 302"}))
        << result.out;
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The camp's memo in the town: the Hermit's read memorizable messages, the trade text with its
// item names, and the memo as the player sees it (golden looked at).
TEST(SystemMenuPlay, CampMemoShowsTheReadMemorizableMessages) {
    const auto folder = makeScratchFolder("system-menu-memo");
    const std::filesystem::path project = folder / "project";
    std::filesystem::copy(fixturePath("game/system"), project, std::filesystem::copy_options::recursive);
    writeBytes(project / "Scripts" / "Game.txt", "changeScene(\"Town\");\n");
    writeBytes(project / "Scripts" / "Town.txt",
               "while (true) {\n    if (menu(\"Camp\\nWait\") == 0) SceneManager.camp();\n}\n");
    const std::string shot = (folder / "memo.png").string();
    std::vector<std::string> args = {"game", "play", "--project", project.string(), "--seed", "1", "--frames", "240",
                                     "--ini", (folder / "Game.ini").string(), "--shot", "225:" + shot};
    const std::vector<std::string> keys = {"Return", "Down", "Down", "Down", "Return", "Return", "Return"};
    for (size_t i = 0; i < keys.size(); ++i) args.insert(args.end(), {"--key", std::to_string(30 * (i + 1)) + ":" + keys[i]});
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(transcriptEvents(result.out, {"open", "entries", "memo"}, false),
                        {"open memo 20 20 600 92", "entries memo-npcs|Hermit", "entries memo-messages|Trade|Farewell",
                         "memo 6 Thanks for the Elixir! Take this Potion."}))
        << result.out;
    const DkitResult compare = runDkit({"picture", "compare", shot, fixturePath("game/golden/menus/memo.png").string(),
                                        "--tolerance", "8"});
    EXPECT_EQ(compare.status, 0) << compare.out << compare.err;
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace system_menu_play_test
