// The editor program on a real X display with a window manager, driven by the keys and clicks
// the X server delivers (with the text X11 gives each key): what an offscreen window cannot
// show: dialogs mapped by the window manager, Delete's DEL text, the dialog keys, the keyboard
// going where the pointer points.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf.h"
#include "run_dkit.h"
#include "starter_support.h"
#include "support/x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

constexpr const char* kMainTitle = "B1 - editor";
// Generous: the sanitized editor shares two cores with the other tests.
constexpr int kStartMs = 90000;
constexpr int kDialogMs = 20000;
// The title of the editor's message boxes.
constexpr const char* kQuestionTitle = "Quarnix";

class EditorOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11::Session::shared()) << x11::Session::missing();
        project = copyFolder(resourcesFolder() / "starter", scratch, "project");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const std::string bin = std::getenv("KIT_BIN_DIR") ? std::getenv("KIT_BIN_DIR") : "build/bin";
        editor = std::make_unique<x11::Program>(
            std::vector<std::string>{bin + "/editor", "--settings", (scratch / "editor.ini").string(), project.string()},
            std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime.string()}});
        ASSERT_TRUE(x11::waitUntil([this] { return !editor->windows(kMainTitle).empty() || !editor->running(); },
                                   kStartMs))
            << "the main window did not show\n" << editor->err();
        ASSERT_TRUE(editor->running()) << editor->err();
        main = editor->windows(kMainTitle).front();
    }
    void TearDown() override {
        if (editor) editor->stop();
        fs::remove_all(scratch);
    }

    // The editor's windows with their titles and map states, for failure messages.
    std::string windowReport() const {
        std::string report;
        const std::string ids = x11::tool({"xdotool", "search", "--pid", std::to_string(editor->id()), "--name", "."});
        for (const std::string& id : textLines(ids)) {
            if (!id.empty()) report += id + " [" + x11::windowName(id) + "] " + x11::mapState(id) + "\n";
        }
        return report;
    }

    // Waits for the visible window titled `title` (or whose title starts with it, with `prefix`);
    // its id, or empty (the report says what the editor shows instead, an unmapped dialog among
    // them).
    std::string waitForWindow(const std::string& title, bool prefix = false) {
        std::string found;
        x11::waitUntil(
            [&] {
                const std::vector<std::string> ids = editor->windows(title);
                for (const std::string& id : ids) {
                    const std::string name = x11::windowName(id);
                    if (prefix ? name.starts_with(title) : name == title) found = id;
                }
                return !found.empty();
            },
            kDialogMs);
        return found;
    }
    bool waitGone(const std::string& window) {
        return x11::waitUntil([&] { return x11::mapState(window) != "IsViewable"; }, kDialogMs);
    }
    void click(const std::string& window, int x, int y) {
        x11::tool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The client size of a window.
    std::pair<int, int> sizeOf(const std::string& window) {
        const std::string info = x11::tool({"xwininfo", "-id", window});
        const auto number = [&info](const char* label) {
            const size_t at = info.find(label);
            return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
        };
        return {number("Width: "), number("Height: ")};
    }
    // The OK button of a dialog with the standard buttons (bottom right: Apply, Cancel, OK).
    void clickOk(const std::string& dialog) {
        const auto [width, height] = sizeOf(dialog);
        click(dialog, width - 247, height - 19);
    }
    // The Cancel button of a dialog with the standard buttons, with or without Apply.
    void clickCancel(const std::string& dialog, bool withApply) {
        const auto [width, height] = sizeOf(dialog);
        click(dialog, width - (withApply ? 152 : 57), height - 19);
    }

    // The close box or Escape on a dialog holding edits: the question whether to discard them
    // shows, and No (Escape on the question) keeps the dialog as it is.
    void expectTheQuestionKeeps(const std::string& dialog, bool closeBox) {
        if (closeBox) x11::pressCloseBox(dialog);
        else x11::keys({"Escape"});
        const std::string question = waitForWindow(kQuestionTitle);
        ASSERT_FALSE(question.empty()) << (closeBox ? "the close box" : "Escape") << " dropped the edits unasked\n"
                                       << windowReport();
        x11::keys({"Escape"});
        ASSERT_TRUE(waitGone(question)) << windowReport();
        EXPECT_EQ(x11::mapState(dialog), "IsViewable");
    }

    // A dialog opened and closed after the keys typed before: the editor has handled them. A
    // signal does not wait for the keys still queued, and the editor could end before the edit
    // they make.
    void waitForKeysHandled() {
        x11::keys({"ctrl+t"});
        const std::string boxes = waitForWindow("TreasureBox Manager");
        ASSERT_FALSE(boxes.empty()) << windowReport();
        x11::keys({"Escape"});
        ASSERT_TRUE(waitGone(boxes)) << windowReport();
    }

    // SIGTERM, and the one temporary folder the editor kept for the next start's recovery.
    void endWithSigterm(fs::path& kept) {
        ASSERT_EQ(::kill(editor->id(), SIGTERM), 0);
        ASSERT_NE(editor->wait(kDialogMs), -1) << "SIGTERM did not end the editor";
        std::vector<fs::path> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(runtime))
            if (entry.is_directory()) folders.push_back(entry.path());
        ASSERT_EQ(folders.size(), 1u) << "no temporary folder was kept for recovery";
        kept = folders.front();
    }

    // Ctrl+S and its question answered with Enter (its default, Yes): every edit reaches the
    // project.
    void saveAll() {
        x11::keys({"ctrl+s"});
        const std::string question = waitForWindow(kQuestionTitle);
        ASSERT_FALSE(question.empty()) << windowReport();
        x11::keys({"Return"});
        ASSERT_TRUE(waitGone(question)) << windowReport();
    }
    // A UTF-16 file with its byte-order mark as UTF-8.
    static std::string storedText(const fs::path& file) {
        const std::string bytes = readBytes(file);
        if (bytes.size() < 2) return {};
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        std::memcpy(units.data(), bytes.data() + 2, units.size() * 2);
        return platform::utf16ToUtf8(units);
    }
    // The project's file as text (UTF-16 files read as their ASCII characters), once it holds
    // `wanted` or not (as `present` says), waiting for the save to reach it.
    std::string waitForFile(const fs::path& file, const std::string& wanted, bool present) {
        std::string text;
        x11::waitUntil(
            [&] {
                text = asciiOfUtf16(readBytes(file));
                return (text.find(wanted) != std::string::npos) == present;
            },
            kDialogMs);
        return text;
    }
    // The centre of a floor cell in the main window's client area (the starter's window, cells
    // of 16 pixels at its first zoom).
    void pointAtCell(int column, int row) {
        x11::tool({"xdotool", "mousemove", "--window", main, std::to_string(52 + 16 * column),
                   std::to_string(70 + 16 * row)});
    }

    fs::path scratch = makeScratchFolder("editor-on-display");
    // The editor's runtime folder: its lock and its temporary folder.
    fs::path runtime = scratch / "runtime";
    fs::path project;
    std::unique_ptr<x11::Program> editor;
    std::string main;
};

