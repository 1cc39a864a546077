/*
 * Runs Qt's own widget file dialog for a FileDialogData request and lets a chooser object take
 * part through Windows-style messages. runFileDialog sets up the dialog, adds a hook row for the
 * chooser and turns Qt signals into messages; the hook procedure finds the chooser by its row in a
 * shared map and calls its virtual methods. The map entry must exist before WM_INITDIALOG and
 * until WM_DESTROY has been handled. Ordinary choices come back in the request's results, while
 * the Open Folder path collects its own list and then cancels the dialog.
 */
#include "toolkit/file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/utf.h"
#include "toolkit/file_search.h"
#include "toolkit/hosts.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"
#include "toolkit/winapi_window.h"

namespace toolkit {

namespace {

constexpr int kOpenFolderId = 1000;
constexpr int kFolderComboId = 1001;

// The hook row's object: its procedure is the shared hook procedure.
class HookWindow : public WinApiWindow {
public:
    LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return fileChooserHookProc(window, message, wParam, lParam);
    }
};

// Tells the hook row's chooser of each change of the row's size (WM_SIZE).
class SizeWatch : public QObject {
public:
    explicit SizeWatch(HWND hook) : QObject(hook), hook(hook) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) sendMessage(hook, WM_SIZE, 0, makeLParam(hook->width(), hook->height()));
        return false;
    }

private:
    HWND hook;
};

// The common dialog's object: a posted WM_CLOSE cancels the dialog.
class CommonDialogWindow : public WinApiWindow {
public:
    LRESULT dispatchMessage(HWND window, UINT message, WPARAM, LPARAM) override {
        if (message == WM_CLOSE) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window)) dialog->reject();
        }
        return 0;
    }
};

std::unordered_map<HWND, AbstractFileChooser*>& choosersByHook() {
    static std::unordered_map<HWND, AbstractFileChooser*> map;
    return map;
}

