// The map tree pane over a map folder in a scratch directory and a recording map editor: what
// it opens, what it deletes (only the Delete command does), moves, folder labels, the file it
// saves and the unreadable file it protects.
#include "editor/map/map_tree_pane.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "editor_map/floor_editor_project.h"
#include "platform/notifier.h"
#include "platform/utf.h"
#include "toolkit/base_window.h"
#include "toolkit/beep.h"

namespace {

namespace fs = std::filesystem;
using editor::MapTreePane;
using Lines = std::vector<std::string>;

// Runs a real map tree pane on a scratch folder while one recorder answers as notifier, map editor
// and listener. Calls that reach it are appended to one log in the order they happen, so a test
// can check both what the pane did and in which sequence. The fixture writes a hierarchy file and
// map files, loads them into a new pane, and a test then acts on items and compares the drained
// log, the hierarchy text and the files on disk. Log lines from the set-up steps must be drained
// before the action under test.
class Recorder : public platform::Notifier, public editor::MapTreeEditor, public editor::MapTreePaneListener {
public:
    Lines lines;
    std::deque<bool> answers;
    fs::path folder;
    std::string openName;

    // Notifier
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        lines.push_back("message " + text);
    }
    bool askYesNo(const std::string&, const std::string& text, platform::NotifyIcon, bool) override {
        lines.push_back("question " + text);
        // Answers are used front first. With none queued the reply is No, so a question the test
        // did not expect cannot confirm a deletion.
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }
    bool openWithDesktop(const std::string& path) override {
        lines.push_back("open " + path);
        return true;
    }
    // MapTreeEditor
    bool mapFileExists(const std::string& name) const override { return fs::exists(folder / (name + ".map")); }
    bool deleteMapFiles(const std::string& name) override {
        lines.push_back("delete " + name);
        // The file really goes from the disk, because mapFileExists looks there and the tests
        // check the folder afterwards.
        fs::remove(folder / (name + ".map"));
        return true;
    }
    std::string getMapName() const override { return openName; }
    fs::path getMapFolder() const override { return folder; }
    void forgetMap() override {
        // The name is logged before it is cleared; the other order would log an empty name.
        lines.push_back("forget " + openName);
        openName.clear();
    }
    bool editMapProperties() override { return false; }
    bool createNewMap() override { return false; }
    // MapTreePaneListener
    void openMap(const std::string& name, bool isFolder) override {
        lines.push_back((isFolder ? "folder " : "map ") + name);
        // Choosing a folder leaves the previously opened map as the open one.
        if (!isFolder) openName = name;
    }
    void updateTitle(const std::string& name) override { lines.push_back("title " + name); }
    void exportMapAsHtml(const std::string& name, bool) override { lines.push_back("export " + name); }
};

class MapTree : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = std::make_shared<Recorder>();
        // The process id keeps test programs that run at the same time out of each other's
        // folders. Whatever an earlier process with the same id left is removed next.
        recorder->folder = fs::temp_directory_path() / ("map_tree_" + std::to_string(getpid()));
        fs::remove_all(recorder->folder);
        fs::create_directories(recorder->folder);
        previous = platform::setNotifier(recorder);
        toolkit::setBeepHook([this] { recorder->lines.push_back("beep"); });
        ASSERT_TRUE(host.createPane(nullptr, 0, 0, 220, 300));
    }
    void TearDown() override {
        // The pane was created on the host's window and was handed the recorder, so it is
        // destroyed while both still exist.
        pane.reset();
        host.destroy();
        // The hook captures this fixture, so it must be gone before the fixture is.
        toolkit::setBeepHook({});
        platform::setNotifier(previous);
        fs::remove_all(recorder->folder);
    }
    // Writes the hierarchy and empty map files, then loads it into a new pane.
    bool load(const std::string& hierarchy, const Lines& maps) {
        write("MapHierarchy.ini", hierarchy);
        for (const std::string& map : maps) write(map + ".map", "");
        // A second load in one test replaces the pane: the new one is constructed first, then the
        // assignment destroys the old one.
        pane = std::make_unique<MapTreePane>(*recorder);
        EXPECT_TRUE(pane->create(host.getHWND()));
        // The listener is set before loading, since the load itself opens the selected map and
        // that call has to reach the log.
        pane->setListener(recorder.get());
        return pane->loadHierarchy(file());
    }
    void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the \r\n of the texts as given. The temporary stream closes at the end
        // of the statement, so the bytes are on disk before the pane reads them.
        std::ofstream(recorder->folder / name, std::ios::binary) << bytes;
    }
    fs::path file() const { return recorder->folder / "MapHierarchy.ini"; }
    // Returns the log and leaves it empty, so the next check sees just what happened since.
    Lines take() { return std::exchange(recorder->lines, {}); }
    MapTreePane::Item* item(const std::string& name) { return pane->findItem(name); }

    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<platform::Notifier> previous;
    toolkit::BaseWindow host;
    std::unique_ptr<MapTreePane> pane;
};

// The first number of a line counts the direct children that follow: Project has Town and Cave,
// Cave has B1 and B2. The selected item carries 2 more in the second number, as B1 does with 4098
// against 4096.
const char* const example = "2 12384 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n";

