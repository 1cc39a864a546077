/*
 * Drives the folder chooser through its real dialog and checks the folder it returns. whenShown
 * starts a timer before the blocking showDialog call; once the list has rows, the timer runs the
 * test's steps inside the dialog's event loop, and those steps must close the dialog or the call
 * never returns. What the steps see is copied into locals and checked afterwards. The cases cover
 * the layout, the order in which OK picks its answer, new folders, the file system root and the
 * browse function.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "toolkit/folder_browser.h"
#include "toolkit/folder_chooser_dialog.h"

namespace folder_chooser_test {
namespace {

namespace fs = std::filesystem;
using namespace toolkit;

// T/a/b/ and T/a/file.txt.
struct ChooserTree {
    ChooserTree() {
        fs::create_directories(root / "a" / "b");
        std::ofstream(root / "a" / "file.txt") << "x";
    }
    QTemporaryDir folder;
    // Canonical, because the tests compare whole paths and the temporary folder may itself be
    // reached through a link. It is initialised from folder, which must therefore stay declared
    // first.
    fs::path root = fs::canonical(folder.path().toStdString());
};

// Finds the dialog without a chooser object, which browseForFolder does not hand out. Gives null
// until a dialog is visible, and the timer then simply tries again at its next tick.
QFileDialog* shownDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Runs `drive` once a dialog is shown and its list holds at least `entries` rows.
void whenShown(int entries, std::function<void(QFileDialog&, QAbstractItemView&)> drive) {
    // Has no parent and deletes itself once it has fired for a shown dialog.
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, entries, drive, ticks] {
        QFileDialog* dialog = shownDialog();
        auto* view = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")) : nullptr;
        if (!view) return;
        // Ticks are counted only while a list is found with too few rows. After 1000 of them drive
        // runs anyway, so a folder that stays empty ends in failed checks and not in an endless
        // wait.
        if (view->model()->rowCount(view->rootIndex()) < entries && ++*ticks < 1000) return;
        // Stopped first, since drive processes events and another tick would run it again on the
        // same dialog.
        timer->stop();
        timer->deleteLater();
        drive(*dialog, *view);
    });
    timer->start(5);
}

// Looks a row up by its shown text. An invalid index means the name is not listed, which the tests
// also use to show that files are hidden.
QModelIndex entry(QAbstractItemView& view, const QString& name) {
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < view.model()->rowCount(root); ++row) {
        const QModelIndex index = view.model()->index(row, 0, root);
        if (index.data().toString() == name) return index;
    }
    return {};
}

// Called from within whenShown's steps, while the dialog and its button exist.
QPushButton* okButton(FolderChooserDialog& chooser) { return static_cast<QPushButton*>(chooser.getOkButton()); }

TEST(FolderChooser, ShowsFoldersOnlyAndAFolderNameBoxInPlaceOfTheNameAndTypeBoxes) {
    ChooserTree tree;
    FolderChooserDialog chooser;
    QString title, accept, label, box;
    bool typesHidden = false, nameHidden = false, okEnabled = false, comboOverNameRow = false;
    // Starts as true, the opposite of what is expected, so the check fails if the steps never ran.
    bool editable = false, listsFile = true;
    whenShown(1, [&](QFileDialog& dialog, QAbstractItemView& view) {
        title = dialog.windowTitle();
        accept = okButton(chooser)->text();
        label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        typesHidden = chooser.getFileTypeCombo()->isHidden() && chooser.getFileTypeLabel()->isHidden();
        nameHidden = dialog.findChild<QWidget*>(QStringLiteral("fileNameEdit"))->isHidden();
        auto* combo = static_cast<QComboBox*>(chooser.getFolderCombo());
        box = combo->currentText();
        editable = combo->isEditable();
        listsFile = entry(view, QStringLiteral("file.txt")).isValid();
        okEnabled = okButton(chooser)->isEnabled();
        // Resizing makes the dialog lay itself out again; the box must still lie on the name row
        // afterwards and not where it was first placed.
        dialog.resize(dialog.width() + 80, dialog.height() + 60);
        QCoreApplication::processEvents();
        const Rect comboRect = chooser.getControlRect(combo);
        const Rect labelRect = chooser.getControlRect(dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel")));
        // The box has to start right of the label, with the two vertical centres less than 6
        // pixels apart, so differing heights do not matter.
        comboOverNameRow = combo->isVisible() && comboRect.x > labelRect.x &&
                           std::abs((comboRect.y + comboRect.height / 2) - (labelRect.y + labelRect.height / 2)) < 6;
        dialog.reject();
    });
    // Rejected by the steps, so it answers false and the selected folder checked below stays
    // empty.
    EXPECT_FALSE(chooser.showDialog(nullptr, "All Files", (tree.root / "a").string()));
    EXPECT_EQ(title, QStringLiteral("Select a Folder"));
    EXPECT_EQ(accept, QStringLiteral("Select Folder"));
    EXPECT_EQ(label, QStringLiteral("Folder name"));
    EXPECT_TRUE(typesHidden);
    EXPECT_TRUE(nameHidden);
    EXPECT_TRUE(editable);
    EXPECT_FALSE(listsFile) << "folders only";
    EXPECT_EQ(box, QStringLiteral("a"));
    EXPECT_TRUE(okEnabled);
    EXPECT_TRUE(comboOverNameRow);
    EXPECT_TRUE(chooser.getSelectedFolder().empty());
}

// OK answers what the name box names: a typed path (relative to the open folder, or absolute),
// else the folder highlighted in the list, else the open folder; Up goes to the parent. A typed
// name that is no folder keeps the dialog open.
TEST(FolderChooser, OkTakesTheTypedThenTheHighlightedThenTheOpenFolder) {
    ChooserTree tree;
    const fs::path a = tree.root / "a";
    // What is done in the dialog before OK is pressed; each case starts in folder a with a new
    // chooser.
    enum Step { Enter, Highlight, Type, Up, Nothing };
    struct Case {
        Step step;
        QString typed;
        fs::path expected;  // empty: the dialog stays open
        QString box;
    };
    // After Enter the list shows the inside of b with nothing highlighted, so OK takes b as the
    // open folder. Highlight gives the same answer while a stays open. In both cases the box reads
    // "b".
    const Case cases[] = {
        {Enter, {}, a / "b", "b"},
        {Highlight, {}, a / "b", "b"},
        {Nothing, {}, a, "a"},
        {Type, "b", a / "b", "b"},
        {Type, QString::fromStdString((a / "b").string()), a / "b", QString::fromStdString((a / "b").string())},
        {Type, "missing", {}, "missing"},
        {Up, {}, tree.root, QString::fromStdString(tree.root.filename().string())},
    };
    for (const Case& test : cases) {
        FolderChooserDialog chooser;
        QString box;
        bool stayed = false;
        whenShown(1, [&](QFileDialog& dialog, QAbstractItemView& view) {
            const QModelIndex b = entry(view, QStringLiteral("b"));
            auto* combo = static_cast<QComboBox*>(chooser.getFolderCombo());
            if (test.step == Enter) Q_EMIT view.activated(b);  // a double click enters it
            if (test.step == Highlight) view.setCurrentIndex(b);
            if (test.step == Type) {
                // The box already holds the open folder's name; without selecting it, typing "b"
                // would add to that text and not replace it.
                combo->lineEdit()->selectAll();
                QTest::keyClicks(combo->lineEdit(), test.typed);
            }
            if (test.step == Up) QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("toParentButton")), Qt::LeftButton);
            QCoreApplication::processEvents();
            // Read before OK is pressed, so it shows what the step alone put in the box.
            box = combo->currentText();
            okButton(chooser)->click();
            QCoreApplication::processEvents();
            stayed = dialog.isVisible();
            // A refused name leaves the dialog open, and showDialog returns only once it is
            // closed.
            if (stayed) dialog.reject();
        });
        const bool chosen = chooser.showDialog(nullptr, "All Files", a.string());
        // The empty path of the "missing" case serves three checks: nothing chosen, the dialog
        // still open, and an empty selected folder.
        EXPECT_EQ(chosen, !test.expected.empty()) << test.step << " " << test.typed.toStdString();
        EXPECT_EQ(stayed, test.expected.empty()) << test.step;
        EXPECT_EQ(chooser.getSelectedFolder(), test.expected.string()) << test.step << " " << test.typed.toStdString();
        EXPECT_EQ(box, test.box) << test.step;
    }
}

// A new folder named at once in the list is named so in the box, and OK takes it.
TEST(FolderChooser, ARenamedNewFolderIsNamedInTheBox) {
    ChooserTree tree;
    const fs::path a = tree.root / "a";
    FolderChooserDialog chooser;
    QString box;
    whenShown(1, [&](QFileDialog& dialog, QAbstractItemView&) {
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("newFolderButton")), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The dialog names the new folder at once in an editor over its row, which has the focus.
        if (auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            // Replaces the name the dialog gave the new folder; Return then ends the edit and
            // renames it.
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Out"));
            QTest::keyClick(name, Qt::Key_Return);
        }
        auto* combo = static_cast<QComboBox*>(chooser.getFolderCombo());
        // The rename reaches the box through later events, so this waits in steps of 5 ms, about
        // one second at most, and stops as soon as the name shows.
        for (int i = 0; i < 200 && combo->currentText() != QStringLiteral("Out"); ++i) QTest::qWait(5);
        box = combo->currentText();
        okButton(chooser)->click();
    });
    ASSERT_TRUE(chooser.showDialog(nullptr, "All Files", a.string()));
    EXPECT_EQ(box, QStringLiteral("Out"));
    EXPECT_EQ(chooser.getSelectedFolder(), (a / "Out").string());
}

TEST(FolderChooser, TheRootShowsOneEmptyEntryAndCanBeChosen) {
    FolderChooserDialog chooser;
    // Neither -1 nor the "?" below can come from the dialog here, so steps that never ran are not
    // taken for an empty box.
    int entries = -1;
    QString box = QStringLiteral("?");
    whenShown(1, [&](QFileDialog&, QAbstractItemView&) {
        auto* combo = static_cast<QComboBox*>(chooser.getFolderCombo());
        entries = combo->count();
        box = combo->currentText();
        okButton(chooser)->click();
    });
    ASSERT_TRUE(chooser.showDialog(nullptr, "All Files", "/"));
    // The root has no name of its own to show, yet it still needs an entry so that OK can answer
    // "/".
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(chooser.getSelectedFolder(), "/");
}

TEST(FolderChooser, NoFilterShowsNothingAndBrowseAddsTheTrailingSlash) {
    FolderChooserDialog chooser;
    // No steps are set up for this call, so it must return at once; a dialog shown here would wait
    // for ever. The null dialog checked next shows that none was left behind.
    EXPECT_FALSE(chooser.showDialog(nullptr, "", "/"));
    EXPECT_EQ(chooser.getCommonDialog(), nullptr);

    ChooserTree tree;
    QString title;
    whenShown(1, [&](QFileDialog& dialog, QAbstractItemView&) {
        title = dialog.windowTitle();
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // With no chooser to ask, the button is reached through the dialog's own button box.
        box->button(QDialogButtonBox::Open)->click();
    });
    // The folder is the open one, as nothing was typed or highlighted, and the slash lets a caller
    // append a file name directly.
    EXPECT_EQ(browseForFolder(nullptr, (tree.root / "a").string(), ""), (tree.root / "a").string() + "/");
    EXPECT_EQ(title, QStringLiteral("Select a Folder"));
}

}  // namespace
}  // namespace folder_chooser_test