// Qt wants the patterns separated by spaces and in brackets: ("Images", "*.png;*.bmp") becomes
// "Images (*.png *.bmp)".
QString qtFilter(const std::pair<std::string, std::string>& filter) {
    QString patterns = QString::fromStdString(filter.second);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QString::fromStdString(filter.first) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

void notifyHook(HWND hook, int code) {
    // The header lives in this stack frame, so a handler may read it during the call but must not
    // keep its address.
    NotifyHeader header{hook ? hook->parentWidget() : nullptr, 0, code};
    sendMessage(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// The dialog whose OK press a folder-mode chooser may take before the dialog accepts.
class ChooserFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    AbstractFileChooser* okTaker = nullptr;

    // True from the chooser's onCommand means it took the press and the dialog stays open. okTaker
    // is set just for opening in folder mode; otherwise the press goes straight to Qt.
    void accept() override {
        if (okTaker) {
            auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* ok = box ? box->button(QDialogButtonBox::Open) : nullptr;
            if (okTaker->onCommand(ok, 0, IDOK)) return;
        }
        QFileDialog::accept();
    }
};

QAbstractItemView* shellView(QFileDialog* dialog) {
    if (!dialog) return nullptr;
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    // The tree counts only when it is visible and the list is not. Before the dialog is shown
    // neither is visible, so the list is returned.
    if (tree && tree->isVisible() && !(list && list->isVisible())) return tree;
    return list;
}

// The detail view's size, type and date columns as wide as their texts, following the rows as
// the file system model lists them; the name column takes the rest. Qt's fixed widths cut the
// sizes, the types and the dates ("Og...io", "18 Dec...:03:48") at the dialog's first size.
void fitDetailColumns(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    // Left on, this would give the last column the spare width instead of the width of its
    // contents.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the general mode, since that call covers all columns and would undo this one.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace

// Strips each "*." and then splits at the semicolons: "*.ogg;*.wav" is cleaned to "ogg;wav", cut
// at 3 and 7, and gives "ogg" and "wav".
std::vector<std::string> extensionsOfPattern(const std::string& patterns) {
    std::vector<std::string> result;
    std::string cleaned;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (patterns.compare(i, 2, "*.") == 0) {
            ++i;
            continue;
        }
        cleaned += patterns[i];
    }
    size_t start = 0;
    while (start <= cleaned.size()) {
        const size_t end = std::min(cleaned.find(';', start), cleaned.size());
        if (end > start) result.push_back(cleaned.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Shared by the open and save calls. It blocks in exec() until the dialog closes; false means
// cancelled, nothing chosen, or no QApplication, without which widgets cannot be made.
bool runFileDialog(FileDialogData& data, bool save) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    ChooserFileDialog dialog(data.owner, QString::fromStdString(data.title),
                             QString::fromStdString(data.initialFolder));
    // The code below looks up Qt's child widgets and adds to the layout, which a native dialog
    // would not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The type list names each filter by its description; the patterns only filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (data.folderMode && !save) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.okTaker = data.chooser;
    } else if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the option is the inverse of the request's
        // flag.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(data.flags & OFN_OVERWRITEPROMPT));
    } else if (data.flags & OFN_ALLOWMULTISELECT) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(data.flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const auto& filter : data.filters) filters << qtFilter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // With three filters, an index of 0 gives position 0 and 9 gives position 2. The list must
        // not be empty here, as clamp needs a lower bound no greater than the upper one.
        const int index = std::clamp(data.filterIndex, 1, static_cast<int>(filters.size())) - 1;
        dialog.selectNameFilter(filters.at(index));
    }
    if (!data.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(data.defaultExtension));
    if (!data.fileName.empty()) dialog.selectFile(QString::fromStdString(data.fileName));
    fitDetailColumns(dialog);

    // This object and hookObject are locals, so both windows are unbound before the function
    // returns.
    CommonDialogWindow common;
    bindWindow(&dialog, &common, "#32770");
    AbstractFileChooser* chooser = data.chooser;
    HookWindow hookObject;
    QWidget* hook = nullptr;
    if (chooser) {
        chooser->fileDialogData = &data;
        chooser->dialogWindow = &dialog;
        hook = new QWidget(&dialog);
        hook->setFixedHeight(32);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            // rowCount() is the first free row, so the hook row lands beneath the dialog's
            // controls across the full width.
            grid->addWidget(hook, grid->rowCount(), 0, 1, grid->columnCount());
        }
        bindWindow(hook, &hookObject, "#32770");
        chooser->hookDialog = hook;
        // Must come before WM_INITDIALOG: the procedure answers 0 for an unknown row, so
        // onInitDialog would not run and a derived chooser's controls would stay null.
        choosersByHook()[hook] = chooser;
        sendMessage(hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&data));
        // Installed after WM_INITDIALOG, so the watch sends no WM_SIZE before onInitDialog has
        // made its controls.
        hook->installEventFilter(new SizeWatch(hook));
        if (QAbstractItemView* view = shellView(&dialog)) {
            QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, hook,
                             [hook] { notifyHook(hook, CDN_SELCHANGE); });
        }
        QObject::connect(&dialog, &QFileDialog::directoryEntered, hook,
                         [hook] { notifyHook(hook, CDN_FOLDERCHANGE); });
        // A zero timer fires once the event loop runs, which is inside exec() below, so
        // CDN_INITDONE is not sent during the setup.
        QTimer::singleShot(0, hook, [hook] { notifyHook(hook, CDN_INITDONE); });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (chooser) {
        // Sent while the map entry still exists, or onDestroy would not be reached; once the entry
        // is erased, late notifications find no chooser.
        sendMessage(hook, WM_DESTROY);
        choosersByHook().erase(hook);
        unbindWindow(hook);
    }
    unbindWindow(&dialog);
    // A cancelled dialog returns before results or filterIndex are touched.
    if (!accepted) return false;
    const QStringList selected = dialog.selectedFiles();
    data.results.clear();
    // Choosing /a/x.png alone gives that path; choosing /a/x.png and /a/y.png gives "/a", "x.png",
    // "y.png".
    if (selected.size() == 1) {
        data.results.push_back(selected.front().toStdString());
    } else if (!selected.isEmpty()) {
        data.results.push_back(dialog.directory().absolutePath().toStdString());
        for (const QString& path : selected) data.results.push_back(QFileInfo(path).fileName().toStdString());
    }
    // indexOf gives -1 for a filter text that is not in the list; max lifts it to 0, so 1 is
    // stored.
    data.filterIndex = std::max(static_cast<int>(filters.indexOf(dialog.selectedNameFilter())), 0) + 1;
    return !data.results.empty();
}

