// The resource manager over a project folder: imports of files and folders with the clash
// question and the report, Open's refusals, the buttons and boxes that follow the selection,
// removal and moves, Cancel's restore, OK's save and a catalogue that could not be read.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/database/catalogue_edit.h"
#include "editor/database/resource_manager_dialog.h"
#include "media/picture_io.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/message_dispatch.h"
#include "shown_picture.h"

namespace resource_manager_test {
namespace {

namespace fs = std::filesystem;
using editor::GameResourceManagerDialog;
using Kind = platform::RecordingNotifier::Kind;

// Missing parent folders are made first, so a name such as "sub/c.mp3" can be given as it is. The
// binary mode writes the bytes unchanged, which the tests rely on when they compare whole files.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Serialises the shared catalogue, so one string comparison covers its lists, their options and
// the scales without naming them.
std::u16string catalogueText() { return GameResourceManager::getInstance().toXmlElement()->writeElement(); }

// SetUp builds a scratch project, fills the catalogue singleton and saves it; the tests then drive
// a dialog made by open(). The choosers, the project folder and the catalogue are process-wide, so
// TearDown has to put them back for the next test.
struct ResourceManagerTest : ::testing::Test {
    // The chooser the editor ships, as it was before any test replaced it.
    static const GameResourceManagerDialog::FileChooser& shippedFileChooser() {
        // A function-local static is initialised on the first call, so that call has to come
        // before any test assigns to fileChooser(). Later calls return the stored chooser.
        static const GameResourceManagerDialog::FileChooser shipped = GameResourceManagerDialog::fileChooser();
        return shipped;
    }
    void SetUp() override {
        // Called for its side effect: it captures the chooser before the test body can replace it.
        shippedFileChooser();
        // The process id keeps test processes that run at the same time apart; the remove_all
        // below clears what an earlier run with the same id may have left.
        folder = fs::temp_directory_path() / ("resource-manager-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        // Has to precede save() and any dialog, as the catalogue file and the resource paths are
        // resolved in this folder.
        picture_io::setProjectFolder(folder);
        writeText(folder / "Audio/BGM/theme.ogg", "theme");
        writeText(folder / "Audio/BGM/d.ogg", "project d");
        writeText(folder / "Audio/SE/run.sh", "echo");
        writeText(folder / "Graphics/Enemies/goblin.png", "png");
        // Covers one import case per file. For kind 1, a.ogg is new, b.txt and SHOT.PNG are of the
        // wrong type, d.ogg clashes with the project's "project d", e.OGG has a capital extension,
        // sub/c.mp3 is nested and theme.ogg equals the file already there.
        for (const auto& [name, content] : {std::pair{"a.ogg", "a"}, {"b.txt", "b"}, {"d.ogg", "other d"}, {"e.OGG", "e"},
                                            {"sub/c.mp3", "c"}, {"theme.ogg", "theme"}, {"SHOT.PNG", "shot"}}) {
            writeText(folder / "Incoming" / name, content);
        }
        GameResourceManager& catalogue = GameResourceManager::getInstance();
        // The singleton outlives a test, so it is emptied first; the expected ids and row counts
        // below depend on that.
        catalogue.readDocument(nullptr);
        catalogue.setScale(ResourceEnemyImage, 1.3f);
        // The first entries of kinds 1 to 4 serve the four cases of the Open test: a good file, a
        // path outside the project, an existing file of the wrong type and, with e0.png, a name
        // with no file behind it.
        catalogue.addItem(1, std::make_unique<ResourceItem>(0, "theme.ogg"));
        catalogue.addItem(2, std::make_unique<ResourceItem>(0, "../outside.ogg"));
        catalogue.addItem(3, std::make_unique<ResourceItem>(0, "run.sh"));
        // Takes ids 0 to 3, which gives the move and removal tests four rows and makes 4 the id of
        // the next import.
        for (int i = 0; i < 4; ++i) catalogue.addItem(4, std::make_unique<ResourceItem>(i, "e" + std::to_string(i) + ".png"));
        catalogue.addItem(5, std::make_unique<ImageResourceItem>(0, "sky.png", 1, 0));
        ASSERT_TRUE(catalogue.save());
        // Setup must leave no recorded call behind, because the tests count the calls their own
        // actions cause.
        ASSERT_TRUE(notifier->takeCalls().empty());
    }
    void TearDown() override {
        // The dialog goes first, while the folder and the catalogue it works on still exist.
        dialog.reset();
        // The lambdas the tests install capture the fixture's this, so they must not outlast it.
        GameResourceManagerDialog::fileChooser() = shippedFileChooser();
        GameResourceManagerDialog::folderChooser() = nullptr;
        picture_io::setProjectFolder(fs::current_path());
        // Loads after the project folder was switched back, so the singleton drops the scratch
        // entries before their folder is deleted.
        GameResourceManager::getInstance().load();
        fs::remove_all(folder);
    }
    // The new dialog is built before the assignment destroys the old one, so a test that opens a
    // second dialog ends the first with close(0) or onOk().
    void open(int kind) {
        dialog = std::make_unique<GameResourceManagerDialog>(kind);
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, *dialog));
    }
    // An edit of the catalogue (the enemy pictures' scale): OK writes only a changed catalogue.
    void editScale() {
        // The scale field is used with kind 4 selected. EN_CHANGE is handed to the dialog
        // explicitly, so the edit does not depend on setValue sending it.
        dialog->selectKind(4);
        dialog->getScaleField().setValue(1.7);
        dialog->onCommand(dialog->getScaleField().getHWND(), 0, toolkit::EN_CHANGE);
    }
    // A click on the first row and Ctrl+clicks on the others.
    void selectItems(std::initializer_list<int> rows) {
        toolkit::TableComponent& table = dialog->getItemTable();
        // Dropping the old selection makes the result exactly the given rows.
        table.clearSelection();
        for (int row : rows) {
            toolkit::LVITEM item;
            item.state = toolkit::LVIS_SELECTED;
            item.stateMask = toolkit::LVIS_SELECTED;
            // The message changes one row's state, and the mask limits the change to the selected
            // bit, so rows set earlier in the loop stay selected.
            toolkit::sendMessage(table.getHWND(), toolkit::LVM_SETITEMSTATE, static_cast<toolkit::WPARAM>(row),
                                 reinterpret_cast<toolkit::LPARAM>(&item));
        }
        // Brings the buttons and boxes in line with the finished selection before a test reads
        // them.
        dialog->updateButtons();
    }
    // Gives "id:path" strings in list order, such as "0:theme.ogg", so one vector comparison
    // checks ids, paths and order together.
    std::vector<std::string> paths(int kind) {
        std::vector<std::string> out;
        const ResourceItemList& list = GameResourceManager::getInstance().getList(kind);
        for (int i = 0; i < list.getCount(); ++i) out.push_back(std::to_string(list.get(i)->getId()) + ":" + list.get(i)->getPath());
        return out;
    }

