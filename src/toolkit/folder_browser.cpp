#include "toolkit/folder_browser.h"

#include <QFileDialog>

#include "toolkit/handles.h"

namespace toolkit {

std::string browseForFolder(HWND owner, const std::string& path, const std::string& title) {
    QFileDialog dialog(owner, QString::fromStdString(title.empty() ? "Select a Folder" : title),
                       QString::fromStdString(path));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    std::string folder = dialog.selectedFiles().first().toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace toolkit
