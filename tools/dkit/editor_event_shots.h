#pragma once
// `dkit editor shot --open event:X,Y|warp:X,Y|event-table`: the event dialog of the open floor's
// cell (as a double click on the event layer opens it, with the palette's first kind), the warp
// dialog a double click opens with the project's first warp kind, or the main window showing
// its "Event" tab.
#include <optional>
#include <string>

class QPixmap;

namespace editor {
class AppFrame;
}

namespace dkit {

bool isEventShot(const std::string& open);
// An error text, or nullopt with the picture taken.
std::optional<std::string> shootEventWindow(editor::AppFrame& frame, const std::string& open, QPixmap& picture);

}  // namespace dkit