// Delete takes the character after the caret, in a text field and in the script editor, and
// leaves no DEL (X11 gives the key the text 0x7F) in what OK stores.
TEST_F(EditorOnDisplay, DeleteDeletesAndStoresNoControlCharacter) {
    x11::keys({"alt+d", "s"}, 150);
    const std::string dialog = waitForWindow("ScriptDatabase");
    ASSERT_FALSE(dialog.empty()) << windowReport();
    // The name field has the focus: its first character goes.
    x11::keys({"Home", "Delete"});
    // The script: its first character goes.
    click(dialog, 400, 300);
    x11::keys({"ctrl+Home", "Delete"});
    clickOk(dialog);
    ASSERT_TRUE(waitGone(dialog)) << windowReport();
    const std::string stored = storedText(project / "Data/Scripts.xml");
    EXPECT_EQ(stored.find('\x7f'), std::string::npos) << stored;
    EXPECT_NE(stored.find("name=\"\xE3\x83\xB3\xE3\x82\xBF\xE3\x83\xB3\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("<![CDATA[laySound(\"spell\");]]>"), std::string::npos) << stored;
}

// Each modal dialog opens mapped every time under the window manager (a dialog shown, hidden by
// new window flags and shown again at once could stay unmapped, the editor frozen behind it), and
// the dialog keys reach it: Escape cancels, Enter presses OK (also on a check box, which Space
// ticks). Opened through the menus and keys.
TEST_F(EditorOnDisplay, ModalDialogsShowEveryTimeAndTakeTheDialogKeys) {
    // About one open in seven stayed unmapped: twenty opens of the dialogs it was seen with catch
    // it all but always.
    constexpr int kRounds = 5;
    const struct {
        const char* title;
        std::vector<std::string> keys;
        int rounds;
        // Every other round ends with Enter (OK) in place of Escape.
        bool enterToo;
    } openings[] = {
        {"Create a project", {"ctrl+n"}, kRounds, false},
        {"Resource Manager", {"alt+d", "r"}, kRounds, true},
        {"NPC Database", {"alt+d", "n"}, kRounds, true},
        {"TreasureBox Manager", {"ctrl+t"}, 1, false},
        {"ScriptDatabase", {"alt+d", "s"}, 1, false},
    };
    // OK on a dialog nobody edited writes nothing: the files keep their bytes and time.
    const fs::path unchanged[] = {project / "Data/ResourceManager.xml", project / "Data/NPCs.xml"};
    std::vector<std::pair<std::string, fs::file_time_type>> before;
    for (const fs::path& file : unchanged) before.emplace_back(readBytes(file), fs::last_write_time(file));
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& opening : openings) {
            if (round >= opening.rounds) continue;
            x11::keys(opening.keys, 150);
            const std::string dialog = waitForWindow(opening.title);
            ASSERT_FALSE(dialog.empty()) << opening.title << ", open " << round + 1 << ": not shown\n" << windowReport();
            const bool enter = opening.enterToo && round % 2;
            x11::keys({enter ? "Return" : "Escape"});
            ASSERT_TRUE(waitGone(dialog)) << opening.title << ": " << (enter ? "Enter" : "Escape") << " did not close it\n"
                                          << windowReport();
        }
    }
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(readBytes(unchanged[i]), before[i].first) << unchanged[i];
        EXPECT_EQ(fs::last_write_time(unchanged[i]), before[i].second) << unchanged[i] << " was written again";
    }

    // Enter on a focused check box presses the default button and leaves the box alone; Space
    // ticks it. TreasureBox Manager: Gold, Tab (to "Is Open"), Enter is OK: the box is saved
    // closed; then Gold, Tab, Space, Enter: saved open.
    for (const bool space : {false, true}) {
        x11::keys({"ctrl+t"});
        const std::string boxes = waitForWindow("TreasureBox Manager");
        ASSERT_FALSE(boxes.empty()) << windowReport();
        click(boxes, 100, 125);  // the Gold field
        x11::keys(space ? std::vector<std::string>{"Tab", "space", "Return"} : std::vector<std::string>{"Tab", "Return"});
        ASSERT_TRUE(waitGone(boxes)) << "Enter on \"Is Open\" did not press OK\n" << windowReport();
        const std::string list = waitForFile(project / "Data/TreasureBoxList.xml", "open=\"1\"", space);
        EXPECT_EQ(list.find("open=\"1\"") != std::string::npos, space) << list;
    }

    // Change Maximum over the Message Table (Database > Message Table, the second "M"): Enter is
    // its OK and Escape its Cancel; Escape then cancels the Message Table.
    x11::keys({"alt+d", "m", "m", "Return"}, 150);
    const std::string messages = waitForWindow("MessageTable");
    ASSERT_FALSE(messages.empty()) << windowReport();
    for (int round = 0; round < kRounds; ++round) {
        click(messages, 60, sizeOf(messages).second - 14);
        const std::string maximum = waitForWindow("Change Maximum");
        ASSERT_FALSE(maximum.empty()) << "Change Maximum, open " << round + 1 << ": not shown\n" << windowReport();
        x11::keys({round % 2 ? "Escape" : "Return"});
        ASSERT_TRUE(waitGone(maximum)) << (round % 2 ? "Escape" : "Enter") << " did not close it\n" << windowReport();
    }
    x11::keys({"Escape"});
    ASSERT_TRUE(waitGone(messages)) << windowReport();

    // Enter in Create a Project's name field is its OK: the project is made, and the question
    // whether to open it (No) answers Escape.
    x11::keys({"ctrl+n"});
    const std::string create = waitForWindow("Create a project");
    ASSERT_FALSE(create.empty()) << windowReport();
    x11::tool({"xdotool", "type", "--delay", "30", "Second"});
    x11::keys({"Return"});
    ASSERT_TRUE(waitGone(create)) << "Enter did not press OK\n" << windowReport();
    EXPECT_TRUE(fs::is_directory(project.parent_path() / "Second" / "Data")) << windowReport();
    const std::string question = waitForWindow(kQuestionTitle);
    ASSERT_FALSE(question.empty()) << windowReport();
    x11::keys({"Escape"});
    EXPECT_TRUE(waitGone(question)) << windowReport();
    EXPECT_TRUE(editor->running());
}

