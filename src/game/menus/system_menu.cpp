/*
 * Runs the system menu by polling. openSystemMenu() opens it and then calls step() once a frame,
 * suspending the script in between, until step() answers false or the script is stopping. step()
 * reads the menu's cursor: a command row posts to the menu host and clears the cursor for the next
 * choice, while the settings and log rows hide the menu and put a child window in its place. Once
 * that child is closed, the menu comes back with the focus. The menu and child pointers double as
 * the record of what is open, null meaning closed.
 */
#include "game/menus/system_menu.h"

#include <cstdio>

#include "foundation/text_conversion.h"
#include "game/menus/enemy_log_window.h"
#include "game/menus/game_config_window.h"
#include "game/menus/item_log_window.h"
#include "game/menus/list_events.h"
#include "game/menus/menu_events.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "script/interpreter.h"

namespace game {

namespace {

// The values are positions in kItems, because step() switches on the focused index; the two lists
// must keep the same order.
enum Row { kSwitchLanguage, kSwitchDisplayMode, kSettings, kItemLog, kEnemyLog, kReset };

constexpr const char16_t* kItems[] = {u"Switch Language", u"Switch Display Mode", u"Settings",
                                      u"Item Log",        u"Enemy Log",           u"Reset"};

// Half-width units of "00:00:00", which the label is sized for.
constexpr int kTimeTextUnits = 8;

}  // namespace

std::u16string formatPlayTime(int64_t ms) {
    // Whole seconds are kept and the rest is dropped: 3,723,999 ms gives 1 hour, 62 % 60 = 2
    // minutes and 3723 % 60 = 3 seconds, "01:02:03".
    const long long t = ms > 0 ? static_cast<long long>(ms) : 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", t / 3600000, t / 60000 % 60, t / 1000 % 60);
    return toWide(buffer);
}

// ---- TimePlayedWindow -----------------------------------------------------------------------

TimePlayedWindow::TimePlayedWindow() { alignment = kAlignCenter; }

std::u16string TimePlayedWindow::getText() { return formatPlayTime(menuHost().playTimeMs()); }

void TimePlayedWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    // A hidden label returns above without using up the flag, so the event waits for the first
    // paint that really shows the time.
    if (!reported) {
        reported = true;
        reportPlayEvent("time", getText());
    }
    GameLabel::paint(g);
}

// ---- SystemMenu -----------------------------------------------------------------------------

SystemMenu::SystemMenu(GameWindow& rootWindow) : root(rootWindow) {}

// Covers the exits where the script stops with the menu still open; close() returns at once when
// there is nothing left to remove.
SystemMenu::~SystemMenu() { close(); }

bool SystemMenu::open() {
    {
        WindowTreeLock lock(windowTreeMutex());
        const auto& children = root.getComponents();
        // Searches from the last child backwards. The first system menu found settles the matter,
        // and without the focus it is left alone.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->getTypeId() != kSystemMenuWindowId) continue;
            if (auto* open = dynamic_cast<MenuWindow*>(*it); open && open->isFocused()) {
                open->cursor.cancel();
                open->setFocused(false);
            }
            return false;
        }
    }
    // Has to be read before the new menu takes the focus, since close() gives the focus back to
    // this window.
    previousFocus = root.getFocusedComponent();

    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int p = m.marginLeft;
    label = new TimePlayedWindow();
    // Half a font size per unit, plus one spare unit and both margins: with a font size of 16 and
    // a margin of 4 this is 8 + 16 * 9 / 2 = 80.
    const int v = 2 * p + l * (kTimeTextUnits + 1) / 2;
    label->setBounds((m.standardWindowWidth - v) / 2 + m.standardWindowX, 0, v, l);
    root.appendComponent(label);
    reportWindowOpened("system-menu", *label);

    menu = new MenuWindow();
    menu->setTypeId(kSystemMenuWindowId);
    menu->setLocalized(true);
    menu->setTitle(u"System");
    // Every row gets the id 0, so rows can be told apart only by their index.
    for (const char16_t* item : kItems) menu->addItem(item, 0);
    menu->focusItem(0);
    menu->centerOnScreen();
    root.appendComponent(menu);
    root.setFocusedComponent(menu);
    reportMenuItems(*menu);
    return true;
}

void SystemMenu::resetMenu() {
    menu->cursor.state = 0;
    menu->cursor.cancelled = false;
}

// Leaves the menu's cursor as it was chosen; step() clears it when the child has closed. The name
// is stored because closeWindow() reports it after the window has been deleted.
void SystemMenu::openWindow(GameWindow* window, std::string_view name, bool hideLabel) {
    WindowTreeLock lock(windowTreeMutex());
    menu->setVisible(false);
    if (hideLabel) label->setVisible(false);
    child = window;
    childName = name;
    root.appendComponent(child);
    root.setFocusedComponent(child);
}

void SystemMenu::closeWindow() {
    root.deleteComponent(child);
    child = nullptr;
    reportWindowClosed(childName);
    WindowTreeLock lock(windowTreeMutex());
    label->setVisible(true);
}

bool SystemMenu::step() {
    if (!menu) return false;
    // Tested before the menu, whose cursor still holds the row that opened the child; otherwise
    // that row would be acted on again.
    if (child) {
        if (!child->isClosed()) return true;
        closeWindow();
        WindowTreeLock lock(windowTreeMutex());
        resetMenu();
        menu->setVisible(true);
        root.setFocusedComponent(menu);
        return true;
    }
    // Looked at before the choice, so cancelling ends the menu without running the focused row.
    if (menu->cursor.cancelled) return false;
    if (!menu->isClosed()) return true;
    MenuHost& host = menuHost();
    switch (menu->getFocusedIndex()) {
    case kSwitchLanguage:
        resetMenu();
        host.postCommand(MenuHost::kCommandSwitchLanguage);
        reportPlayEvent("posted", u"302");
        break;
    case kSwitchDisplayMode:
        resetMenu();
        host.toggleDisplayMode();
        reportPlayEvent("posted", u"fullscreen");
        break;
    case kSettings: {
        auto* settings = new GameConfigWindow();
        openWindow(settings, "settings", false);
        reportWindowOpened("settings", *settings);
        break;
    }
    case kItemLog: openWindow(new ItemLogWindow(), "item-log", true); break;
    case kEnemyLog: openWindow(new EnemyLogWindow(), "enemy-log", true); break;
    case kReset:
        resetMenu();
        host.postCommand(MenuHost::kCommandReset);
        reportPlayEvent("posted", u"301");
        break;
    default: resetMenu(); break;
    }
    return true;
}

void SystemMenu::close() {
    if (!menu) return;
    // The child goes first because closeWindow() shows the label again, which must still exist
    // then.
    if (child) closeWindow();
    root.deleteComponent(label);
    root.deleteComponent(menu);
    label = nullptr;
    menu = nullptr;
    reportWindowClosed("system-menu");
    WindowTreeLock lock(windowTreeMutex());
    // The window focused before may be gone by now (a reset, a scene change).
    if (previousFocus && root.indexOfComponent(previousFocus) >= 0) root.setFocusedComponent(previousFocus);
}

int openSystemMenu(Interpreter& vm) {
    if (!vm.isSynchronous()) {
        // The inner scope ends the SystemMenu, and with it the windows, before the result is
        // pushed. A synchronous interpreter gets its 0 without a menu.
        SystemMenu systemMenu(GameWindowContainer::getInstance().getContainer());
        if (systemMenu.open()) {
            while (!vm.isStopping() && systemMenu.step()) vm.suspend();
        }
    }
    vm.pushInt(0);
    return 0;
}

}  // namespace game