    fs::path folder;
    // Records messages, questions and opened files for the tests to read; queueAnswer supplies the
    // reply to a question in advance.
    platform::ScopedRecordingNotifier notifier;
    // Null until open() runs. As the last member it would also be destroyed before the notifier.
    std::unique_ptr<GameResourceManagerDialog> dialog;
};

TEST_F(ResourceManagerTest, FolderImportAsksAboutClashesAndReportsWhatWasLeft) {
    open(1);
    // Taken after opening and before the import, as this is the state Cancel has to bring back.
    const std::u16string atOpening = catalogueText();
    GameResourceManagerDialog::folderChooser() = [this](toolkit::HWND, const std::string&) { return (folder / "Incoming").string(); };
    // One answer is enough: d.ogg is the one incoming audio file whose content differs from its
    // namesake. theme.ogg has equal bytes and raises no question.
    notifier->queueAnswer(false);
    dialog->importFolder();
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "A different file named d.ogg is already in Audio/BGM. Replace it?");
    EXPECT_EQ(calls[1].text, "These files were not imported into Audio/BGM:\nd.ogg: a different file of that name is already there");
    // theme.ogg keeps id 0 and is not listed twice; the three new files take ids 1 to 3. d.ogg was
    // declined, and b.txt and SHOT.PNG are passed over without a line in the report.
    EXPECT_EQ(paths(1), (std::vector<std::string>{"0:theme.ogg", "1:a.ogg", "2:e.OGG", "3:sub/c.mp3"}));
    EXPECT_EQ(dialog->getItemTable().getRowCount(), 4);
    EXPECT_EQ(dialog->getItemTable().getItemText(3, 2), "sub/c.mp3");
    EXPECT_EQ(readWholeFile(folder / "Audio/BGM/d.ogg"), "project d");
    EXPECT_EQ(readWholeFile(folder / "Audio/BGM/sub/c.mp3"), "c");
    EXPECT_FALSE(fs::exists(folder / "Audio/BGM/b.txt"));