// The floor keeps what the author drew. With the Event fly-out open (it has the keyboard), the
// map keys act on the event under the pointer: Delete removes the Miner, Ctrl+Z puts it back.
// Map tree > B1 > Edit..., W x H 16 x 16 to 20 x 18, Enter (OK), Ctrl+S: the Entrance Hall along
// the old bottom edge keeps its bottom wall towards the new rows, and the new bottom edge is
// closed where the old one was, in the saved file as the floor is read.
TEST_F(EditorOnDisplay, TheFloorKeepsWhatTheAuthorDrew) {
    click(main, 626, 161);  // the "Event" fly-out
    const fs::path companion = project / "Project/B1.xml";
    ASSERT_NE(asciiOfUtf16(readBytes(companion)).find("name=\"Miner\""), std::string::npos);
    pointAtCell(2, 8);  // the Miner
    x11::keys({"Delete"});
    saveAll();
    EXPECT_EQ(waitForFile(companion, "name=\"Miner\"", false).find("name=\"Miner\""), std::string::npos)
        << "Delete did not act on the event under the pointer";
    x11::keys({"ctrl+z"});
    saveAll();
    EXPECT_NE(waitForFile(companion, "name=\"Miner\"", true).find("name=\"Miner\""), std::string::npos)
        << "Ctrl+Z did not put the event back";
    EXPECT_NE(asciiOfUtf16(readBytes(companion)).find("name=\"Chest\""), std::string::npos);

    click(main, 626, 81);  // the "Map" fly-out
    // B1's context menu (a window of its own), then its first entry, Edit...
    const size_t shown = editor->windows().size();
    x11::tool({"xdotool", "mousemove", "--window", main, "481", "105", "click", "3"});
    ASSERT_TRUE(x11::waitUntil([&] { return editor->windows().size() > shown; }, kDialogMs)) << windowReport();
    x11::keys({"Down", "Return"});
    const std::string dialog = waitForWindow("Edit");
    ASSERT_FALSE(dialog.empty()) << windowReport();
    click(dialog, 112, 81);  // W
    x11::keys({"ctrl+a"});
    x11::tool({"xdotool", "type", "--delay", "30", "20"});
    click(dialog, 148, 81);  // H
    x11::keys({"ctrl+a"});
    x11::tool({"xdotool", "type", "--delay", "30", "18"});
    x11::keys({"Return"});
    ASSERT_TRUE(waitGone(dialog)) << windowReport();
    saveAll();
    const fs::path map = project / "Project/B1.map";
    ASSERT_TRUE(x11::waitUntil([&] { return readBytes(map).size() == 4 + 5 * 20 * 18; }, kDialogMs));
    const DkitResult cells =
        runDkit({"editor", "floor", "--project", project.string(), "--open", "B1", "--step", "cells 5,15,5,3"});
    ASSERT_EQ(cells.status, 0) << cells.err;
    // Columns 5-9: row 15's bottom, row 16's top and row 17's bottom are walls.
    for (int x = 5; x <= 9; ++x) {
        for (const auto& [row, side] : {std::pair{15, 2}, {16, 0}, {17, 2}}) {
            const std::string prefix = "cell " + std::to_string(x) + " " + std::to_string(row) + " ";
            const size_t at = cells.out.find(prefix);
            ASSERT_NE(at, std::string::npos) << prefix << cells.out;
            std::istringstream fields(cells.out.substr(at + prefix.size()));
            int sides[4] = {};
            fields >> sides[0] >> sides[1] >> sides[2] >> sides[3];
            EXPECT_EQ(sides[side], 1) << prefix << "side " << side;
        }
    }
}