bool getOpenFileName(FileDialogData& data) { return runFileDialog(data, false); }

bool getSaveFileName(FileDialogData& data) { return runFileDialog(data, true); }

LRESULT fileChooserHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = choosersByHook().find(window);
    if (found == choosersByHook().end()) return 0;
    AbstractFileChooser* chooser = found->second;
    switch (message) {
    case WM_INITDIALOG:
        return chooser->onInitDialog() ? 1 : 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        switch (header ? header->code : 0) {
        case CDN_INITDONE: return chooser->onInitDone();
        case CDN_SELCHANGE: chooser->onSelectionChanged(); return 0;
        case CDN_FOLDERCHANGE: chooser->onFolderChanged(); return 0;
        default: return 0;  // CDN_FILEOK: the file is accepted
        }
    }
    case WM_SIZE:
        chooser->onSize(wParam, lParam);
        return 0;
    case WM_DESTROY:
        chooser->onDestroy();
        return 0;
    case WM_COMMAND:
        return chooser->onCommand(reinterpret_cast<HWND>(lParam), hiWord(wParam), loWord(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

bool AbstractFileChooser::onInitDialog() {
    if (hookDialog) hookDialog->setFixedHeight(32);
    return true;
}

LRESULT AbstractFileChooser::onInitDone() { return 0; }
void AbstractFileChooser::onSelectionChanged() {}
void AbstractFileChooser::onFolderChanged() {}
bool AbstractFileChooser::onSize(WPARAM, LPARAM) { return true; }
void AbstractFileChooser::onDestroy() {}
bool AbstractFileChooser::onCommand(HWND, int, int) { return true; }

bool AbstractFileChooser::showOpenDialog(FileDialogData& data) {
    data.chooser = this;
    return getOpenFileName(data);
}

bool SaveAsDialog::showSaveDialog(FileDialogData& data) {
    data.chooser = this;
    return getSaveFileName(data);
}

HWND AbstractFileChooser::getCancelButton() const {
    auto* box = dialogWindow ? dialogWindow->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    return box ? box->button(QDialogButtonBox::Cancel) : nullptr;
}

HWND AbstractFileChooser::getFileTypeCombo() const {
    return dialogWindow ? dialogWindow->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
}

HWND AbstractFileChooser::getFileTypeLabel() const {
    return dialogWindow ? dialogWindow->findChild<QLabel*>(QStringLiteral("fileTypeLabel")) : nullptr;
}

HWND AbstractFileChooser::getShellListView() const {
    // Looked up afresh on each call, as the user can switch between the list and the detail view.
    return shellView(qobject_cast<QFileDialog*>(dialogWindow));
}

Rect AbstractFileChooser::getControlRect(HWND control) const {
    if (!control || !dialogWindow) return Rect();
    const QPoint topLeft = control->mapTo(dialogWindow, QPoint(0, 0));
    return Rect(topLeft.x(), topLeft.y(), control->width(), control->height());
}

std::string AbstractFileChooser::getFolderPath() const {
    auto* dialog = qobject_cast<QFileDialog*>(dialogWindow);
    if (!dialog) return {};
    const QString folder = dialog->directory().absolutePath();
    return folder.isEmpty() ? getFilePath() : folder.toStdString();
}

std::string AbstractFileChooser::getFilePath() const {
    auto* dialog = qobject_cast<QFileDialog*>(dialogWindow);
    if (!dialog) return {};
    const QStringList selected = dialog->selectedFiles();
    return selected.isEmpty() ? std::string() : selected.front().toStdString();
}

HWND FileAndFolderChooserDialog::getOpenFolderButton() const { return openFolderButton; }

HWND FileAndFolderChooserDialog::getFolderCombo() const { return folderCombo; }

// Makes the two controls in the hook row and turns their signals into WM_COMMAND for the row,
// which the procedure passes to onCommand. alignAddedControls places them later, on WM_SIZE.
bool FileAndFolderChooserDialog::onInitDialog() {
    openFolderButton = new QPushButton(QStringLiteral("Open Folder"), hookDialog);
    folderCombo = new QComboBox(hookDialog);
    bindWindow(openFolderButton, nullptr, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, kOpenFolderId);
    bindWindow(folderCombo, nullptr, "COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 3u, 0, kFolderComboId);
    HWND hook = hookDialog;
    QPushButton* button = openFolderButton;
    QObject::connect(openFolderButton, &QPushButton::clicked, hook, [hook, button] {
        sendMessage(hook, WM_COMMAND, makeWParam(kOpenFolderId, 0), reinterpret_cast<LPARAM>(button));
    });
    QComboBox* combo = folderCombo;
    QObject::connect(folderCombo, &QComboBox::activated, hook, [hook, combo] {
        sendMessage(hook, WM_COMMAND, makeWParam(kFolderComboId, 1), reinterpret_cast<LPARAM>(combo));
    });
    if (HWND cancel = getCancelButton()) openFolderButton->setFont(cancel->font());
    if (HWND types = getFileTypeCombo()) folderCombo->setFont(types->font());
    return AbstractFileChooser::onInitDialog();
}

bool FileAndFolderChooserDialog::onSize(WPARAM wParam, LPARAM lParam) {
    alignAddedControls();
    return AbstractFileChooser::onSize(wParam, lParam);
}

void FileAndFolderChooserDialog::alignAddedControls() {
    HWND cancel = getCancelButton();
    HWND types = getFileTypeCombo();
    if (!cancel || !types || !openFolderButton) return;
    const Rect cancelRect = getControlRect(cancel);
    const Rect typeRect = getControlRect(types);
    const QPoint origin = hookDialog->mapTo(dialogWindow, QPoint(0, 0));
    // Geometry is relative to the hook row, so the row's offset is taken off: a Cancel button at x
    // 400 with the row at x 10 puts this button at 390.
    openFolderButton->setGeometry(cancelRect.x - origin.x(), 0, cancelRect.width, cancelRect.height);
    folderCombo->setGeometry(typeRect.x - origin.x(), 0, typeRect.width, cancelRect.height);
}

// Rebuilds the folder list from the view's selection. An empty combo afterwards tells onCommand
// that there is nothing to search.
void FileAndFolderChooserDialog::onSelectionChanged() {
    selectedFolders.clear();
    folderCombo->clear();
    auto* view = qobject_cast<QAbstractItemView*>(getShellListView());
    if (!view) return;
    const std::filesystem::path folder = getFolderPath();
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        const std::string name = index.data().toString().toStdString();
        // The file system says what is a folder ("README" is a file, "v1.2" a folder).
        std::error_code error;
        // The error_code overload does not throw; a failed lookup leaves the name out. Links to
        // folders pass, since is_directory follows them.
        if (std::filesystem::is_directory(folder / name, error)) selectedFolders.push_back(name);
    }
    std::string text;
    // A single name is shown bare; several are quoted and set apart by spaces, as in "a" "b".
    if (selectedFolders.size() == 1) {
        text = selectedFolders.front();
    } else {
        for (const std::string& name : selectedFolders) text += (text.empty() ? "\"" : " \"") + name + "\"";
    }
    if (!text.empty()) {
        folderCombo->addItem(QString::fromStdString(text));
        folderCombo->setCurrentIndex(0);
    }
}

bool FileAndFolderChooserDialog::onCommand(HWND control, int, int) {
    if (control != openFolderButton || folderCombo->count() == 0) return true;
    result.clear();
    const std::string folder = getFolderPath();
    result.push_back(folder);
    std::vector<std::string> extensions;
    // Without filters the extension list stays empty, and searchFiles then matches nothing.
    if (fileDialogData && !fileDialogData->filters.empty()) {
        extensions = extensionsOfPattern(fileDialogData->filters.front().second);
    }
    for (const std::string& name : selectedFolders) {
        std::vector<std::string> found;
        searchFiles(found, folder + "/" + name, extensions);
        for (const std::string& relative : found) result.push_back(name + "/" + relative);
    }
    // Just the folder itself means no file matched: the result is emptied and the dialog stays
    // open.
    if (result.size() == 1) {
        result.clear();
    } else {
        // Posted rather than sent, so this handler, running inside the button's click, returns
        // before the dialog closes. Closing counts as a cancel, so the caller must look at
        // getResult() and not at showOpenDialog's return value.
        postMessage(dialogWindow, WM_CLOSE);
    }
    return true;
}

}  // namespace toolkit
