#include "toolkit/folder_chooser_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr int kFolderComboId = 1002;

QWidget* dialogChild(HWND dialog, const char* name) {
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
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
    result.clear();
    showOpenDialog(data);
    return !result.empty();
}

HWND FolderChooserDialog::getFolderCombo() const { return folderCombo; }

HWND FolderChooserDialog::getOkButton() const {
    auto* box = dialogWindow ? dialogWindow->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

bool FolderChooserDialog::onInitDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(dialogWindow);
    if (!dialog) return false;
    if (HWND types = getFileTypeCombo()) types->hide();
    if (HWND label = getFileTypeLabel()) label->hide();
    QWidget* nameBox = dialogChild(dialogWindow, "fileNameEdit");
    // The drop-down takes the file-name box's cell, so the dialog's layout keeps it there.
    folderCombo = new QComboBox(dialogWindow);
    bindWindow(folderCombo, nullptr, "COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0,
               kFolderComboId);
    if (HWND types = getFileTypeCombo()) folderCombo->setFont(types->font());
    if (nameBox) {
        auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
        int index = grid ? grid->indexOf(nameBox) : -1;
        if (index >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            grid->addWidget(folderCombo, row, column, rows, columns);
        }
        nameBox->hide();
    }
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Select Folder"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Folder name"));
    // The hook row holds nothing here.
    if (hookDialog) hookDialog->setFixedHeight(0);
    onFolderChanged();
    return true;
}

void FolderChooserDialog::onFolderChanged() {
    selectedPaths.clear();
    if (!folderCombo) return;
    folderCombo->clear();
    selectedPaths.push_back(getFolderPath());
    const std::string& path = selectedPaths.front();
    if (HWND ok = getOkButton()) ok->setEnabled(!path.empty());
    if (path.empty()) return;
    // "/" gives one empty entry.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    folderCombo->addItem(QString::fromStdString(slash == std::string::npos ? name : name.substr(slash + 1)));
    folderCombo->setCurrentIndex(0);
}

bool FolderChooserDialog::onSize(WPARAM, LPARAM) { return true; }

bool FolderChooserDialog::onCommand(HWND, int, int id) {
    if (id != IDOK) return false;
    result = getFolderPath();
    postMessage(dialogWindow, WM_CLOSE);
    return true;
}

}  // namespace toolkit