// SIGTERM (a logout, `kill`) cannot ask about the edits: the editor ends, and the floors the author
// edited stay in its temporary folder, where the next start offers them for recovery; floors
// opened but not edited are not kept, and the project is not written. Its handler removed the
// folder, working copies and all, and the open floor's edits were never written.
TEST_F(EditorOnDisplay, SigtermKeepsTheEditedFloorsForTheNextStart) {
    click(main, 626, 81);  // the "Map" fly-out: B2, then B1 again (each leaves a working copy)
    for (const auto& [y, name] : {std::pair{122, "B2 - editor"}, {105, kMainTitle}}) {
        click(main, 481, y);
        const std::string title = name;
        ASSERT_TRUE(x11::waitUntil([&] { return x11::windowName(main) == title; }, kDialogMs)) << windowReport();
    }
    click(main, 626, 161);  // the "Event" fly-out
    pointAtCell(2, 8);      // the Miner
    x11::keys({"Delete"});
    ASSERT_NO_FATAL_FAILURE(waitForKeysHandled());

    fs::path folder;
    ASSERT_NO_FATAL_FAILURE(endWithSigterm(folder));
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"B1.map", "B1.xml", "owner.ini"}));
    EXPECT_EQ(asciiOfUtf16(readBytes(folder / "B1.xml")).find("name=\"Miner\""), std::string::npos);
    EXPECT_NE(asciiOfUtf16(readBytes(project / "Project/B1.xml")).find("name=\"Miner\""), std::string::npos);
}

