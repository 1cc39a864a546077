/*
 * Asks for a path and a text encoding to save under. runSaveTextAsDialog stores the document's
 * encoding, builds the request from the initial path and shows the dialog. While that is open, the
 * encoding list sits in the hook row and is realigned on each resize. The code chosen is copied
 * out of the list in onDestroy, so it can still be read once the dialog has ended.
 */
#include "editor/text/save_text_as_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <filesystem>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace editor {

const char* const SaveTextAsDialog::kEncodingNames[7] = {"ANSI",  "Unicode",   "UTF-16BE", "UTF-8",
                                                         "UTF-8(BOM)", "Shift_JIS", "BIG5"};

// Codes outside 0-6 have no item: 4 stays 4, while -1 and 7 become 3 (UTF-8).
int SaveTextAsDialog::initialSelection(int documentEncoding) {
    return documentEncoding >= 0 && documentEncoding <= 6 ? documentEncoding : 3;
}

// The text from the file name's last dot decides, compared case-sensitively: "page.htm" gives 2,
// "run.js" 3, and both "notes" and "notes." give 1.
int SaveTextAsDialog::filterIndexFor(const std::u16string& path) {
    const std::u16string name = std::filesystem::path(path).filename().u16string();
    const size_t dot = name.rfind(u'.');
    const std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
    if (extension.size() <= 1) return 1;
    if (extension == u".html" || extension == u".htm") return 2;
    if (extension != u".txt") return 3;
    return 1;
}

toolkit::FileDialogData SaveTextAsDialog::makeRequest(HWND owner, const std::u16string& initialPath) {
    toolkit::FileDialogData data;
    data.owner = owner;
    data.filters = {{"Text (*.txt)", "*.txt"}, {"HTML (*.htm,*.html)", "*.htm;*.html"}, {"All file (*.*)", "*.*"}};
    data.filterIndex = filterIndexFor(initialPath);
    data.defaultExtension = "txt";
    data.flags = toolkit::OFN_OVERWRITEPROMPT;
    const std::filesystem::path path(initialPath);
    data.fileName = toMultiByte(path.filename().u16string());
    if (path.has_parent_path()) data.initialFolder = toMultiByte(path.parent_path().u16string());
    return data;
}

bool SaveTextAsDialog::onInitDialog() {
    QWidget* row = getHookDialog();
    if (!row) return false;
    label = new QLabel(QString::fromStdString(StringTable::getNarrow("&Encoding:")), row);
    list = new QComboBox(row);
    list->setObjectName(QStringLiteral("encodingList"));
    for (const char* name : kEncodingNames) list->addItem(QString::fromLatin1(name));
    list->setCurrentIndex(initialSelection(encoding));
    // Takes the code the list really shows, so an unlisted one is replaced even if the user never
    // touches the list.
    encoding = list->currentIndex();
    label->setBuddy(list);
    label->show();
    list->show();
    align();
    return true;
}

bool SaveTextAsDialog::onSize(WPARAM, LPARAM) {
    align();
    return false;
}

void SaveTextAsDialog::align() {
    if (!list || !label) return;
    const Rect typeLabel = getControlRect(getFileTypeLabel());
    const Rect typeList = getControlRect(getFileTypeCombo());
    const int height = list->sizeHint().height();
    // The label widens to its own text if the file-type label is narrower, so a long translation
    // is not cut.
    label->setGeometry(typeLabel.x, 4, std::max(typeLabel.width, label->sizeHint().width()), height);
    list->setGeometry(typeList.x, 4, std::max(typeList.width, 120), height);
}

void SaveTextAsDialog::onDestroy() {
    // An index of -1 means no selection; the earlier code stays then.
    if (list && list->currentIndex() >= 0) encoding = list->currentIndex();
}

std::optional<SaveChoice> runSaveTextAsDialog(HWND owner, const std::u16string& initialPath, int encoding) {
    SaveTextAsDialog dialog;
    dialog.setEncoding(encoding);
    toolkit::FileDialogData data = SaveTextAsDialog::makeRequest(owner, initialPath);
    if (!dialog.showSaveDialog(data) || data.results.empty()) return std::nullopt;
    return SaveChoice{toWide(data.results.front()), dialog.getEncoding()};
}

}  // namespace editor
