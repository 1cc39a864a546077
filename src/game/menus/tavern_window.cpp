/*
 * Lets the player form a party through a small state machine. Each frame update() hands the keys
 * to the focused child, turns a menu choice into setState(), and runs the step of the current
 * state. setState() does the work of entering a state, while addStep(), removeStep() and
 * inspectStep() carry it on over the following frames and return to the menu when their window is
 * done. The party itself is reached through the status window, which the three steps share. A
 * notice, while focused, holds up everything else.
 */
#include "game/menus/tavern_window.h"

#include <algorithm>

#include "database/party.h"
#include "foundation/string_table.h"
#include "game/menus/character_list_window.h"
#include "game/menus/facility_events.h"
#include "game/menus/list_events.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/windows/facility_registry.h"
#include "game/windows/input_state.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kAddText = 0;
constexpr unsigned kRemoveText = 1;
constexpr unsigned kInspectText = 59;
constexpr unsigned kDivvyGoldText = 65;
constexpr unsigned kLeaveText = 106;
constexpr unsigned kTavernText = 72;

// The chosen item's id, -1 while none is chosen.
int chosenItem(MenuWindow& menu) {
    // Only cursor state 1 without a cancel counts as a choice. The id is the one given to
    // addItem(), which in this menu is a State value.
    if (menu.cursor.cancelled || menu.cursor.state != 1) return -1;
    GameWindow* item = menu.getFocusedComponent();
    return item ? item->getTypeId() : -1;
}

}  // namespace

TavernWindow::TavernWindow() {
    WindowTreeLock lock(windowTreeMutex());
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    statusWindow = static_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    menu = static_cast<MenuWindow*>(getComponent(kMenuWindowId));
    // The ids are State values, so update() can pass the chosen one straight to setState().
    menu->addItem(builtInKey(kAddText), kAdd);
    menu->addItem(builtInKey(kRemoveText), kRemove);
    menu->addItem(builtInKey(kInspectText), kInspect);
    menu->addItem(builtInKey(kDivvyGoldText), kDivvyGold);
    menu->addItem(builtInKey(kLeaveText), kLeave);
    menu->setLocalized(true);
    menu->fitToItems();
    menu->fitHeight();
    menu->centerOnScreen();
    // Keeps the centred x and replaces only y: at a uiScale of 1.5 the menu starts at 60.
    menu->setLocation(menu->getX(), static_cast<int>(4 * 10 * m.uiScale));
    StringTable::getInstance().set(u"FRAME_TITLE", builtInText(kTavernText));
    titleLabel = getComponent(kTitleLabelId);
    noticeWindow = new MessageWindow();
    noticeWindow->setOpacity(255);
    noticeWindow->setVisible(false);
    appendComponent(noticeWindow);
    // Comes last because entering kMenu already uses menu and titleLabel.
    setState(kMenu);
}

void TavernWindow::backToMenuWith(const char16_t* key) {
    // Must come before the notice is focused: entering kMenu gives the focus to the menu, which
    // would take it away from the notice again.
    setState(kMenu);
    const std::u16string text = StringTable::getCopy(key);
    noticeWindow->clear();
    noticeWindow->setText(text);
    const LayoutMetrics& m = layoutMetrics();
    const int w = std::max(noticeWindow->getPreferredWidth(), m.fontSize);
    // Below the menu, which stays in view with its cursor on the command just tried.
    noticeWindow->setBounds((m.screenWidth - w) / 2, menu->getY() + menu->getHeight() + m.fontSize / 2, w,
                            noticeWindow->getContentHeight(w));
    noticeWindow->setVisible(true);
    noticeWindow->setFocused(true);
    reportMessage(text);
}

