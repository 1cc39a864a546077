#pragma once
// `dkit editor shot --open database:KEY[:ROW[:filter]]|resources:KIND|scripts[:ROW]|formulas[:ROW]`:
// pictures of the "Database" sheet opened on tab KEY (row ROW selected, the filter pane shown)
// through command 221, of the resource manager opened on kind KIND and of the script and formula
// databases on row ROW, each closed with Cancel once grabbed; the component pictures
// (editor_component_shots.h) go through here too. Also the look-ups of those modal windows that
// the drive shares.
#include <functional>
#include <optional>
#include <string>

class QPixmap;
class QWidget;

namespace editor {
class AppFrame;
}

namespace toolkit {
class Dialog;
}

namespace dkit {

bool isSheetShot(const std::string& open);
// Grabs the picture; an error text, or nullopt.
std::optional<std::string> shootSheet(editor::AppFrame& frame, const std::string& open, QPixmap& picture);

// The visible top-level dialog with the title, or null.
QWidget* visibleDialog(const char* title);
// The page in front of a property sheet's window, or null.
toolkit::Dialog* frontSheetPage(QWidget* sheet);
// Clicks the window's button with the text (OK, Cancel, Apply); false when it has none.
bool pressDialogButton(QWidget* window, const char* text);
// Runs `open`, which shows the modal window with the title; once it is the active modal
// window, `prepare` readies it, the picture is taken and the window is closed with Cancel. An
// error text (from `prepare`, or the window did not show), or nullopt.
std::optional<std::string> grabModal(const char* title, const std::function<void()>& open,
                                     const std::function<std::optional<std::string>(QWidget*)>& prepare,
                                     QPixmap& picture);

}  // namespace dkit