TEST_F(MapTree, LoadOpensTheSelectionAndTheMenuFollowsTheItem) {
    ASSERT_TRUE(load(std::string(example) + "", {"Town", "B1"}));
    EXPECT_EQ(take(), Lines{"map B1"});
    // Cave and B2 have no map file, so they are missing from the list.
    EXPECT_EQ(pane->getMapList(), (Lines{"Town", "B1"}));
    // The text in memory ends its lines with \n alone; the \r\n appears when it is saved to the
    // file. The root comes back as 8288 where the file had 12384.
    EXPECT_EQ(pane->writeHierarchy(), "2 8288 Project\n0 4096 Town\n2 12384 Cave\n0 4098 B1\n0 4096 B2\n");

    using P = MapTreePane;
    struct Case {
        std::string select;
        bool edit, remove, exportHtml;
    };
    // B2 has no file: it behaves as a folder. Town is not the open map: no Edit.
    for (const Case& c : {Case{"Project", false, false, true}, Case{"B1", true, true, true}, Case{"Town", false, true, true},
                          Case{"Cave", false, true, true}, Case{"B2", false, true, true}}) {
        pane->selectItem(item(c.select));
        // Selecting Town has just made it the open map. Putting B1 back gives a selected map that
        // is not the open one, the case in which Edit is greyed.
        if (c.select == "Town") recorder->openName = "B1";
        EXPECT_EQ(pane->isCommandEnabled(P::kEdit), c.edit) << c.select;
        EXPECT_EQ(pane->isCommandEnabled(P::kDelete), c.remove) << c.select;
        EXPECT_EQ(pane->isCommandEnabled(P::kExportHtml), c.exportHtml) << c.select;
        EXPECT_TRUE(pane->isCommandEnabled(P::kNewFolder));
    }
    take();
    EXPECT_FALSE(pane->runCommand(P::kEdit));  // greyed: nothing runs
    EXPECT_TRUE(pane->runCommand(P::kOpenLocation));
    EXPECT_EQ(take(), Lines{"open " + recorder->folder.string()});
}

// Names that could leave the map folder are greyed, never opened and never deleted.
TEST_F(MapTree, BadNamesAreNeverOpenedOrDeleted) {
    ASSERT_TRUE(load("3 8192 Project\r\n0 4096 ../../x\r\n0 4096 a\\b\r\n0 4096 ok\r\n", {"ok"}));
    const fs::path sentinel = recorder->folder.parent_path() / "x.map";
    for (const char* name : {"../../x", "a\\b", "ok"}) pane->selectItem(item(name));
    // A name with a path separator is reported as a folder, so openName takes the value ok and
    // neither of the other two.
    EXPECT_EQ(take(), (Lines{"folder ../../x", "folder a\\b", "map ok"}));
    pane->selectItem(item("../../x"));
    EXPECT_FALSE(pane->isCommandEnabled(MapTreePane::kExportHtml));
    EXPECT_EQ(pane->getMapList(), Lines{"ok"});
    // Both questions get a Yes, so it is not a refusal that keeps the delete lines out of the log.
    recorder->answers = {true, true};
    ASSERT_TRUE(pane->deleteItem(item("../../x")));
    ASSERT_TRUE(pane->deleteItem(item("a\\b")));
    // rfind from position 0 tests the start of the line, so the question lines may pass while a
    // line starting with delete fails.
    for (const std::string& line : take()) EXPECT_NE(line.rfind("delete", 0), 0u) << line;
    EXPECT_FALSE(fs::exists(sentinel));
}

// Files go only through Delete, after the Yes; a map another item also names stays; the open
// map is forgotten so that no later save writes it back. Moves, reloads and the pane's end
// delete nothing.
TEST_F(MapTree, OnlyDeleteRemovesMapFiles) {
    ASSERT_TRUE(load("3 12384 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 Keep\r\n0 4096 b1\r\n",
                     {"Town", "B1", "Keep"}));
    take();
    // Town becomes the last child of Cave. The counts follow: Project goes from 3 to 2 and Cave
    // from 2 to 3.
    ASSERT_TRUE(pane->dropItem(item("Town"), item("Cave")));
    EXPECT_EQ(pane->writeHierarchy(),
              "2 8288 Project\n3 12384 Cave\n0 4098 B1\n0 4096 Keep\n0 4096 Town\n0 4096 b1\n");
    // B1 is a child of Cave, so accepting this drop would put Cave inside itself.
    EXPECT_FALSE(pane->dropItem(item("Cave"), item("B1")));
    EXPECT_TRUE(take().empty());  // no map opened by a move

    recorder->answers = {false};
    EXPECT_FALSE(pane->deleteItem(item("Cave")));
    // The root is refused with a message and no question, so it uses up no queued answer.
    EXPECT_FALSE(pane->deleteItem(item("Project")));
    recorder->answers = {true};
    // The maps of the folder are deleted in tree order, Keep before Town, and the selection then
    // moves to the root.
    ASSERT_TRUE(pane->deleteItem(item("Cave")));
    // B1 is also named "b1" outside the folder: its files stay.
    EXPECT_EQ(take(), (Lines{"question 削除してもよろしいですか？", "message ルートは削除できません",
                             "question 削除してもよろしいですか？", "delete Keep", "delete Town", "folder Project"}));
    EXPECT_EQ(pane->writeHierarchy(), "1 8290 Project\n0 4096 b1\n");

    // The item b1 has had no file of its own name so far. With one it counts as a map, and as the
    // open one through openName.
    write("b1.map", "");
    recorder->openName = "b1";
    recorder->answers = {true};
    ASSERT_TRUE(pane->deleteItem(item("b1")));
    EXPECT_EQ(take(), (Lines{"question 削除してもよろしいですか？", "forget b1", "delete b1", "folder Project"}));

    // Load writes the map files again, including the Town.map deleted above, so the checks below
    // start from files that exist.
    ASSERT_TRUE(load(example, {"Town", "B1"}));
    ASSERT_TRUE(pane->loadHierarchy(file()));
    pane.reset();
    EXPECT_TRUE(fs::exists(recorder->folder / "Town.map"));
    EXPECT_TRUE(fs::exists(recorder->folder / "B1.map"));
}