    // Cancel gives back the catalogue of the opening; the copied files stay.
    EXPECT_TRUE(dialog->onCancel());
    EXPECT_EQ(catalogueText(), atOpening);
    EXPECT_TRUE(fs::exists(folder / "Audio/BGM/a.ogg"));
}

// The counterpart of the refused clash: a yes overwrites the project's file and lists it. The
// second half imports a picture whose extension is in capitals.
TEST_F(ResourceManagerTest, ReplacingAClashAndChoosingFilesInAnyLetterCase) {
    open(1);
    GameResourceManagerDialog::fileChooser() = [this](toolkit::HWND, int, const std::string&) {
        // The chooser's result starts with the folder, followed by the names picked in it.
        return std::vector<std::string>{(folder / "Incoming").string(), "d.ogg"};
    };
    notifier->queueAnswer(true);
    dialog->importFiles();
    EXPECT_EQ(readWholeFile(folder / "Audio/BGM/d.ogg"), "other d");
    EXPECT_EQ(paths(1), (std::vector<std::string>{"0:theme.ogg", "1:d.ogg"}));
    dialog->close(0);

    // Each letter is a bracket pair, so the pattern matches in either case even where name
    // matching is case-sensitive: "*.[pP][nN][gG]" accepts SHOT.PNG.
    EXPECT_EQ(editor::resourceFilePatterns(4), "*.[bB][mM][pP];*.[pP][nN][gG];*.[gG][iI][fF];*.[jJ][pP][gG];*.[jJ][pP][eE][gG]");
    open(4);
    GameResourceManagerDialog::fileChooser() = [this](toolkit::HWND, int, const std::string&) {
        return std::vector<std::string>{(folder / "Incoming").string(), "SHOT.PNG"};
    };
    dialog->importFiles();
    // Ids 0 to 3 belong to e0.png to e3.png, so the import is appended with id 4.
    EXPECT_EQ(paths(4).back(), "4:SHOT.PNG");
}

TEST_F(ResourceManagerTest, OpenRefusesWhatLiesOutsideOrIsNotOfTheKind) {
    const struct {
        int kind;
        Kind call;
        std::string text;
    } cases[] = {
        {1, Kind::Open, (folder / "Audio/BGM/theme.ogg").string()},
        {2, Kind::Message, "Cannot open ../outside.ogg: it lies outside the project folder"},
        {3, Kind::Message, "Cannot open run.sh: it is not a file of this kind"},
        {4, Kind::Message, "Cannot open e0.png: the file does not exist"},
    };
    // Each case fails one condition alone: ../outside.ogg has a fitting extension, run.sh does
    // exist in Audio/SE, and e0.png is a picture name inside the project.
    for (const auto& c : cases) {
        open(c.kind);
        selectItems({0});
        ASSERT_TRUE(dialog->runMenuCommand(GameResourceManagerDialog::kOpen));
        const auto calls = notifier->takeCalls();
        // Exactly one call means that a refusal is reported without the file being opened as well.
        ASSERT_EQ(calls.size(), 1u) << c.kind;
        EXPECT_EQ(calls[0].kind, c.call) << c.kind;
        EXPECT_EQ(calls[0].text, c.text);
        dialog->close(0);
    }
}

