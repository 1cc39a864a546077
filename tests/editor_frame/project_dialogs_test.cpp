// The project data dialogs, offscreen: the export dialog's folder tree, OK and layout, and the
// system settings dialog's store.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "database/system_database.h"
#include "editor/frame/export_project_dialog.h"
#include "editor/frame/system_dialog.h"
#include "fixture_files.h"
#include "foundation/game_data_io.h"
#include "platform/recording_notifier.h"
#include "toolkit/handles.h"
#include "toolkit/tree_control.h"

namespace project_dialogs_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Opens the export and system settings dialogs modeless over a throwaway project folder and calls
// onOk directly, so the window stays open and its fields, tree and geometry can still be checked
// afterwards. SetUp builds the folder before either dialog exists and points the process-wide
// GameDataIO at its Data folder, where the system dialog finds its record. The notifier hands out
// answers queued beforehand and records the messages, which the tests collect with takeCalls
// between steps.
class ProjectDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("project-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        project = root / "project";
        // 1572864 bytes are 1.5 times 1048576, which the tree has to show as 1.50MB.
        dkit::writeText(project / "Graphics/a.png", std::string(1572864, 'g'));
        dkit::writeText(project / "Audio/t.ogg", "");
        // Neither of these two may turn up in the tree, which must count two folders; graphics is
        // used again below as an existing export target inside the project.
        fs::create_directories(project / "audio2");
        fs::create_directories(project / "graphics");
        fs::create_directories(root / "out");
        GameDataIO::getInstance().setDataFolder(project / "Data");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, project;
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(ProjectDialogs, ExportDialogOffersTheTwoMediaFoldersAndReadsTheTreesBoxes) {
    ExportProjectDialog dialog(project);
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    toolkit::TreeView& tree = dialog.getTree();
    ASSERT_EQ(tree.getCount(), 2);
    const auto audio = tree.getNextItem({}, toolkit::TVGN_ROOT);
    const auto graphics = tree.getNextItem(audio, toolkit::TVGN_NEXT);
    EXPECT_EQ(tree.getItemText(audio), "Audio (0.00MB)");
    EXPECT_EQ(tree.getItemText(graphics), "Graphics (1.50MB)");
    EXPECT_EQ(tree.getItemStateImage(audio), 1);
    EXPECT_EQ(tree.getItemStateImage(graphics), 1);

    // A box toggled from the keyboard counts as much as a click.
    tree.selectItem(graphics);
    QTest::keyClick(tree.getTreeControl(), Qt::Key_Space);
    // State 1 is an empty box and 2 a ticked one, so getMedia later returns Graphics and leaves
    // Audio out.
    EXPECT_EQ(tree.getItemStateImage(graphics), 2);

    // A typed folder that does not exist is made on Yes (and exported into), not on No; one the
    // export may not use (inside the project) is refused and what was made goes again.
    const struct {
        fs::path typed;
        bool yes;
        bool accepted;
    } missing[] = {{root / "missing", false, false},
                   {project / "new" / "deeper", true, false},
                   {root / "missing" / "deeper", true, true}};
    // The order of the rows matters: the No in the first leaves root/missing absent, so the third
    // is asked about it again. The second is answered Yes and then refused, which gives two
    // messages, the question and the refusal; the other two give the question alone.
    for (const auto& c : missing) {
        dialog.getPathField().setText(c.typed.string());
        notifier->queueAnswer(c.yes);
        EXPECT_EQ(dialog.onOk(), c.accepted) << c.typed;
        const auto calls = notifier->takeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].text, "The folder does not exist. Make it?\n" + c.typed.string());
        EXPECT_EQ(calls.size(), c.yes && !c.accepted ? 2u : 1u) << c.typed;
        EXPECT_EQ(fs::is_directory(c.typed), c.accepted) << c.typed;
    }
    // Both levels made for new/deeper have to go, not just the innermost folder.
    EXPECT_FALSE(fs::exists(project / "new"));
    fs::remove_all(root / "missing");
    dialog.getPathField().setText((project / "graphics").string());
    EXPECT_FALSE(dialog.onOk());
    // The field takes a typed path.
    dialog.getPathField().selectAll();
    // With the old path selected, the first key replaces it; otherwise the typed text would mix
    // with the graphics path.
    QTest::keyClicks(dialog.getPathField().getHWND(), QString::fromStdString((root / "out").string()));
    EXPECT_EQ(dialog.getPathField().getText(), (root / "out").string());
    EXPECT_TRUE(dialog.onOk());
    EXPECT_EQ(dialog.getMedia(), std::vector<std::string>{"Graphics"});
    EXPECT_EQ(dialog.getPath(), (root / "out").string());

    dialog.getHWND()->resize(600, 400);
    // Lets the pending resize and layout events run before any geometry is read.
    QApplication::processEvents();
    const QRect field = dialog.getPathField().getHWND()->geometry();
    const QRect button = dialog.getBrowseButton().getHWND()->geometry();
    // Edges are computed as x plus width because QRect::right() is one less. The button keeps 8
    // pixels to the window's right edge, and the field ends where the button starts.
    EXPECT_EQ(field.x() + field.width(), dialog.getHWND()->width() - 8 - button.width());
    EXPECT_EQ(button.x(), field.x() + field.width());
    const QRect treeRect = tree.getHWND()->geometry();
    // At a height of 400 the tree ends at 364.
    EXPECT_EQ(treeRect.y() + treeRect.height(), dialog.getHWND()->height() - 36);
    dialog.close(0);
}

TEST_F(ProjectDialogs, SystemDialogStoresTheRecordAndClampsItsSpinFields) {
    dkit::writeText(project / "Data/System.xml", "<System><data title=\"T\" autoSaveFlags=\"4\" defaultVisibleDistance=\"3\" /></System>");
    SystemDialog dialog;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getTitleField().getText(), "T");
    EXPECT_EQ(dialog.getVisibleDistanceField().getValue(), 3);
    EXPECT_EQ(dialog.getFormulaPane().getFormulaId(0), -1);
    EXPECT_EQ(dialog.getFormulaPane().getFormulaId(5), -1);
    dialog.getFormulaPane().setFormulaId(7, 1);  // no such row: nothing happens
    dialog.getTitleField().setText("New");
    // 99 is above the field's range and must be stored as 16.
    dialog.getItemLimitField().setValue(99);
    dialog.setAutoSaveMask(1);
    ASSERT_TRUE(dialog.onOk());
    const SystemDatabaseData* record = SystemDatabase::getInstance().getSettings();
    EXPECT_EQ(record->getName(0), u"New");
    EXPECT_EQ(record->getItemLimit(), 16);
    // The file's 4 is a bit the mask does not touch, so 4 and 1 together give 5.
    EXPECT_EQ(record->getAutoSaveFlags(), 5);
    dialog.close(0);

    dkit::writeText(project / "Data/System.xml", "<Other />");
    SystemDialog broken;
    // Drops the messages so far, so that the single one counted next comes from opening the dialog
    // on a file without a system record.
    notifier->takeCalls();
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, broken));
    EXPECT_EQ(notifier->takeCalls().size(), 1u);
    EXPECT_FALSE(broken.onOk());
    broken.close(0);
}

}  // namespace
}  // namespace project_dialogs_test