TEST_F(MapTree, NewFoldersAndTheirLabels) {
    ASSERT_TRUE(load(example, {"Town", "B1"}));
    pane->selectItem(item("Town"));
    take();
    struct Case {
        std::string label;
        std::string shown;
        Lines events;
    };
    // A quote is dropped with a beep and the rest of the label is kept. A label that cannot be
    // stored leaves the folder in the tree under its first name.
    const Case cases[] = {
        {"Keep", "Keep", {"folder New folder", "title Keep"}},
        {"a\"b", "ab", {"folder New folder", "beep", "title ab"}},
        {"🐉", "New folder", {"folder New folder", "message This name cannot be stored in the map list."}},
    };
    for (const Case& c : cases) {
        pane->selectItem(item("Town"));
        take();
        // The label is set before the command runs, because the command creates the folder and
        // names it in one go.
        pane->setNewFolderLabel(c.label);
        ASSERT_TRUE(pane->runCommand(MapTreePane::kNewFolder));
        EXPECT_EQ(take(), c.events) << c.label;
        EXPECT_EQ(pane->getSelectedItem()->name(), platform::utf8ToUtf16(c.shown));
        // Right after the map it was made on.
        EXPECT_EQ(pane->getSelectedItem()->indexInParent(), 1);
        // Taking the folder out again lets the next case start from the same tree.
        pane->getDocument().remove(pane->getSelectedItem());
    }
    EXPECT_FALSE(pane->renameFolder(item("Town"), "X"));  // a map's label cannot be edited
    EXPECT_FALSE(pane->renameFolder(item("Cave"), ""));
    EXPECT_TRUE(pane->renameFolder(item("B2"), "Hall"));  // no file: a folder
}

TEST_F(MapTree, SavingProtectsFilesItCouldNotReadOrWrite) {
    ASSERT_TRUE(load(example, {"B1"}));
    take();
    // A tree nobody changed leaves its file as it is; a changed one is written in the editor's form.
    ASSERT_TRUE(pane->saveHierarchy(nullptr));
    EXPECT_EQ(readAll(file()), example);
    // Moving the selection counts as a change, since the mark in the file moves from B1 to B2.
    pane->selectItem(item("B2"));
    take();
    ASSERT_TRUE(pane->saveHierarchy(nullptr));
    EXPECT_EQ(readAll(file()), "2 8288 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4096 B1\r\n0 4098 B2\r\n");
    // The superuser may write in spite of the permission bits, so the failure cannot be provoked
    // for that account.
    if (geteuid() != 0) {
        // The tree was just saved; without a new change the next save would have nothing to write
        // and could not fail.
        pane->selectItem(item("B1"));
        take();
        // Only the folder is made read-only. Overwriting the file in place would still work, so
        // the failure also shows that saving needs a new entry in the folder.
        chmod(recorder->folder.c_str(), 0555);
        EXPECT_FALSE(pane->saveHierarchy(nullptr));
        // Write permission comes back before the checks, as an ASSERT that fails leaves the test
        // and TearDown still has to empty the folder.
        chmod(recorder->folder.c_str(), 0755);
        const Lines lines = take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("message Couldn't save " + file().string() + ": ", 0), 0u) << lines[0];
    }

    EXPECT_FALSE(load("xyz\r\n0 4096 A\r\n", {}));
    EXPECT_EQ(take(), Lines{"message Couldn't read " + file().string() + ": no map list in the file"});
    // Gives the pane a tree worth saving after the failed load, so that saving would replace the
    // unreadable file and has to ask first.
    pane->insertItem("Project", true);
    recorder->answers = {false};
    EXPECT_FALSE(pane->saveHierarchy(nullptr));
    EXPECT_EQ(readAll(file()), "xyz\r\n0 4096 A\r\n");
    recorder->answers = {true};
    EXPECT_TRUE(pane->saveHierarchy(nullptr));
    EXPECT_EQ(readAll(file()), "0 8194 Project\r\n");
}

}  // namespace