// Escape and the close box are easily pressed: in a record dialog holding edits not applied yet
// they ask first, and No (Escape on the question) keeps the dialog and its edits, which OK then
// saves. Both closed the dialog at once, dropping the edits.
TEST_F(EditorOnDisplay, EscapeAndTheCloseBoxAskBeforeADialogDropsItsEdits) {
    x11::keys({"alt+d", "s"}, 150);
    const std::string dialog = waitForWindow("ScriptDatabase");
    ASSERT_FALSE(dialog.empty()) << windowReport();
    // The name field has the focus.
    x11::keys({"End"});
    x11::tool({"xdotool", "type", "--delay", "30", "X"});
    for (const bool closeBox : {false, true}) ASSERT_NO_FATAL_FAILURE(expectTheQuestionKeeps(dialog, closeBox));
    clickOk(dialog);
    ASSERT_TRUE(waitGone(dialog)) << windowReport();
    const std::string stored = storedText(project / "Data/Scripts.xml");
    EXPECT_NE(stored.find("name=\"\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xBF\xE3\x83\xB3X\""), std::string::npos) << stored;
}

// Dialogs without an Apply button hold edits too (the record dialogs write their list on OK, the
// event dialog its event, the resource manager its catalogue, the map's properties the floor),
// and so does the database sheet, whose window is the toolkit's: Escape
// and the close box ask before they drop them, and only when something was edited; No keeps the
// dialog and its edits, the Cancel button drops them unasked. Both closed such a dialog at once.
TEST_F(EditorOnDisplay, DialogsWithoutApplyAskBeforeEscapeOrTheCloseBoxDropsTheirEdits) {
    click(main, 626, 161);  // the "Event" fly-out: a double click on an event edits it
    const auto type = [](const char* text) { x11::tool({"xdotool", "type", "--delay", "30", text}); };
    bool mapShown = false;
    const struct {
        const char* title;
        bool prefix;
        std::function<void()> open;
        // Changes something, given the dialog's window.
        std::function<void(const std::string&)> edit;
        // The sheet has Apply, and Escape in its pages is left to the page (it closes nothing).
        bool sheet;
    } dialogs[] = {
        {"TreasureBox Manager", false, [] { x11::keys({"ctrl+t"}); },
         [&](const std::string& dialog) { click(dialog, 100, 125), type("7"); }, false},  // the Gold field
        {"Marker Database", false, [] { x11::keys({"alt+d", "m", "Return"}, 150); },
         [&](const std::string& dialog) { click(dialog, 200, 34), type("X"); }, false},  // the name field
        {"Flag Manager", false, [] { x11::keys({"alt+d", "l"}, 150); },
         [&](const std::string& dialog) { click(dialog, 14, 14); }, false},  // New
        {"Edit: Miner", true,
         [&] {
             pointAtCell(2, 8);
             x11::tool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
         },
         [&](const std::string& dialog) { click(dialog, 100, 36), type("X"); }, false},  // the first name
        {"Resource Manager", false, [] { x11::keys({"alt+d", "r"}, 150); },
         [&](const std::string& dialog) {
             click(dialog, 300, 56);                         // the first piece of music
             click(dialog, sizeOf(dialog).first - 30, 12);  // Down: it moves below the second
         },
         false},
        {"Database", false, [] { x11::keys({"alt+d", "d"}, 150); },
         [&](const std::string& dialog) { click(dialog, 216, 66), type("X"); }, true},  // the character's name
        {"Edit", false,
         [&] {
             // The "Map" fly-out (once: it stays), B1's context menu (a window of its own) and its
             // first entry.
             if (!mapShown) click(main, 626, 81);
             mapShown = true;
             const size_t shown = editor->windows().size();
             x11::tool({"xdotool", "mousemove", "--window", main, "481", "105", "click", "3"});
             x11::waitUntil([&] { return editor->windows().size() > shown; }, kDialogMs);
             x11::keys({"Down", "Return"});
         },
         [&](const std::string& dialog) { click(dialog, 130, 40), type("X"); }, false},  // the display name
    };
    for (const auto& entry : dialogs) {
        SCOPED_TRACE(entry.title);
        entry.open();
        std::string dialog = waitForWindow(entry.title, entry.prefix);
        ASSERT_FALSE(dialog.empty()) << windowReport();
        if (entry.sheet) x11::pressCloseBox(dialog);
        else x11::keys({"Escape"});
        ASSERT_TRUE(waitGone(dialog)) << "it did not close at once without edits\n" << windowReport();

        entry.open();
        dialog = waitForWindow(entry.title, entry.prefix);
        ASSERT_FALSE(dialog.empty()) << windowReport();
        entry.edit(dialog);
        for (const bool closeBox : {true, false})
            if (closeBox || !entry.sheet) ASSERT_NO_FATAL_FAILURE(expectTheQuestionKeeps(dialog, closeBox));
        clickCancel(dialog, entry.sheet);
        ASSERT_TRUE(waitGone(dialog)) << "Cancel did not drop the edits unasked\n" << windowReport();
    }
}

