#pragma once
// `dkit editor shot --open records:TAG|records-menu:TAG|change-maximum:TAG`: pictures of the
// record dialog template on a list of the project's Data folder.
#include <optional>
#include <string>

class QPixmap;

namespace dkit {

bool isRecordDialogShot(const std::string& open);
// Grabs the picture; an error text, or nullopt.
std::optional<std::string> shootRecordDialog(const std::string& open, QPixmap& picture);

}  // namespace dkit
