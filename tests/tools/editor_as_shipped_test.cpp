// The editor as an author meets it, on a copy of the starter project with the shipped language
// files: menus, shortcuts and buttons are used as the author would use them.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(out))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

class EditorAsShipped : public testing::Test {
protected:
    void SetUp() override { project = copyFolder(resourcesFolder() / "starter", scratch, "project"); }
    void TearDown() override { fs::remove_all(scratch); }

    std::vector<std::string> common(const std::string& language = "Languages/English.xml") const {
        return {"--project", project.string(), "--settings", (scratch / "editor.ini").string(), "--language", language};
    }
    DkitResult run(const std::vector<std::string>& steps, const std::string& language = "Languages/English.xml") {
        std::vector<std::string> args = {"editor", "run"};
        for (const std::string& word : common(language)) args.push_back(word);
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    DkitResult drive(const std::vector<std::string>& steps) {
        std::vector<std::string> args = {"editor", "drive"};
        for (const std::string& word : common()) args.push_back(word);
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    DkitResult placeEvent(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"editor", "place-event", "--project", project.string(), "--map", "B1"};
        args.insert(args.end(), options.begin(), options.end());
        return runDkit(args);
    }

    fs::path scratch = makeScratchFolder("editor-as-shipped");
    fs::path project;
};

// An untouched window does nothing: no layout follows another for ever.
TEST_F(EditorAsShipped, TheIdleWindowLaysItselfOutNoMore) {
    const DkitResult idle = run({"--select", "B1", "--idle", "40"});
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_TRUE(has(idle.out, "idle layouts 0")) << idle.out;
}

// Every command the main window carries out has an entry or a shortcut in both languages, also
// once a pop-up has opened (which takes some entries away), and no entry does nothing.
TEST_F(EditorAsShipped, EveryCommandIsReachableInBothLanguages) {
    for (const char* language : {"Languages/English.xml", "Languages/Japanese.xml"}) {
        std::vector<std::string> args = {"editor", "menu"};
        for (const std::string& word : common(language)) args.push_back(word);
        args.push_back("--reach");
        const DkitResult menu = runDkit(args);
        ASSERT_EQ(menu.status, 0) << menu.err;
        EXPECT_EQ(linesStarting(menu.out, "unreachable"), std::vector<std::string>{}) << language;
        EXPECT_EQ(linesStarting(menu.out, "inert"), std::vector<std::string>{}) << language;
        // Ctrl+N creates a project, F9 starts a test play.
        EXPECT_TRUE(has(menu.out, "ACCEL\t0x024E\t200\t0")) << language << menu.out;
        EXPECT_EQ(linesStarting(menu.out, "ACCEL\t0x0078\t17\t").size(), 1u) << language;
    }
}

// The entries a pop-up takes away keep their shortcuts: typed after a menu was opened, they
// still open their dialogs, also once the menu was built again in the other language.
TEST_F(EditorAsShipped, CreateAndTreasureBoxesOpenFromTheirShortcuts) {
    const std::vector<std::string> cases[] = {
        {"--menu", "View/Absolute Coordinate"},
        {"--menu", "View/Absolute Coordinate", "--menu", "View/Language/Japanese.xml", "--menu", "表示(V)/絶対座標"}};
    for (const std::vector<std::string>& menus : cases) {
        std::vector<std::string> steps = {"--select", "B1"};
        steps.insert(steps.end(), menus.begin(), menus.end());
        steps.insert(steps.end(), {"--key", "Ctrl+N", "--key", "Ctrl+T"});
        const DkitResult typed = run(steps);
        ASSERT_EQ(typed.status, 0) << typed.err;
        const std::vector<std::string> dialogs = linesStarting(typed.out, "dialog ");
        ASSERT_EQ(dialogs.size(), 2u) << typed.out;
        if (menus.size() == 2) {
            EXPECT_EQ(dialogs[1], "dialog TreasureBox Manager cancel");
        }
    }
}

// Help > Website says what it opens in the language of the editor, with the settings file named;
// the Database sheet's title is in that language too, as its tabs and buttons are.
TEST_F(EditorAsShipped, HelpWebsiteAndTheDatabaseSheetSpeakTheEditorsLanguage) {
    const struct {
        const char* language;
        const char* menu;
        const char* words;
        const char* sheetMenu;
        const char* sheet;
    } cases[] = {{"Languages/English.xml", "Help/Website", "None is set: the kit has no website.", "Database/Database...",
                  "dialog Database cancel"},
                 {"Languages/Japanese.xml", "ヘルプ(H)/ウェブサイト", "このキットにウェブサイトはありません。",
                  "データベース(D)/データベース...", "dialog データベース cancel"}};
    for (const auto& c : cases) {
        const DkitResult shown = run({"--menu", c.menu, "--menu", c.sheetMenu}, c.language);
        ASSERT_EQ(shown.status, 0) << shown.err;
        const std::vector<std::string> messages = linesStarting(shown.out, "message ");
        ASSERT_EQ(messages.size(), 1u) << c.language << shown.out;
        EXPECT_NE(messages[0].find(c.words), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find((scratch / "editor.ini").string()), std::string::npos) << messages[0];
        EXPECT_EQ(linesStarting(shown.out, "dialog "), std::vector<std::string>{c.sheet}) << c.language << shown.out;
    }
}

// The Japanese editor shows no English word where it once did: the event dialog's title and its
// script box's tab; after a switch of language while the editor runs, the status bar's wall kind
// and the area list's types; the message boxes' buttons and the headers of a failed save's
// message. Each case's texts come in this order, others between them.
TEST_F(EditorAsShipped, TheJapaneseEditorShowsNoEnglishWords) {
    const std::string japanese = "Languages/Japanese.xml";
    const std::string tree = (project / "Project/MapHierarchy.ini").string();
    const auto editorRun = [&](const std::string& language, std::vector<std::string> steps) {
        std::vector<std::string> args = {"editor", "run"};
        for (const std::string& word : common(language)) args.push_back(word);
        args.insert(args.end(), steps.begin(), steps.end());
        return args;
    };
    const struct {
        const char* place;
        std::vector<std::string> args;
        std::vector<std::string> shown;
    } cases[] = {
        {"event dialog",
         {"editor", "place-event", "--project", project.string(), "--language", japanese, "--map", "B1", "--kind", "1",
          "--tabs", "--cancel", "12,12"},
         {"title 作成: 12, 12 人物\n", "side-tab アウトライン\n"}},
        {"after a switch",
         editorRun("Languages/English.xml", {"--select", "B1", "--command", "layer2", "--key", "3", "--menu",
                                             "View/Language/Japanese.xml", "--dump-status", "--dump-area-pane"}),
         {"tile:3(南西側の扉)]\n", "area-row 01: (地下一階) Entrance Hall | エリア\n",
          "area-row 02: (地下一階) Hidden Room | 部屋\n"}},
        // Last: the floor and the map tree blocked here cannot be read any more.
        {"boxes",
         editorRun(japanese, {"--select", "B1", "--block", "Project/B1.map", "--block", "Project/MapHierarchy.ini",
                              "--key", "Ctrl+S", "--real-boxes"}),
         {"box すべての変更を保存しますか?\nbuttons はい いいえ\n",
          "box 保存できなかった変更があります。保存できなかったものはエディタで開いたままです:\\n保存できませんでした: " + tree +
              ": not a regular file",
          "\\n保存できなかったマップがあります。作業用のコピーは残し、プロジェクトのファイルは削除していません:\\n",
          "box すべての変更を保存して終了しますか?\nbuttons キャンセル はい いいえ\n"}},
        {"unread map tree",
         editorRun(japanese, {"--key", "Ctrl+S", "--real-boxes"}),
         {"box 読み込めませんでした: " + tree + ": Is a directory\n",
          "box " + tree + " を読み込めませんでした。今のマップ一覧で置き換えますか?\nbuttons はい いいえ\n"}},
    };
    for (const auto& c : cases) {
        const DkitResult shown = runDkit(c.args);
        ASSERT_EQ(shown.status, 0) << c.place << shown.err;
        size_t at = 0;
        for (const std::string& text : c.shown) {
            at = shown.out.find(text, at);
            ASSERT_NE(at, std::string::npos) << c.place << ": " << text << "\n" << shown.out;
        }
    }
}

// The status bar names the tile of the layer in front: at start (the event layer), on layer 2,
// and on the area layer, where it names none.
TEST_F(EditorAsShipped, TheStatusBarFollowsTheLayerInFront) {
    const DkitResult shown =
        run({"--select", "B1", "--dump-status", "--command", "layer2", "--dump-status", "--command", "areaLayer",
             "--dump-status"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(linesStarting(shown.out, "status "),
              (std::vector<std::string>{"status [x:-001 y:-001 size(16, 16) tile:0(通路)]",
                                        "status [x:-001 y:-001 size(16, 16) tile:0(None)]",
                                        "status [x:-001 y:-001 size(16, 16) tile:0]"}))
        << shown.out;
}

// After a switch of language the window's title names the floor that is open, not one opened
// before it.
TEST_F(EditorAsShipped, TheTitleNamesTheOpenFloorAfterASwitchOfLanguage) {
    const DkitResult switched = run({"--select", "B2", "--select", "B1", "--menu", "View/Language/Japanese.xml"});
    ASSERT_EQ(switched.status, 0) << switched.err;
    EXPECT_EQ(linesStarting(switched.out, "title ").back(), "title B1 - editor") << switched.out;
}

// Shift the Map moves the floor (and its events) the way its entry says; the command's
// arguments 0 to 3 shift up, down, right and left.
TEST_F(EditorAsShipped, ShiftTheMapGoesTheWayItsEntrySays) {
    const struct {
        const char* language;
        const char* step;
        const char* entry;
        int x, y;  // where the sign at (5, 13) goes
    } cases[] = {{"Languages/English.xml", "--menu", "Edit/Shift the Map/Up", 5, 12},
                 {"Languages/English.xml", "--menu", "Edit/Shift the Map/Down", 5, 14},
                 {"Languages/English.xml", "--menu", "Edit/Shift the Map/Left", 4, 13},
                 {"Languages/English.xml", "--menu", "Edit/Shift the Map/Right", 6, 13},
                 {"Languages/Japanese.xml", "--menu", "編集(E)/マップをずらす/左へ", 4, 13},
                 {"Languages/English.xml", "--command", "shift:2", 6, 13},
                 {"Languages/English.xml", "--command", "shift:3", 4, 13}};
    const fs::path companion = project / "Project/B1.xml";
    const std::string original = readBytes(companion);
    for (const auto& c : cases) {
        writeBytes(companion, original);
        fs::copy_file(resourcesFolder() / "starter/Project/B1.map", project / "Project/B1.map",
                      fs::copy_options::overwrite_existing);
        const DkitResult shifted =
            run({"--select", "B1", c.step, c.entry, "--command", "save", "--answer", "yes"}, c.language);
        ASSERT_EQ(shifted.status, 0) << shifted.err;
        EXPECT_TRUE(linesStarting(shifted.out, "message").empty()) << c.entry << "\n" << shifted.out;
        const std::string saved = asciiOfUtf16(readBytes(companion));
        // The events in file order: Stairs Up, Sign, ...
        EXPECT_EQ(attributeOf(saved, "Event", 1, "name"), "Sign");
        EXPECT_EQ(attributeOf(saved, "Event", 1, "x"), std::to_string(c.x)) << c.entry;
        EXPECT_EQ(attributeOf(saved, "Event", 1, "y"), std::to_string(c.y)) << c.entry;
    }
}

// Ctrl+S with floors open that nobody edited writes none of their files, nor the map tree's
// (whose root line is not in the form the editor writes it): each keeps its bytes and its time,
// as every file nobody changed does. A tree the author changed is saved.
TEST_F(EditorAsShipped, SavingFloorsNobodyEditedRewritesNone) {
    const std::vector<std::string> names = {"B1.map", "B1.xml", "B2.map", "B2.xml", "MapHierarchy.ini"};
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const std::string& name : names) fs::last_write_time(project / "Project" / name, earlier);
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(readBytes(project / "Project" / name));
    const DkitResult saved = run({"--select", "B2", "--select", "B1", "--key", "Ctrl+S", "--answer", "yes"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(linesStarting(saved.out, "message").empty()) << saved.out;
    for (size_t i = 0; i < names.size(); ++i) {
        const fs::path file = project / "Project" / names[i];
        EXPECT_EQ(readBytes(file), before[i]) << names[i];
        EXPECT_EQ(fs::last_write_time(file), earlier) << names[i] << " was written again";
    }
    const DkitResult changed = run({"--select", "B2", "--key", "Ctrl+S", "--answer", "yes"});
    ASSERT_EQ(changed.status, 0) << changed.err;
    const std::string tree = readBytes(project / "Project/MapHierarchy.ini");
    EXPECT_NE(tree.find("\r\n0 4098 B2\r\n"), std::string::npos) << tree;
}

// Test Play from the shipped menu hands the game program the edited floor's working copy (with
// its companion file) as its one argument.
TEST_F(EditorAsShipped, TestPlayFromTheMenuHandsTheGameTheEditedFloor) {
    const fs::path received = scratch / "received";
    const fs::path game = scratch / "game";
    writeBytes(game, "#!/bin/sh\nmkdir -p \"" + received.string() + "\" && cp \"$1\" \"${1%.map}.xml\" \"" +
                         received.string() + "/\"\n");
    fs::permissions(game, fs::perms::owner_all);
    const DkitResult played = run({"--select", "B2", "--menu", "File/Test Play", "--game", game.string(), "--start"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(has(played.out, "start " + game.string())) << played.out;
    EXPECT_EQ(readBytes(received / "B2.map"), readBytes(project / "Project/B2.map")) << played.out;
    EXPECT_TRUE(fs::exists(received / "B2.xml")) << played.out;
}

// The game started for a test play of a project nobody has played yet (no save, so no party)
// forms a party of the free characters and shows the edited floor, not the title, standing on
// its first cell inside a room (B2's (0, 0) lies outside the rooms, in the dark); with no
// character at all it tells the author why the title stays.
TEST_F(EditorAsShipped, ATestPlayWithoutAPartyFormsOneOnTheEditedFloor) {
    const std::string map = (project / "Project/B2.map").string();
    // The save goes where the editor's test play puts it, not into the project.
    const fs::path save = scratch / "test-play.sav";
    const DkitResult formed = runDkit(
        {"game", "play", "--project", project.string(), "--map", map, "--save", save.string(), "--frames", "4"});
    ASSERT_EQ(formed.status, 0) << formed.err;
    EXPECT_TRUE(inOrder(transcriptEvents(formed.out, {"log", "scene", "position", "box"}, false),
                        {"log INFO: test play party formed of 6", "scene Maze", "position B2.map 1 1 N"}))
        << formed.out;
    EXPECT_TRUE(transcriptEvents(formed.out, {"box", "error"}, false).empty()) << formed.out;
    EXPECT_TRUE(fs::is_regular_file(save));
    EXPECT_FALSE(fs::exists(project / "Data/Save.xml"));

    // The play saved its party: without the save and without characters there is none.
    fs::remove(project / "Data/Save.xml");
    writeBytes(project / "Data/CharacterList.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CharacterList/>\n");
    const DkitResult alone = runDkit({"game", "play", "--project", project.string(), "--map", map, "--frames", "4"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const std::vector<std::string> events = transcriptEvents(alone.out, {"scene", "box"}, false);
    // The starter plays in its first language, Japanese.
    EXPECT_TRUE(inOrder(events, {"box テストプレイにはパーティが必要ですが、パーティを組めるキャラクターがいません。"
                                 "データベースの「キャラクター」ページでキャラクターを追加してください。"}))
        << alone.out;
    EXPECT_EQ(std::count(events.begin(), events.end(), "scene Maze"), 0) << alone.out;
}

// A test play plays the working copy of the edited floor from outside the project, and the
// automap (the maze's M key, once the camp the play opens in is closed) lists that floor by its
// display name as a game started on the project's own floor does (its list was empty: the
// copy's path is no map of the project's map tree).
TEST_F(EditorAsShipped, ATestPlaysAutomapListsThePlayedFloor) {
    const fs::path editing = scratch / "editing";
    fs::create_directories(editing);
    for (const char* file : {"B1.map", "B1.xml"}) fs::copy_file(project / "Project" / file, editing / file);
    const std::string copy = (editing / "B1.map").string();
    const DkitResult played = runDkit({"game", "play", "--project", project.string(), "--map", copy, "--save",
                                       (editing / "test-play.sav").string(), "--frames", "60", "--key", "10:X",
                                       "--key", "30:M"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(inOrder(transcriptEvents(played.out, {"position", "open", "rows"}, false),
                        {"position " + copy + " 1 1 N", "open MapHistoryPane", "rows 古い地下道"}))
        << played.out;
}

// The script box's buttons in the event dialog: Run checks the script, Menu offers its entries.
TEST_F(EditorAsShipped, TheEventDialogsScriptButtonsWork) {
    const DkitResult broken = placeEvent({"--kind", "1", "--script", "var a = ;", "--press", "run", "--press", "menu",
                                          "--cancel", "10,10"});
    ASSERT_EQ(broken.status, 0) << broken.err;
    const std::vector<std::string> output = linesStarting(broken.out, "output ");
    ASSERT_EQ(output.size(), 1u) << broken.out;
    EXPECT_EQ(output[0].rfind("output Error: E", 0), 0u) << output[0];
    EXPECT_FALSE(linesStarting(broken.out, "popup ").empty()) << broken.out;

    const DkitResult sound = placeEvent({"--kind", "1", "--script", "var a = 1;", "--press", "run", "--cancel", "10,10"});
    EXPECT_EQ(linesStarting(sound.out, "output Make End !! (Elapsed time ").size(), 1u) << sound.out;
}

// A chest's event dialog reaches the treasure boxes: the manager through "...", and the box
// chosen is the one the chest holds: the row picked in the chest's list, or the new box made
// with the manager's New and OK.
TEST_F(EditorAsShipped, AChestChoosesItsTreasureBox) {
    const struct {
        std::vector<std::string> options;
        const char* dialogLine;
        const char* cell;
        const char* box;
    } cases[] = {{{"--open-boxes", "--box", "1"}, "dialog TreasureBox Manager cancel", "10,10", "1"},
                 {{"--new-box"}, "dialog TreasureBox Manager new ok", "11,10", "2"}};
    for (const auto& c : cases) {
        std::vector<std::string> options = {"--kind", "2"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        options.insert(options.end(), {"--save", c.cell});
        const DkitResult chest = placeEvent(options);
        ASSERT_EQ(chest.status, 0) << chest.err;
        EXPECT_TRUE(has(chest.out, c.dialogLine)) << chest.out;
        EXPECT_FALSE(linesStarting(chest.out, "box " + std::string(c.box) + " ").empty()) << chest.out;
        const std::string saved = asciiOfUtf16(readBytes(project / "Project/B1.xml"));
        const std::string cell = std::string(c.cell);
        const size_t at = saved.find("x=\"" + cell.substr(0, cell.find(',')) + "\" y=\"" + cell.substr(cell.find(',') + 1) + "\"");
        ASSERT_NE(at, std::string::npos) << "the chest was not saved";
        const std::string element = saved.substr(at, saved.find('>', at) - at);
        EXPECT_NE(element.find("treasureboxID=\"" + std::string(c.box) + "\""), std::string::npos) << element;
    }
}

// The TreasureBox Manager's list says what each box gives when opened: the starter's box 000
// holds the bronze key beside its 50 gold, box 001 the herb.
TEST_F(EditorAsShipped, TheTreasureBoxListSaysWhatEachBoxGives) {
    std::vector<std::string> args = {"editor", "dialog"};
    for (const std::string& word : common()) args.push_back(word);
    args.insert(args.end(), {"treasure-boxes", "print:list", "cancel"});
    const DkitResult boxes = runDkit(args);
    ASSERT_EQ(boxes.status, 0) << boxes.err;
    EXPECT_EQ(linesStarting(boxes.out, "row list "),
              (std::vector<std::string>{"row list 0 000: 古い宝箱\\tGold\\t青銅の鍵, 50 Gold\\tfalse",
                                        "row list 1 001: 湿った宝箱\\tGold\\t傷薬\\tfalse"}))
        << boxes.out;
}

// The script and formula databases: Run checks the record's script; an error line of the
// global script opens that file beside the record's script, which stays the record's (OK
// stores it, not the file's text); Ctrl+S saves the opened file; the font size is the one the
// settings remember.
// A character made with Change Maximum is saved as its page showed it: maximum HP 1, age 1,
// the abilities at 3, and alive; also when the author only selected it.
TEST_F(EditorAsShipped, ANewCharacterIsSavedAsItsPageShowsIt) {
    const struct {
        const char* name;
        std::vector<std::string> edit;
    } cases[] = {{"named", {"--set", "nameField=Tess"}}, {"untouched", {}}};
    for (const auto& c : cases) {
        project = copyFolder(resourcesFolder() / "starter", scratch, std::string("project-") + c.name);
        std::vector<std::string> steps = {"--open", "database:Chars", "--answer", "7", "--click", "maximumButton",
                                          "--select", "6"};
        steps.insert(steps.end(), c.edit.begin(), c.edit.end());
        steps.push_back("--ok");
        const DkitResult chars = drive(steps);
        ASSERT_EQ(chars.status, 0) << c.name << chars.err << chars.out;
        const std::string list = asciiOfUtf16(readBytes(project / "Data/CharacterList.xml"));
        EXPECT_EQ(attributeOf(list, "Character", 6, "name"), c.edit.empty() ? "" : "Tess") << c.name << list;
        for (const auto& [name, value] : {std::pair{"maxHP", "1"}, {"HP", "1"}, {"age", "1"}, {"level", "1"},
                                          {"ability", "3,3,3,3,3,3"}}) {
            EXPECT_EQ(attributeOf(list, "Character", 6, name), value) << c.name << " " << name << list;
        }
        const std::string status = attributeOf(list, "Character", 6, "status");
        EXPECT_TRUE(status.empty() || status == "0") << c.name << " " << status;
    }
}

// Browsing the Database sheet is no edit: selecting rows on any tab (a named record, then a free
// one at the end of the list, then the first) leaves Apply off; typing into the shown record's
// name turns it on.
TEST_F(EditorAsShipped, SelectingRowsLeavesApplyAsItWas) {
    const struct {
        const char* tab;
        const char* freeRow;
    } cases[] = {{"Chars", "5"},        {"Skills", "254"},     {"Items", "254"},   {"Classes", "15"},
                 {"Races", "63"},       {"Enemies", "254"},    {"Action", "254"},  {"States", "15"},
                 {"Attributes", "15"},  {"EnemyTables", "63"}, {"ItemTables", "63"}};
    for (const auto& c : cases) {
        const DkitResult run = drive({"--open", std::string("database:") + c.tab, "--select", "1", "--select", c.freeRow,
                                      "--select", "0", "--select", "1", "--dump", "--set", "nameField=Zed", "--dump",
                                      "--cancel"});
        ASSERT_EQ(run.status, 0) << c.tab << run.err << run.out;
        EXPECT_EQ(linesStarting(run.out, "sheet apply"), (std::vector<std::string>{"sheet apply off", "sheet apply on"}))
            << c.tab;
    }
}

// Resizing B1 in its properties dialog (16 x 16 to 20 x 18) keeps every wall with its cells:
// the Entrance Hall along the old bottom edge stays closed towards the new rows in the saved
// file, as the game reads it (its overhead picture shows the old cells as before), and the new
// bottom edge is closed where the old one was. The status bar names the new size at once.
TEST_F(EditorAsShipped, AResizedFloorKeepsItsWallsWithItsCells) {
    const fs::path before = scratch / "before.png";
    const fs::path after = scratch / "after.png";
    const auto exportFloor = [&](const fs::path& picture) {
        return runDkit({"floor", "export", "--project", project.string(), "Project/B1.map", picture.string()});
    };
    ASSERT_EQ(exportFloor(before).status, 0);
    const DkitResult resized = run({"--select", "B1", "--map-set", "width=20", "--map-set", "height=18", "--tree",
                                    "edit", "--dump-status", "--command", "203", "--answer", "yes"});
    ASSERT_EQ(resized.status, 0) << resized.err;
    const std::vector<std::string> status = linesStarting(resized.out, "status ");
    ASSERT_EQ(status.size(), 1u) << resized.out;
    EXPECT_NE(status[0].find("size(20, 18)"), std::string::npos) << status[0];
    ASSERT_EQ(exportFloor(after).status, 0);

    // The old cells (16-pixel cells from (16, 16)) look as before, up to their bottom and right
    // seams (drawn there as the sides of the new cells beyond, which the cells below check).
    const QImage old(QString::fromStdString(before.string()));
    const QImage resizedPicture(QString::fromStdString(after.string()));
    ASSERT_FALSE(old.isNull());
    ASSERT_EQ(resizedPicture.size(), QSize(20 * 16 + 32, 18 * 16 + 32));
    const QRect oldCells(16, 16, 16 * 16 - 4, 16 * 16 - 4);
    EXPECT_EQ(old.copy(oldCells), resizedPicture.copy(oldCells));

    // The file as the floor is read: the hall's bottom (columns 5-9) is a wall from both sides,
    // and so is the new bottom edge there.
    const DkitResult cells = runDkit({"editor", "floor", "--project", project.string(), "--open", "B1", "--step",
                                      "cells 5,15,5,3"});
    ASSERT_EQ(cells.status, 0) << cells.err;
    for (int x = 5; x <= 9; ++x) {
        for (const auto& [row, north, south] : {std::tuple{15, -1, 1}, {16, 1, 0}, {17, 0, 1}}) {
            const std::string prefix = "cell " + std::to_string(x) + " " + std::to_string(row) + " ";
            const std::vector<std::string> found = linesStarting(cells.out, prefix);
            ASSERT_EQ(found.size(), 1u) << prefix << cells.out;
            std::istringstream fields(found[0].substr(prefix.size()));
            int n = 0, e = 0, s = 0;
            fields >> n >> e >> s;
            if (north >= 0) EXPECT_EQ(n, north) << found[0];
            EXPECT_EQ(s, south) << found[0];
        }
    }
}

// A smaller size in the properties dialog leaves out the cells beyond it, and the file keeps
// only the cells within: Ctrl+Z takes the size back with those cells, so the saved floor is the
// floor as it was. The new size could not be undone (Ctrl+Z undid the stroke before it).
TEST_F(EditorAsShipped, UndoTakesANewFloorSizeBack) {
    const fs::path map = project / "Project/B1.map";
    const std::string before = readBytes(map);
    const DkitResult undone = run({"--select", "B1", "--map-set", "width=8", "--map-set", "height=6", "--tree", "edit",
                                   "--command", "undo", "--dump-status", "--command", "203", "--answer", "yes"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    const std::vector<std::string> status = linesStarting(undone.out, "status ");
    ASSERT_EQ(status.size(), 1u) << undone.out;
    EXPECT_NE(status[0].find("size(16, 16)"), std::string::npos) << status[0];
    EXPECT_EQ(readBytes(map), before);
}

TEST_F(EditorAsShipped, TheScriptDatabasesKeepTheirRecordsOwnScript) {
    // The third formula uses a and b, which the formula dialog's header declares (the first one's
    // pc is no variable there).
    const DkitResult formula = drive({"--open", "formulas:2", "--click", "formulaEditor.run", "--cancel"});
    ASSERT_EQ(formula.status, 0) << formula.err;
    EXPECT_EQ(linesStarting(formula.out, "output Make End !! (Elapsed time ").size(), 1u) << formula.out;

    writeBytes(scratch / "editor.ini", "[IDE]\r\nFontSize=20\r\n");
    const std::string global = readBytes(project / "Scripts/Global.txt");
    writeBytes(project / "Scripts/Global.txt", "var broken = ;\n" + global);
    const DkitResult scripts = drive({"--open", "scripts:0", "--click", "scriptEditor.font", "--click",
                                      "scriptEditor.run", "--click", "scriptEditor.error", "--click",
                                      "scriptEditor.ctrl-s", "--ok"});
    ASSERT_EQ(scripts.status, 0) << scripts.err;
    EXPECT_TRUE(has(scripts.out, "font 20 20")) << scripts.out;
    const std::vector<std::string> output = linesStarting(scripts.out, "output ");
    ASSERT_EQ(output.size(), 2u) << scripts.out;
    EXPECT_NE(output[0].find("Scripts/Global.txt\"(1)"), std::string::npos) << output[0];
    EXPECT_TRUE(has(scripts.out, "current Global.txt")) << scripts.out;
    EXPECT_EQ(output[1].rfind("output save ", 0), 0u) << output[1];
    EXPECT_NE(output[1].find("Global.txt OK."), std::string::npos) << output[1];
    // The list is written as UTF-16.
    const std::string scriptList = asciiOfUtf16(readBytes(project / "Data/Scripts.xml"));
    EXPECT_NE(scriptList.find("<![CDATA[playSound(\"spell\");]]>"), std::string::npos) << scriptList;
}

}  // namespace
