/*
 * Turns a Qt file dialog into a folder picker. showDialog fills in the request and opens the
 * dialog; onInitDialog hides the file-type controls, puts an editable drop-down in the file-name
 * box's place and connects its signals. Folder and selection changes run through showName, which
 * rewrites the box and clears nameTyped, while typing sets that flag. onCommand uses the flag to
 * choose between the typed text and the list and stores the answer in result, which showDialog
 * tests after showOpenDialog returns.
 */
#include "toolkit/folder_chooser_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>

#include "toolkit/beep.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

namespace fs = std::filesystem;

constexpr int kChooserFolderComboId = 1002;

QWidget* dialogChild(HWND dialog, const char* name) {
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

// The last name of the path ("/" gives "").
std::string lastName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/") return {};
    // "/home/music/" has lost its trailing slash by now and gives "music"; a path without a slash
    // is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FolderChooserDialog::showDialog(HWND owner, const std::string& filter, const std::string& initialFolder) {
    if (filter.empty()) return false;
    FileDialogData data;
    data.owner = owner;
    data.title = "Select a Folder";
    data.filters = {{filter, "*"}};
    data.initialFolder = initialFolder;
    data.flags = OFN_FILEMUSTEXIST;
    data.folderMode = true;
    // Cleared before the dialog opens, so that cancelling gives false and not the folder of an
    // earlier call.
    result.clear();
    showOpenDialog(data);
    return !result.empty();
}

HWND FolderChooserDialog::getFolderCombo() const { return folderCombo; }

// Looked up afresh on each call; null without a dialog window or when it has no button box of that
// name.
HWND FolderChooserDialog::getOkButton() const {
    auto* box = dialogWindow ? dialogWindow->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Works on the child widgets of Qt's own dialog, found by object name or type. A child that isn't
// found is skipped, but a window that is no QFileDialog makes the whole set-up fail.
bool FolderChooserDialog::onInitDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(dialogWindow);
    if (!dialog) return false;
    if (HWND types = getFileTypeCombo()) types->hide();
    if (HWND label = getFileTypeLabel()) label->hide();
    QWidget* nameBox = dialogChild(dialogWindow, "fileNameEdit");
    // The drop-down takes the file-name box's cell, so the dialog's layout keeps it there.
    folderCombo = new QComboBox(dialogWindow);
    folderCombo->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text to the drop-down's
    // list.
    folderCombo->setInsertPolicy(QComboBox::NoInsert);
    bindWindow(folderCombo, nullptr, "COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0,
               kChooserFolderComboId);
    if (HWND types = getFileTypeCombo()) folderCombo->setFont(types->font());
    // textEdited reports only the user's edits, not text set by code, so showName can fill the box
    // without setting nameTyped. Typing also enables the button, which showName may have disabled.
    QObject::connect(folderCombo->lineEdit(), &QLineEdit::textEdited, folderCombo, [this] {
        nameTyped = true;
        if (HWND ok = getOkButton()) ok->setEnabled(true);
    });
    if (nameBox) {
        auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
        int index = grid ? grid->indexOf(nameBox) : -1;
        if (index >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            // Reads back the cell and spans of the name box so that the drop-down covers exactly
            // the same area.
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            grid->addWidget(folderCombo, row, column, rows, columns);
        }
        // Hidden and not deleted, because QFileDialog itself goes on using the box.
        nameBox->hide();
    }
    // A folder renamed in the list (a new one named at once) is named in the box as it is now.
    if (auto* files = dialogWindow->findChild<QFileSystemModel*>()) {
        // The queued connection runs this from the event loop, after the rename signal has been
        // dealt with. Text the user has typed is left alone.
        QObject::connect(files, &QFileSystemModel::fileRenamed, folderCombo, [this] {
            if (!nameTyped) onSelectionChanged();
        }, Qt::QueuedConnection);
    }
    // The detail view's size, type and date columns are as wide as what they show.
    if (auto* details = dialogWindow->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Starts at 1 because column 0, the name, keeps its own resize mode.
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Select Folder"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Folder name"));
    // The hook row holds nothing here.
    if (hookDialog) hookDialog->setFixedHeight(0);
    // Shows the starting folder. It has to come after folderCombo is made, as onFolderChanged does
    // nothing without it.
    onFolderChanged();
    return true;
}

// Replaces the box's single entry with the path's last name. The text now comes from the list, so
// it no longer counts as typed, and the button is enabled only when there is a path.
void FolderChooserDialog::showName(const std::string& path) {
    nameTyped = false;
    folderCombo->clear();
    folderCombo->addItem(QString::fromStdString(lastName(path)));
    folderCombo->setCurrentIndex(0);
    if (HWND ok = getOkButton()) ok->setEnabled(!path.empty());
}

void FolderChooserDialog::onFolderChanged() {
    if (!folderCombo) return;
    showName(getFolderPath());
}

void FolderChooserDialog::onSelectionChanged() {
    if (!folderCombo) return;
    const std::string highlighted = highlightedFolder();
    showName(highlighted.empty() ? getFolderPath() : highlighted);
}

std::string FolderChooserDialog::highlightedFolder() const {
    auto* view = qobject_cast<QAbstractItemView*>(getShellListView());
    if (!view || !view->selectionModel()) return {};
    // Only the first selected row counts; its display text is taken as the folder's name below the
    // open folder.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    const fs::path folder = fs::path(getFolderPath()) / rows.front().data().toString().toStdString();
    std::error_code error;
    // With the error code, a folder that can't be examined gives "" and doesn't throw. Normalizing
    // turns "/a/./b" into "/a/b".
    return fs::is_directory(folder, error) ? folder.lexically_normal().string() : std::string();
}

// Blank text means the open folder. With "/home/music" open, "../video" is joined to
// "/home/music/../video" and cleaned to "/home/video", which is answered only if it is an existing
// folder.
std::string FolderChooserDialog::typedFolder() const {
    const QString typed = folderCombo->currentText().trimmed();
    if (typed.isEmpty()) return getFolderPath();
    QString path = typed;
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/"))) {
        path = QDir::homePath() + path.mid(1);
    } else if (!QDir::isAbsolutePath(path)) {
        path = QString::fromStdString(getFolderPath()) + QLatin1Char('/') + path;
    }
    const QString clean = QDir::cleanPath(path);
    return QFileInfo(clean).isDir() ? clean.toStdString() : std::string();
}

bool FolderChooserDialog::onSize(WPARAM, LPARAM) { return true; }

bool FolderChooserDialog::onCommand(HWND, int, int id) {
    if (id != IDOK) return false;
    std::string chosen = nameTyped ? typedFolder() : highlightedFolder();
    // The open folder stands in only when nothing was typed, so a mistyped path is refused and
    // doesn't quietly choose another folder.
    if (!nameTyped && chosen.empty()) chosen = getFolderPath();
    if (chosen.empty()) {
        // A typed name that is no folder: the dialog stays for another try.
        beep();
        return true;
    }
    result = chosen;
    // The close message is posted, so this handler finishes first; result is already set by the
    // time the dialog closes.
    postMessage(dialogWindow, WM_CLOSE);
    return true;
}

}  // namespace toolkit