// SIGTERM cannot ask: a map tree holding other maps or folders than the project's file goes to the
// temporary folder, which the next start offers for recovery, as the floors' working copies do;
// the project's file is not written. It ended with the program.
TEST_F(EditorOnDisplay, SigtermKeepsTheEditedMapTreeForTheNextStart) {
    click(main, 626, 81);  // the "Map" fly-out
    const fs::path hierarchy = project / "Project/MapHierarchy.ini";
    const std::string before = readBytes(hierarchy);
    // B1's context menu, its "New Folder", and the folder's name as given.
    const size_t shown = editor->windows().size();
    x11::tool({"xdotool", "mousemove", "--window", main, "481", "105", "click", "3"});
    ASSERT_TRUE(x11::waitUntil([&] { return editor->windows().size() > shown; }, kDialogMs)) << windowReport();
    x11::keys({"Down", "Down", "Down", "Return"}, 150);
    x11::keys({"Return"}, 150);
    ASSERT_NO_FATAL_FAILURE(waitForKeysHandled());

    fs::path folder;
    ASSERT_NO_FATAL_FAILURE(endWithSigterm(folder));
    const std::string tree = readBytes(folder / "MapHierarchy.ini");
    EXPECT_NE(tree.find("New folder"), std::string::npos) << tree;
    EXPECT_NE(tree.find(" B1\r\n"), std::string::npos) << tree;
    EXPECT_EQ(readBytes(hierarchy), before);
}