TEST_F(ResourceManagerTest, SelectionDrivesButtonsAndEditsStayUntilOk) {
    open(5);
    EXPECT_FALSE(dialog->getFlipCheck().isEnabled());  // nothing selected
    selectItems({0});
    EXPECT_TRUE(dialog->getFlipCheck().isEnabled());
    EXPECT_TRUE(dialog->getFlipCheck().isOn());
    // sky.png was added with 1 as its third argument and shows the box ticked; one click turns
    // that value to 0 in the catalogue at once, before OK.
    dialog->getFlipCheck().click(false);
    EXPECT_EQ(static_cast<ImageResourceItem*>(GameResourceManager::getInstance().getList(5).get(0))->getMovementType(), 0);
    // An imported background is plain: no boxes to tick.
    GameResourceManager::getInstance().addItem(5, std::make_unique<ResourceItem>(-1, "new.png"));
    // The item was added behind the dialog's back, so the kind is selected again to refill the
    // table.
    dialog->selectKind(5);
    selectItems({1});
    EXPECT_FALSE(dialog->getFlipCheck().isEnabled());
    // The load that follows rereads the file, so the 0 found afterwards must have been written by
    // OK.
    EXPECT_TRUE(dialog->onOk());
    GameResourceManager::getInstance().load();
    EXPECT_EQ(static_cast<ImageResourceItem*>(GameResourceManager::getInstance().getList(5).get(0))->getMovementType(), 0);

    open(4);
    // Kinds count from 1 and rows from 0, hence row 3 for kind 4.
    EXPECT_EQ(dialog->getKindList().getSelectedIndex(), 3);
    EXPECT_FALSE(dialog->getFlipCheck().getHWND()->isVisible());
    EXPECT_DOUBLE_EQ(dialog->getScaleField().getValue(), 1.3);
    selectItems({0});
    EXPECT_FALSE(dialog->getUpButton().isEnabled());
    EXPECT_TRUE(dialog->getDownButton().isEnabled());
    selectItems({3});
    EXPECT_FALSE(dialog->getDownButton().isEnabled());
    dialog->getUpButton().click(false);
    // e3.png went from row 3 to row 2 and took its id along; ids are not renumbered by a move.
    EXPECT_EQ(paths(4), (std::vector<std::string>{"0:e0.png", "1:e1.png", "3:e3.png", "2:e2.png"}));
    EXPECT_EQ(dialog->getItemTable().getSelectedIndex(), 2);
    // After the move these rows hold e0.png, e3.png and e2.png, which leaves e1.png.
    selectItems({0, 2, 3});
    ASSERT_TRUE(dialog->runMenuCommand(GameResourceManagerDialog::kRemove));
    EXPECT_EQ(paths(4), (std::vector<std::string>{"1:e1.png"}));
    EXPECT_EQ(dialog->getItemTable().getItemText(0, 0), "1");
}

// A click on another kind shows its files, and a click on a file its selection, at once.
TEST_F(ResourceManagerTest, KindChangesAndSelectionsAreRepainted) {
    open(1);
    toolkit::TableComponent& kinds = dialog->getKindList();
    toolkit::TableComponent& items = dialog->getItemTable();
    // A baseline: the picture has to match before the clicks, or a later mismatch would say
    // nothing about them.
    ASSERT_TRUE(shown_picture::showsCurrentPicture(items.getHWND()));
    // Header height plus whole rows plus half a row. With a header of 20 and rows of 16, row 3
    // gives 20 + 48 + 8 = 76.
    const auto rowCentre = [](toolkit::TableComponent& table, int row) {
        return QPoint(20, table.getHeaderHeight() + row * table.getRowHeight() + table.getRowHeight() / 2);
    };
    // A real mouse event on the viewport, unlike selectKind(), so the repaint tested is the one a
    // click causes.
    QTest::mouseClick(shown_picture::viewportOf(kinds.getHWND()), Qt::LeftButton, {}, rowCentre(kinds, 3));
    ASSERT_EQ(dialog->getKind(), 4);
    EXPECT_TRUE(shown_picture::showsCurrentPicture(kinds.getHWND())) << "kind list";
    EXPECT_TRUE(shown_picture::showsCurrentPicture(items.getHWND())) << "files of the kind";
    QTest::mouseClick(shown_picture::viewportOf(items.getHWND()), Qt::LeftButton, {}, rowCentre(items, 2));
    ASSERT_EQ(items.getSelectedIndex(), 2);
    EXPECT_TRUE(shown_picture::showsCurrentPicture(items.getHWND())) << "selected file";
}