void TavernWindow::setState(int value) {
    // Taken again by nested calls, as when kDivvyGold calls setState(kMenu) or addStep() comes
    // here with its own lock, so the mutex has to allow re-entry by the same thread.
    WindowTreeLock lock(windowTreeMutex());
    state = value;
    switch (state) {
    case kMenu: {
        // Read before the focus moves, so the items are reported when the menu regains the focus
        // and not when it had it all along.
        const bool gained = !menu->isFocused();
        menu->cursor.state = 0;
        menu->cursor.cancelled = false;
        setFocusedComponent(menu);
        menu->setVisible(true);
        if (titleLabel) titleLabel->setVisible(true);
        if (gained) reportMenuItems(*menu);
        break;
    }
    case kAdd:
        // The roster is not opened here: update() goes on to addStep() in the same frame, which
        // finds none and creates it.
        menu->setVisible(false);
        break;
    case kRemove:
    case kInspect:
        if (statusWindow->getItemCount() == 0) {
            backToMenuWith(u"Nobody is in the party.");
            break;
        }
        // Drops an earlier pick; a leftover one would make hasChoice() true at once and remove or
        // inspect a member nobody chose.
        statusWindow->resetState();
        statusWindow->cursorIndex = 0;
        setFocusedComponent(statusWindow);
        break;
    case kDivvyGold:
        // Done within this one call, so the state is back at kMenu before update() looks at it.
        // Without a party nothing is shared out.
        if (MyrParty* party = statusWindow->getParty()) divvyPartyGold(*party);
        setState(kMenu);
        break;
    case kLeave:
        setFocused(false);
        break;
    default:
        break;
    }
}

void TavernWindow::update() {
    // The key that ends a notice is not also taken by the menu below it.
    if (noticeWindow->isFocused()) {
        if (!noticeWindow->nextPage()) noticeWindow->setVisible(false);
        return;
    }
    // The focused child handles its input first, so the choices and closed windows checked below
    // are those of this frame.
    updateFocusedComponent();
    if (menu->isFocused()) {
        menu->setVisible(true);
        if (menu->cursor.cancelled) {
            setState(kLeave);
            return;
        }
        const int chosen = chosenItem(*menu);
        if (chosen < 0) return;
        // Falls through to the switch, so the chosen command takes its first step in this same
        // frame.
        setState(chosen);
    }
    switch (state) {
    case kAdd: addStep(); break;
    case kRemove: removeStep(); break;
    case kInspect: inspectStep(); break;
    default: break;
    }
}

MyrCharacterListWindow* TavernWindow::findRoster() {
    return dynamic_cast<MyrCharacterListWindow*>(findChildOfType(*this, kCharacterListWindowId));
}

// The first call opens the roster and later calls act on it. It closes when it loses the focus,
// when nobody is left in it or when the party is full; a party filled by a choice is noticed on
// the next frame.
void TavernWindow::addStep() {
    WindowTreeLock lock(windowTreeMutex());
    MyrCharacterListWindow* roster = findRoster();
    // Kept apart because roster is set below, and the reason for closing depends on whether it had
    // just been opened.
    const bool opening = !roster;
    if (!roster) {
        roster = dynamic_cast<MyrCharacterListWindow*>(getComponent(kCharacterListWindowId));
        if (!roster) {
            setState(kMenu);
            return;
        }
        roster->setVisible(true);
        fillCharacterTable(*roster, 1);
        setFocusedComponent(roster);
    }
    const bool nobodyWaits = roster->getItemCount() == 0;
    const bool full = statusWindow->getItemCount() >= MyrParty::kSlots;
    if (!roster->isFocused() || nobodyWaits || full) {
        // The roster must not be touched after this; the branches below use the flags read
        // beforehand.
        deleteComponent(roster);
        // Closed before it was ever drawn: the player is told why, as when the last one waiting
        // has joined or the sixth member fills the party the list simply closes.
        if (opening && nobodyWaits)
            backToMenuWith(u"Nobody is waiting here.");
        else if (opening && full)
            backToMenuWith(u"The party is full.");
        else
            setState(kMenu);
        return;
    }
    fitAboveStatus(*roster);
    if (!roster->hasChoice()) return;
    const int row = roster->cursorIndex;
    const int character = roster->getCharacterIndex(row);
    if (character < 0) return;
    // An empty party is looked for or created only once somebody is chosen, so opening and leaving
    // the roster creates none.
    if (!statusWindow->getParty()) statusWindow->setParty(findOrCreateEmptyParty());
    // The row goes only when the character really joined; a refused character stays listed.
    if (statusWindow->addCharacter(character)) {
        roster->removeItem(row);
    } else {
        roster->resetScroll();
    }
    // Repeated because the status window may just have grown upwards over the roster's lower edge.
    fitAboveStatus(*roster);
}

