/*
 * Builds menus on QMenu and runs them as pop-ups, with each command item keeping its id in the
 * action's data. Menu owns one top-level QMenu, while sub-menus are Qt children of the menu they
 * are inserted into and are deleted with it. Later lookups go by the stored id, and trackPopup
 * turns the chosen action back into that id for its caller.
 */
#include "toolkit/menu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "toolkit/handles.h"

namespace toolkit {

namespace {

QAction* makeItem(HMENU menu, const std::string& text, int commandId) {
    auto* action = new QAction(QString::fromStdString(text), menu);
    action->setData(commandId);
    return action;
}

// Inserts by position (appended past the end).
void insertAt(HMENU menu, QAction* action, int position) {
    const QList<QAction*> items = menu->actions();
    // A negative position fails this test too and so appends.
    if (position >= 0 && position < items.size()) {
        menu->insertAction(items.at(position), action);
    } else {
        menu->addAction(action);
    }
}

}  // namespace

QAction* findMenuItem(HMENU menu, int commandId) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
        // Sub-menus are searched where they stand, depth first, so among duplicate ids the first
        // in menu order wins. A sub-menu's own action is not a match itself.
        if (action->menu()) {
            if (QAction* inner = findMenuItem(action->menu(), commandId)) return inner;
        } else if (!action->isSeparator() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

Menu::Menu() : handle(new QMenu) {}

Menu::~Menu() { destroy(); }

void Menu::destroy() {
    // delete accepts null and the handle is cleared afterwards, so the second call that ~Menu
    // makes after ~PopupMenu does nothing.
    delete handle;
    handle = nullptr;
}

void Menu::addItem(const std::string& text, int commandId, bool enabled) {
    if (!handle) return;
    if (text.empty()) {
        addSeparator();
        return;
    }
    QAction* action = makeItem(handle, text, commandId);
    // Stays null when no direct item has the id, and insertAction then appends. With a repeated id
    // the new item lands in front of the first one carrying it.
    QAction* before = nullptr;
    for (QAction* item : handle->actions()) {
        if (!item->isSeparator() && !item->menu() && item->data().toInt() == commandId) {
            before = item;
            break;
        }
    }
    handle->insertAction(before, action);
    if (!enabled) action->setEnabled(false);
}

void Menu::addSeparator() {
    if (handle) handle->addSeparator();
}

HMENU Menu::addSubMenu(const std::string& text, int position, HMENU parent) {
    if (!parent) return nullptr;
    auto* menu = new QMenu(QString::fromStdString(text), parent);
    insertAt(parent, menu->menuAction(), position);
    return menu;
}

void Menu::addItemTo(HMENU menu, const std::string& text, int commandId) {
    // The command id doubles as the position: in a menu of three items, id 1 lands second and id
    // 40 goes to the end.
    if (menu) insertAt(menu, makeItem(menu, text, commandId), commandId);
}

void Menu::addBitmapItem(HMENU menu, const std::string& text, int commandId, const BitmapHandle& bitmap) {
    if (!menu) return;
    QAction* action = makeItem(menu, text, commandId);
    if (bitmap && !bitmap->isEmpty()) {
        // Shown opaque: toolkit bitmaps keep GDI's alpha 0 after solid fills.
        const QImage picture = bitmap->getImage().convertToFormat(QImage::Format_RGB32);
        action->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
    insertAt(menu, action, commandId);
}

void Menu::setItemEnabled(HMENU menu, int commandId, bool enabled) {
    if (QAction* action = findMenuItem(menu, commandId)) action->setEnabled(enabled);
}

void Menu::addSubMenuSeparator(HMENU menu) {
    if (menu) menu->addSeparator();
}

PopupMenu::PopupMenu() : outerMenu(new QMenu) {
    // The outer menu's one item "Null" has the pop-up menu as its sub-menu.
    handle->setTitle(QStringLiteral("Null"));
    outerMenu->addMenu(handle);
}

PopupMenu::~PopupMenu() {
    // addMenu leaves ownership with the caller, so both menus have to be deleted here.
    destroy();
    delete outerMenu;
}

int PopupMenu::showAtCursor(HWND owner, int flags) {
    const WindowPoint point = getCursorPos();
    return trackPopup(owner, point.x, point.y, flags);
}

int PopupMenu::trackPopup(HWND, int x, int y, int flags) {
    if (!handle) return 0;
    const QSize size = handle->sizeHint();
    // The point is shifted by the menu's expected size: with x = 500 and a width of 120, right
    // alignment opens at 380 and centring at 440. If both bits are set, right alignment wins.
    if (flags & TPM_RIGHTALIGN) x -= size.width();
    else if (flags & TPM_CENTERALIGN) x -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN) y -= size.height();
    else if (flags & TPM_VCENTERALIGN) y -= size.height() / 2;
    // exec blocks until the menu closes and gives null on dismissal. An item with id 0 would look
    // the same to the caller.
    QAction* chosen = handle->exec(QPoint(x, y));
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace toolkit
