/*
 * Drives real file dialogs over a temporary folder tree and checks what they return. Showing a
 * dialog blocks until it closes, so each test first starts a timer, which fires inside the
 * dialog's own event loop, waits for the folder's entries to load, then selects entries and
 * presses buttons. The results are checked after the blocking call has returned. The tests cover
 * the folder box and the open-folder button of the chooser, and the plain open function.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "toolkit/file_chooser.h"
#include "toolkit_test_support.h"

namespace file_chooser_test {
namespace {

namespace fs = std::filesystem;
using namespace toolkit;

// Creates the missing parent folders first, since an output stream does not make them and would
// fail without an error.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A folder tree: song.ogg, README, Music/, M/{a.ogg, b.wav, c.mp3, sub/d.ogg}, Empty/x.mp3, v1.2/.
struct Tree {
    Tree() {
        for (const char* name : {"song.ogg", "README", "Music/m.ogg", "M/a.ogg", "M/b.wav", "M/c.mp3",
                                 "M/sub/d.ogg", "Empty/x.mp3", "v1.2/v.ogg"}) {
            touch(root / name);
        }
    }
    // Must stay declared before root, which is initialised from its path. The folder and its
    // contents are removed when the tree is destroyed, so the tree has to outlive the dialog.
    QTemporaryDir folder;
    fs::path root = folder.path().toStdString();
};

// Runs the chooser's open dialog; `drive` runs once the dialog shows its folder's entries.
bool runChooser(FileAndFolderChooserDialog& chooser, FileDialogData& data, int entries,
                std::function<void(QFileDialog&, QAbstractItemView&)> drive) {
    // The timer has no parent and frees itself through deleteLater, both when the entries show and
    // when the wait gives up.
    auto* timer = new QTimer;
    // Held by shared pointer because the lambda is not mutable and could not change a plain
    // captured counter.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [&chooser, timer, entries, drive, ticks] {
        auto* dialog = qobject_cast<QFileDialog*>(chooser.getCommonDialog());
        auto* view = qobject_cast<QAbstractItemView*>(chooser.getShellListView());
        if (!dialog || !dialog->isVisible() || !view) return;
        // The file system model loads a folder in the background, so a visible dialog may still
        // have an empty list. Selecting before the rows are there would silently select nothing.
        if (view->model()->rowCount(view->rootIndex()) < entries) {
            // 1000 ticks of 5 ms give the folder about five seconds. After that the dialog is
            // rejected, as showOpenDialog would otherwise never return.
            if (++*ticks < 1000) return;
            ADD_FAILURE() << "the folder's entries did not show";
            timer->stop();
            timer->deleteLater();
            dialog->reject();
            return;
        }
        // Stopped before drive runs: drive may process events, and a further tick would then start
        // it a second time.
        timer->stop();
        timer->deleteLater();
        drive(*dialog, *view);
    });
    timer->start(5);
    return chooser.showOpenDialog(data);
}

// Replaces the selection with the rows whose shown text is in names. Rows are added in list order,
// whatever the order of names, and a name that is not shown is skipped without a failure.
void select(QAbstractItemView& view, const std::vector<QString>& names) {
    view.selectionModel()->clearSelection();
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < view.model()->rowCount(root); ++row) {
        const QModelIndex index = view.model()->index(row, 0, root);
        if (std::find(names.begin(), names.end(), index.data().toString()) != names.end()) {
            view.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

FileDialogData request(const Tree& tree, const char* patterns) {
    FileDialogData data;
    data.initialFolder = tree.root.string();
    data.filters = {{"Sounds", patterns}};
    // Without this flag the list would not hold the several entries that the tests select
    // together.
    data.flags = OFN_ALLOWMULTISELECT;
    return data;
}

TEST(FileChoosers, OnlyFoldersReachTheFolderListAsTheFileSystemSays) {
    Tree tree;
    FileAndFolderChooserDialog chooser;
    FileDialogData data = request(tree, "*");
    std::vector<std::string> shown;
    std::vector<std::string> folders;
    // Six entries lie directly in the root: song.ogg, README, Music, M, Empty and v1.2.
    runChooser(chooser, data, 6, [&](QFileDialog& dialog, QAbstractItemView& view) {
        auto* combo = qobject_cast<QComboBox*>(chooser.getFolderCombo());
        // The selected file is left out of the box, and a single folder is shown without quotes.
        select(view, {QStringLiteral("song.ogg"), QStringLiteral("Music")});
        shown.push_back(combo->currentText().toStdString());
        // README has no extension but is a file, and v1.2 looks like it has one but is a folder,
        // so judging by the name would get both wrong. Two or more folders are quoted and parted
        // by a space.
        select(view, {QStringLiteral("README"), QStringLiteral("v1.2"), QStringLiteral("Music")});
        shown.push_back(combo->currentText().toStdString());
        folders = chooser.getSelectedFolders();
        dialog.reject();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Music", "\"Music\" \"v1.2\""}));
    EXPECT_EQ(folders, (std::vector<std::string>{"Music", "v1.2"}));
}

TEST(FileChoosers, OpenFolderCollectsMatchingFilesOrKeepsTheDialogOpen) {
    Tree tree;
    FileAndFolderChooserDialog chooser;
    FileDialogData data = request(tree, "*.ogg;*.wav;");
    bool openAfterNoMatch = false;
    bool linedUp = false;
    // Five entries here, as README matches neither pattern while the folders stay listed.
    runChooser(chooser, data, 5, [&](QFileDialog& dialog, QAbstractItemView& view) {
        const Rect cancel = chooser.getControlRect(chooser.getCancelButton());
        const Rect button = chooser.getControlRect(chooser.getOpenFolderButton());
        const Rect types = chooser.getControlRect(chooser.getFileTypeCombo());
        const Rect combo = chooser.getControlRect(chooser.getFolderCombo());
        linedUp = button.x == cancel.x && button.width == cancel.width && button.height == cancel.height &&
                  combo.x == types.x && combo.width == types.width && button.y > cancel.y;
        // Empty holds only x.mp3, which matches neither pattern, so the click must leave the
        // dialog open with no result.
        select(view, {QStringLiteral("Empty")});
        static_cast<QPushButton*>(chooser.getOpenFolderButton())->click();
        // Lets a close that was merely queued take effect before visibility is checked.
        QCoreApplication::processEvents();
        openAfterNoMatch = dialog.isVisible() && chooser.getResult().empty();
        select(view, {QStringLiteral("M")});
        static_cast<QPushButton*>(chooser.getOpenFolderButton())->click();
    });
    EXPECT_TRUE(linedUp);
    EXPECT_TRUE(openAfterNoMatch);
    // The start folder comes first, then the matches relative to it, with those of subfolders
    // included and M/c.mp3 left out. The path is made canonical because the temporary folder may
    // be reached through a link.
    const std::vector<std::string> expected{fs::canonical(tree.root).string(), "M/a.ogg", "M/b.wav", "M/sub/d.ogg"};
    EXPECT_EQ(chooser.getResult(), expected);
    // The semicolon at the end must not add an empty extension.
    EXPECT_EQ(extensionsOfPattern("*.ogg;*.wav;"), (std::vector<std::string>{"ogg", "wav"}));
}

TEST(FileChoosers, AChosenFileIsOnePathAndSeveralAreFolderThenNames) {
    Tree tree;
    FileDialogData data;
    data.initialFolder = (tree.root / "M").string();
    data.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    // The type list names the filter, not its patterns.
    data.filters = {{"Sounds", "*.[oO][gG][gG];*.wav"}, {"All Files", "*"}};
    QString typeShown;
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, &typeShown, ticks] {
        // getOpenFileName hands out no chooser object to ask, so the dialog is looked for among
        // the application's top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            auto* view = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")) : nullptr;
            if (!view || !dialog->isVisible()) continue;
            // The Sounds filter shows sub/, a.ogg and b.wav; c.mp3 is filtered out.
            if (view->model()->rowCount(view->rootIndex()) < 3) {
                if (++*ticks < 1000) continue;
                ADD_FAILURE() << "the folder's entries did not show";
                timer->stop();
                timer->deleteLater();
                dialog->reject();
                return;
            }
            timer->stop();
            timer->deleteLater();
            typeShown = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            select(*view, {QStringLiteral("a.ogg"), QStringLiteral("b.wav")});
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    timer->start(5);
    ASSERT_TRUE(getOpenFileName(data));
    const std::string folder = fs::canonical(tree.root / "M").string();
    EXPECT_EQ(data.results, (std::vector<std::string>{folder, "a.ogg", "b.wav"}));
    EXPECT_EQ(typeShown, QStringLiteral("Sounds"));
    // Filters are counted from 1, so this is Sounds.
    EXPECT_EQ(data.filterIndex, 1);
}

}  // namespace
}  // namespace file_chooser_test