void TavernWindow::fitAboveStatus(MyrCharacterListWindow& roster) {
    if (!statusWindow || !statusWindow->isVisible()) return;
    // With the status window at y 300 and the roster at 60, the room is 240: a height of 280 is
    // cut to 240 and one of 200 stays. The roster is never enlarged here, and a negative room
    // becomes 0.
    const int room = statusWindow->getAbsoluteY() - roster.getAbsoluteY();
    if (roster.getHeight() > room) roster.setSize(roster.getWidth(), std::max(room, 0));
}

void TavernWindow::removeStep() {
    WindowTreeLock lock(windowTreeMutex());
    MyrParty* party = statusWindow->getParty();
    // Also reached on the frame after the last member was removed, which returns the player to the
    // menu.
    if (!statusWindow->isFocused() || statusWindow->getItemCount() == 0) {
        setState(kMenu);
        return;
    }
    if (!statusWindow->hasChoice() || !party) return;
    const int row = statusWindow->cursorIndex;
    // Party and table are changed separately with the same number, so rows must match member
    // positions.
    party->removeMemberAt(row);
    statusWindow->removeRow(row);
    statusWindow->resetState();
    // The cursor stays on the row, now the next member, or moves up after the last: removing row 2
    // of 3 gives min(2, 1) = 1. An emptied table gives -1, raised to 0 below.
    const int cursor = std::min(row, statusWindow->getItemCount() - 1);
    statusWindow->updateRows();
    statusWindow->updateBounds();
    statusWindow->cursorIndex = std::max(cursor, 0);
}

void TavernWindow::inspectStep() {
    WindowTreeLock lock(windowTreeMutex());
    // The pick is kept while the sheet is open, so this branch runs each frame: without a sheet it
    // opens one, with one it waits for it to close.
    if (statusWindow->hasChoice()) {
        if (auto* sheet = static_cast<PlayerStatusWindow*>(findChildOfType(*this, kPlayerStatusWindowId))) {
            if (!sheet->isClosed()) return;
            // Back to the party table, on the next member (after the last one, the first).
            const int rows = statusWindow->getItemCount();
            // Wraps round: after row 5 of 6 comes (5 + 1) % 6 = 0. The test for rows avoids a
            // division by zero.
            const int next = rows > 0 ? (statusWindow->cursorIndex + 1) % rows : 0;
            statusWindow->resetState();
            statusWindow->cursorIndex = next;
            deleteComponent(sheet);
            setFocusedComponent(statusWindow);
            menu->setVisible(true);
            if (titleLabel) titleLabel->setVisible(true);
            return;
        }
        MyrCharacter* member = statusWindow->getMember(statusWindow->cursorIndex);
        // A pick without a member is dropped, or it would be tried again every frame.
        if (!member) {
            statusWindow->resetState();
            return;
        }
        menu->setVisible(false);
        if (titleLabel) titleLabel->setVisible(false);
        // The sheet of the shown party, without "Use Item" (context 2).
        auto* sheet = new PlayerStatusWindow(2, statusWindow->getParty());
        // Added under this id so that the search above finds the sheet on the next frame.
        addComponent(sheet, kPlayerStatusWindowId);
        sheet->setCharacter(member);
        sheet->setVisible(true);
        setFocusedComponent(sheet);
        return;
    }
    // Reached only without a pick, so a B typed while a sheet is open does not also leave the
    // party table.
    if (scriptInputState().isButtonBTyped() || statusWindow->getItemCount() == 0) {
        statusWindow->resetState();
        setState(kMenu);
    }
}

void registerTavern() {
    registerFacility(u"Tavern", [] { return new TavernWindow(); });
}

}  // namespace game
