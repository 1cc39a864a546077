#pragma once
// PropertySheetDialog: several Dialog objects shown as the tabbed pages of one modal sheet with
// the sheet's own OK, Cancel and Apply. A page's window is made when its tab is first shown
// (WM_INITDIALOG, then WM_SIZE) and goes when the sheet closes. OK and Apply send
// PSN_KILLACTIVE to the current page, then PSN_APPLY to every page with a window in tab order.
// A page that set Dialog::setKeepsSheetOpenOnFailedSave and answers false vetoes: OK leaves
// the sheet open with that page in front and Apply stays enabled. Cancel and the close box
// send PSN_RESET.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/dialog.h"

class QWidget;

namespace toolkit {

// PSN_TRANSLATEACCELERATOR's record: the key a page may rewrite before the dialog keys run.
struct PageKeyMessage {
    NotifyHeader header;
    UINT message = WM_KEYDOWN;
    WPARAM key = 0;
    LPARAM keyData = 0;
    // Set by the page procedure when the page's onNotify took the key: it goes unchanged to
    // the focused control.
    bool sendToControl = false;
};

// Whether a page's notification is the sheet offering it Tab, Enter or Esc (a page answers 1 to
// keep such a key for its focused multi-line box).
bool isPageDialogKey(LPARAM lParam);

class PropertySheetDialog {
public:
    PropertySheetDialog() = default;
    void initialize(HWND owner, const char* caption, const char* templateName);
    // The page must stay alive until show returns.
    void addPage(Dialog& page, const std::string& title);
    // Runs the sheet modally; the index of the first page applied while visible, else start.
    int show(int startPage);

    size_t getPageCount() const { return pageDialogs.size(); }
    // Whether the last show ended with OK (not Cancel or the close box).
    bool wasAccepted() const { return accepted; }
    // Offered each message of the sheet's window while the sheet holds edits not applied yet
    // (Apply enabled), before the sheet handles it; true takes the message. The editor keeps
    // Escape and the close box from dropping such edits unasked with it.
    using EditGuard = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
    void setEditGuard(EditGuard guard) { editGuard = std::move(guard); }

private:
    HWND owner = nullptr;
    std::string caption;
    std::string templateName;
    std::vector<std::string> pageTitles;
    std::vector<Dialog*> pageDialogs;
    bool accepted = false;
    EditGuard editGuard;
};

enum class PageKey { AsIs, AsTab, Swallow, SendToControl };
// Offers a key pressed in a page to the page (PSN_TRANSLATEACCELERATOR) and says what the
// dialog keys do with it.
PageKey translatePageKey(QWidget* page, HWND focused, int virtualKey, LPARAM keyData);

}  // namespace toolkit