// "Import" opens the file dialog on the kind's folder; at its first size its detail view shows
// every column whole (the files' sizes and dates were cut to "96...es" and "17 Dec...:14:23").
TEST_F(ResourceManagerTest, ImportFileDialogShowsItsColumnsWhole) {
    open(1);
    // Starts non-empty, so the test fails if the file dialog or its tree view never turns up; the
    // first poll that finds them clears it.
    std::vector<std::string> cut = {"no file dialog"};
    int waited = 0;
    // The click below does not return while the modal file dialog is open, so the checks run from
    // this timer inside the dialog's own event loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* tree = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!tree) return;
        // The folder's rows come from a worker thread; the columns follow them.
        cut.clear();
        const QModelIndex root = tree->rootIndex();
        const int rows = tree->model()->rowCount(root);
        // An unfilled list would make the columns seem wide enough, so too few rows count as a
        // failure and polling goes on.
        if (rows < 2) cut.push_back("rows not listed");
        const QHeaderView* header = tree->header();
        for (int column = 0; column < header->count(); ++column) {
            // The width needed is the largest of the header's own hint and the hints of the cells
            // in that column.
            int needed = header->sectionSizeHint(column);
            for (int row = 0; row < rows; ++row)
                needed = std::max(needed, tree->sizeHintForIndex(tree->model()->index(row, column, root)).width());
            if (header->sectionSize(column) < needed) {
                cut.push_back(header->model()->headerData(column, Qt::Horizontal).toString().toStdString() + " " +
                              std::to_string(header->sectionSize(column)) + " < " + std::to_string(needed));
            }
        }
        // Closes the dialog on the first poll without a cut, or on the 1001st poll with one, at
        // least five seconds in at 5 ms each; cut then holds the last findings.
        if (cut.empty() || ++waited > 1000) files->reject();
    });
    poll.start();
    QTest::mouseClick(dialog->getImportButton().getHWND(), Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

TEST_F(ResourceManagerTest, OkKeepsTheDialogOpenWhenTheCatalogueCannotBeWritten) {
    open(1);
    // A folder where the file should go: no write can replace it.
    fs::remove(folder / "Data/ResourceManager.xml");
    // The inner folder x makes the blocking folder non-empty, so it cannot be replaced by a file
    // moved over it either.
    fs::create_directories(folder / "Data/ResourceManager.xml/x");
    editScale();
    EXPECT_FALSE(dialog->onOk());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find("ResourceManager.xml"), std::string::npos);
    // A failed save must not count as acceptance, even though OK was pressed.
    EXPECT_FALSE(dialog->wasAccepted());
}

TEST_F(ResourceManagerTest, UnreadableCatalogueIsNeverOverwritten) {
    // Well-formed up to its end, but neither element is closed, so parsing fails.
    writeText(folder / "Data/ResourceManager.xml", "<ResourceManager><BackgroundMusicList>");
    open(1);
    auto calls = notifier->takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "Data/ResourceManager.xml could not be read; the catalogue will not be written.");
    // Without a change OK would have nothing to write, and the refusal would not be tested.
    editScale();
    EXPECT_FALSE(dialog->onOk());
    EXPECT_EQ(readWholeFile(folder / "Data/ResourceManager.xml"), "<ResourceManager><BackgroundMusicList>");
}

// Works on a local catalogue without the dialog. Moves, options, removals and a scale are changed
// in turn, and restore() has to undo them together.
TEST(CatalogueEdit, RestoreAfterMovesRemovalsAndOptions) {
    GameResourceManager catalogue;
    catalogue.addItem(5, std::make_unique<ImageResourceItem>(3, "sky.png", 1, 0));
    catalogue.addItem(5, std::make_unique<ImageResourceItem>(7, "sea.png", 0, 1));
    catalogue.addItem(6, std::make_unique<TextureResourceItem>(0, "stone.png"));
    const std::u16string before = catalogue.toXmlElement()->writeElement();
    // Built before the first change, as restore() returns to the state found at construction.
    editor::CatalogueEdit edit(catalogue);
    EXPECT_TRUE(edit.move(5, 0, 5));  // past the end: appended
    EXPECT_EQ(catalogue.getList(5).get(1)->getId(), 3);
    // Row 0 is now sea.png, since the move turned the order 3, 7 into 7, 3. The texture in list 6
    // has no such options, so the next call returns false.
    EXPECT_TRUE(edit.setOptions(5, 0, true, true));
    EXPECT_FALSE(edit.setOptions(6, 0, true, true));
    // The list holds one item, so the repeated 0 and the 9 past the end must do no harm.
    edit.remove(6, {0, 0, 9});
    catalogue.setScale(ResourceEnemyImage, 0.5f);
    // Shows that the edits did change the text, so the final equality cannot pass by default.
    EXPECT_NE(catalogue.toXmlElement()->writeElement(), before);
    edit.restore();
    EXPECT_EQ(catalogue.toXmlElement()->writeElement(), before);
}

}  // namespace
}  // namespace resource_manager_test
