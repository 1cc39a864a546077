#pragma once
// Menus: a handle is a QMenu; items are actions carrying their command id. "&" marks a
// mnemonic and "&&" shows "&"; text after a tab is the shortcut column.
#include <memory>
#include <string>

#include "toolkit/messages.h"
#include "toolkit/resource_manager.h"

class QAction;
class QMenu;

namespace toolkit {

using HMENU = QMenu*;

// Alignment flags of trackPopup.
enum : int {
    TPM_LEFTALIGN = 0x0, TPM_CENTERALIGN = 0x4, TPM_RIGHTALIGN = 0x8,
    TPM_TOPALIGN = 0x0, TPM_VCENTERALIGN = 0x10, TPM_BOTTOMALIGN = 0x20,
    TPM_RETURNCMD = 0x100, TPM_NONOTIFY = 0x80,
};

class Menu {
public:
    Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    virtual ~Menu();

    // An empty text adds a separator; else a string item before the item with that command
    // id (appended when none has it), greyed when not enabled.
    void addItem(const std::string& text, int commandId, bool enabled = true);
    void addSeparator();
    // A new menu inserted into parent at position as a sub-menu item; owned by parent.
    HMENU addSubMenu(const std::string& text, int position, HMENU parent);
    // Inserted at the position given by the command id (appended past the end).
    void addItemTo(HMENU menu, const std::string& text, int commandId);
    void addBitmapItem(HMENU menu, const std::string& text, int commandId, const BitmapHandle& bitmap);
    void setItemEnabled(HMENU menu, int commandId, bool enabled);
    void addSubMenuSeparator(HMENU menu);
    HMENU getHandle() const { return handle; }
    void destroy();

protected:
    HMENU handle = nullptr;
};

class PopupMenu : public Menu {
public:
    PopupMenu();
    ~PopupMenu() override;
    int showAtCursor(HWND owner, int flags);
    // Shows the menu at the screen point; the chosen command id, 0 when dismissed. The owner
    // gets no WM_COMMAND.
    int trackPopup(HWND owner, int x, int y, int flags);

private:
    HMENU outerMenu = nullptr;
};

// The item of menu with the command id (any depth), or null.
QAction* findMenuItem(HMENU menu, int commandId);

}  // namespace toolkit