// A second start on another project hands its request to the running editor and ends; the
// running editor says, in its language, that the project was not opened. Both run with a runtime
// folder whose socket path is longer than a local socket's address holds.
TEST(EditorSecondStart, AnotherProjectIsRefusedInTheEditorsLanguage) {
    ASSERT_TRUE(x11::Session::shared()) << x11::Session::missing();
    const fs::path scratch = makeScratchFolder("editor-second-start");
    const fs::path project = fs::weakly_canonical(copyFolder(resourcesFolder() / "starter", scratch, "project"));
    const fs::path other = fs::weakly_canonical(scratch) / "other";
    fs::create_directories(other);
    const fs::path runtime = scratch / std::string(120, 'r');
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    writeBytes(scratch / "editor.ini", "[View]\r\nLanguage=Languages/Japanese.xml\r\n");
    const std::string bin = std::getenv("KIT_BIN_DIR") ? std::getenv("KIT_BIN_DIR") : "build/bin";
    // Boxes go to stderr, where the test reads them.
    const std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", runtime.string()},
                                                            {"KIT_HEADLESS", "1"}};
    const auto start = [&](const fs::path& folder) {
        return std::make_unique<x11::Program>(
            std::vector<std::string>{bin + "/editor", "--settings", (scratch / "editor.ini").string(), folder.string()},
            environment);
    };
    const std::unique_ptr<x11::Program> first = start(project);
    ASSERT_TRUE(x11::waitUntil([&] { return !first->windows().empty() || !first->running(); }, kStartMs))
        << "the main window did not show\n" << first->err();
    ASSERT_TRUE(first->running()) << first->err();

    const std::unique_ptr<x11::Program> second = start(other);
    EXPECT_EQ(second->wait(kStartMs), 0) << second->err();
    EXPECT_NE(second->err().find("already running"), std::string::npos) << second->err();
    const std::string told = other.string() + " は開きませんでした。エディタはすでに " + project.string() + " を開いています。";
    EXPECT_TRUE(x11::waitUntil([&] { return first->err().find(told) != std::string::npos; }, kDialogMs))
        << first->err();
    first->stop();
    fs::remove_all(scratch);
}

}  // namespace
