/*
 * Drives the item screen: a list, an action menu, an identification table and a message window,
 * coordinated by one phase number. setPhase() prepares visibility and focus for a phase, and
 * update() then does that phase's work on each call, after the focused child has handled its
 * input. The item actions first ask chooseItem(), which answers true while there is nothing to act
 * on and handles backing out. Using an item and invoking its power run in child windows; the phase
 * waits while the child has the focus and deletes it afterwards. A phase's work may call
 * setPhase() itself, so code after such a call must not assume the old phase.
 */
#include "game/menus/item_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/system_database.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "game/menus/item_list_view.h"
#include "game/menus/item_table.h"
#include "game/menus/item_use_window.h"
#include "game/menus/menu_support.h"
#include "game/menus/menu_texts.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kWhomText = 6;
constexpr unsigned kWhatText = 7;
constexpr unsigned kPassItemText = 14;
constexpr unsigned kThrowAwayText = 15;
constexpr unsigned kIdentifyText = 62;
constexpr unsigned kUseItemText = 63;
constexpr unsigned kEquippedText = 89;
constexpr unsigned kIdentifiedText = 90;
constexpr unsigned kNoLuckText = 91;
constexpr unsigned kCursedText = 94;

}  // namespace

ItemWindow::ItemWindow() {
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    GameWindow::setBounds(0, 0, 0, 0);
    listView = new ItemListView();
    // Two columns make a row half the table's width; phase 0 shows two pages side by side in them.
    listView->table->columns = 2;
    actionMenu = new MenuWindow();
    actionMenu->setOpacity(255);
    actionMenu->setVisible(false);
    identifyTable = new GameTable();
    // The item column is the one with a width. The others carry the member index, the member's
    // name and the slot, which chooseItem() and identify() read back from the row.
    identifyTable->addColumn(u"ID", 0);
    identifyTable->addColumn(u"Item", 12 * m.fontSize);
    identifyTable->addColumn(u"Name", 0);
    identifyTable->addColumn(u"ItemIndex", 0);
    identifyTable->setVisible(false);
    messageWindow = new MessageWindow();
    messageWindow->setOpacity(255);
    for (GameWindow* child : std::initializer_list<GameWindow*>{listView, actionMenu, identifyTable, messageWindow})
        appendComponent(child);
    setPhase(0);
}

ItemWindow::~ItemWindow() = default;

ItemTable& ItemWindow::getTable() { return *listView->table; }

void ItemWindow::setBounds(int newX, int newY, int newWidth, int newHeight) {
    listView->setBounds(newX, newY, newWidth, newHeight);
    // The container itself keeps no area; the list view takes the whole rectangle.
    GameWindow::setBounds(x, y, 0, 0);
}

void ItemWindow::setViewOpacity(int alpha) { listView->setViewOpacity(alpha); }
void ItemWindow::setViewFramed(bool on) { listView->setFramed(on); }

// Mode 1 is the one with actions: setFocused() then opens the action menu and chooseItem() lets a
// choice through. In the other modes a choice simply closes the window.
void ItemWindow::setListMode(int mode) {
    WindowTreeLock lock(windowTreeMutex());
    listView->setListMode(mode);
    listView->setCharacter(character);
}

// The row is translated by the adapter, because a filtered list skips slots. Callers must read
// this before resetState(), which drops the choice.
int ItemWindow::getChosenSlot() {
    ItemTable& table = getTable();
    return table.hasChoice() ? table.items().getSlot(table.cursorIndex) : -1;
}

void ItemWindow::setCharacter(MyrCharacter* shown) {
    WindowTreeLock lock(windowTreeMutex());
    character = shown;
    getTable().resetScroll();
    listView->setCharacter(shown);
    // Without a character the list is updated but the old menu entries stay.
    if (!shown) return;
    actionMenu->deleteAllComponents();
    resetMenuChoice(*actionMenu);
    // The second argument is the phase the entry starts: update() passes it straight to
    // setPhase(). A new entry therefore needs a case in both switches.
    actionMenu->addItem(builtInText(kUseItemText), 3);
    actionMenu->addItem(builtInText(kPassItemText), 5);
    actionMenu->addItem(builtInText(kThrowAwayText), 4);
    const MyrCharClassData* record = shown->getClassRecord();
    // Identification is offered only when bit 0 of the class's ability flags is set.
    if (record && (record->getAbilityFlags() & 1) != 0) actionMenu->addItem(builtInText(kIdentifyText), 8);
    actionMenu->fitToItems();
    actionMenu->fitHeight();
    // Forgetting the last report makes reportRows() send the new character's rows even when they
    // read the same.
    reportedRows.clear();
}

void ItemWindow::setPhase(int next) {
    WindowTreeLock lock(windowTreeMutex());
    phase = next;
    ItemTable& table = getTable();
    table.visiblePages = 1;
    switch (next) {
    case 0:
        table.visiblePages = 2;
        identifyTable->setVisible(false);
        actionMenu->setVisible(false);
        resetMenuChoice(*actionMenu);
        // When the window is closing, the table's state is kept, so whoever opened it can still
        // ask getChosenSlot() what was picked.
        if (!closed) table.resetState();
        listView->setFocused(false);
        break;
    case 1:
        // In this phase the menu remains visible only if it holds a chosen entry.
        actionMenu->setVisible(chosenEntry(*actionMenu) >= 0);
        table.resetState();
        setFocusedComponent(listView);
        break;
    case 2:
        // With the menu disabled nothing is prepared here; update() closes the window when it
        // meets phase 2.
        if (!menuEnabled) break;
        resetMenuChoice(*actionMenu);
        actionMenu->setVisible(table.getItemCount() > 0);
        actionMenu->setLocation((layoutMetrics().screenWidth - actionMenu->getWidth()) / 2,
                                listView->descriptionWindow->getY() + listView->descriptionWindow->getHeight());
        setFocusedComponent(actionMenu);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        table.resetState();
        setFocusedComponent(listView);
        break;
    case 8:
        fillIdentifyTable();
        setFocusedComponent(identifyTable);
        break;
    default:
        break;
    }
}

// A call while already focused starts again at the first phase but does not report a second
// opening.
void ItemWindow::setFocused(bool flag) {
    const bool was = isFocused();
    GameWindowContainer::setFocused(flag);
    if (flag) {
        closed = false;
        if (!was) reportOpen(u"ItemWindow");
        setPhase(listView->getListMode() == 1 ? 2 : 1);
    } else if (was) {
        reportClose(u"ItemWindow");
    }
}

// Answers true when the player went back or when there is no item left to act on. It is more than
// a query: if the return list has the focus, that list is reset and the focus comes back to this
// window.
bool ItemWindow::handleBack() {
    if (character && character->getItemCount() > 0 && !scriptInputState().isButtonBTyped()) return false;
    if (returnList && returnList->isFocused()) {
        returnList->resetState();
        returnList->setFocused(false);
        getTable().resetState();
        setFocused(true);
    }
    return true;
}

// Called on each update that no message holds back, so the text is compared with the last report
// and sent only when it has changed.
void ItemWindow::reportRows() {
    if (!hasPlayEventSink()) return;
    const std::u16string rows = getTable().describeRows();
    if (rows != reportedRows) reportPlayEvent("rows", rows);
    reportedRows = rows;
}

void ItemWindow::showMessage(const std::u16string& text) {
    WindowTreeLock lock(windowTreeMutex());
    messageWindow->clear();
    messageWindow->setText(text);
    placeMessage(*messageWindow);
    // Over the focused child, which keeps its focus for when the message has been read.
    messageWindow->setFocused(true);
    reportPlayEvent("message", text);
}

void ItemWindow::update() {
    // The key that ends a message is not also taken by the window below it.
    if (messageWindow->isFocused()) {
        messageWindow->nextPage();
        return;
    }
    // Children take their input first, so a choice made now is handled by the phase below in the
    // same update.
    updateFocusedComponent();
    reportRows();
    switch (phase) {
    case 1:
        chooseItem();
        break;
    case 2:
        if (!menuEnabled) {
            // closed is set before setPhase(0), which reads it to decide whether the table's state
            // is kept.
            closed = true;
            setPhase(0);
        } else if (scriptInputState().isButtonBTyped() || getTable().getItemCount() == 0) {
            closed = true;
            setPhase(0);
        } else if (const int entry = chosenEntry(*actionMenu); entry >= 0) {
            setPhase(entry);
        }
        break;
    case 3:
        // The table's choice must stay set while the use window is open, because this check comes
        // first on each update and would otherwise never reach the child.
        if (chooseItem()) break;
        for (GameWindow* child : getComponents())
            if (child->getTypeId() == kUseWindowId) {
                if (child->isFocused()) return;
                // Deleting changes the list being looped over, so the loop must be left right
                // after it.
                deleteComponent(child);
                getTable().resetState();
                setFocusedComponent(listView);
                return;
            }
        {
            // Reached once per use: the constructor reads the chosen slot, and later updates find
            // this child in the loop above.
            auto* use = new ItemUseWindow(*this);
            addComponent(use, kUseWindowId);
            setFocusedComponent(use);
        }
        break;
    case 4:
        if (chooseItem()) break;
        {
            // Read before the reset, after which no slot is chosen. An equipped item is refused
            // with a message and stays.
            const int slot = getChosenSlot();
            getTable().resetState();
            setFocusedComponent(listView);
            if (character && character->isEquipped(slot))
                showMessage(builtInText(kEquippedText));
            else if (character)
                character->removeItemAt(slot);
        }
        break;
    case 5:
        if (chooseItem()) break;
        passItem();
        break;
    case 6:
        if (chooseItem()) break;
        toggleEquipment();
        break;
    case 7:
        runSpecialPower();
        break;
    case 8:
        if (chooseItem()) break;
        identify();
        break;
    default:
        break;
    }
}

// False means a choice is ready and the calling phase may act on it. True means there is nothing
// to do: the player is still choosing, or this method has already gone back to the action menu or
// closed the window. After true the phase may have changed, so callers stop at once.
bool ItemWindow::chooseItem() {
    if (identifyTable->isVisible()) {
        if (identifyTable->isFocused() && identifyTable->getItemCount() > 0) {
            if (identifyTable->hasChoice()) return false;
            // While the player browses, the item column's title follows the cursor and names the
            // member who carries the item.
            identifyTable->setColumnTitle(identifyTable->getCell(identifyTable->cursorIndex, 2), 1);
            return true;
        }
        // A visible table that is empty or has lost the focus means the player left
        // identification.
        identifyTable->resetState();
        if (actionMenu->isVisible()) {
            setPhase(2);
        } else {
            closed = true;
            setPhase(0);
        }
        return true;
    }
    ItemTable& table = getTable();
    if (table.hasChoice()) {
        if (listView->getListMode() == 1) return false;
        closed = true;
        setPhase(0);
        return true;
    }
    // Still focused and not empty: the player has not decided yet.
    if (table.isFocused() && table.getItemCount() > 0) return true;
    table.resetState();
    if (actionMenu->isVisible()) {
        setPhase(2);
    } else {
        closed = true;
        setPhase(0);
    }
    return true;
}

// ---- passing --------------------------------------------------------------------------------

MenuWindow* ItemWindow::createWhomMenu(int slot) {
    if (!party) return nullptr;
    auto* menu = new MenuWindow();
    menu->setTitle(builtInText(kWhomText));
    menu->setOpacity(255);
    menu->setVisible(true);
    fillWhomMenu(*menu, slot);
    return menu;
}

// Builds the entries for a new menu and rebuilds them after each passed item, so the counts stay
// current. A valid slot adds each member's item count and mark; any other slot, such as -1, gives
// plain names.
void ItemWindow::fillWhomMenu(MenuWindow& menu, int slot) {
    WindowTreeLock lock(windowTreeMutex());
    const int previous = menu.getFocusedIndex();
    menu.deleteAllComponents();
    resetMenuChoice(menu);
    const MyrItemModel* item =
        character && slot >= 0 && slot < getItemSlotCount() ? character->getItemAt(slot) : nullptr;
    const int limit = getItemSlotCount();
    for (int i = 0; party && i < MyrParty::kSlots; ++i) {
        const MyrCharacter* member = party->getMember(i);
        if (!member) continue;
        std::u16string text;
        if (item) {
            // For an unidentified item "?" replaces the member's mark, as in "(3)?" before the
            // name.
            if (character->isUnidentified(slot))
                text = formatText("(%d)?", member->getItemCount()) + member->getName();
            else
                text = formatText("(%d)", member->getItemCount()) + member->getItemMark(*item) + member->getName();
        } else {
            text = member->getName();
        }
        // The entry id is the place in the party, so it stays right when empty places are skipped.
        menu.addItem(text, i);
        // A full member cannot receive anything. The giver is exempt, because passing to oneself
        // removes the item before adding it again.
        if (item && member != character && member->getItemCount() >= limit)
            menu.getComponents().back()->setEnabled(false);
    }
    menu.fitToItems();
    menu.fitHeight();
    menu.setLocation((layoutMetrics().screenWidth - menu.getWidth()) / 2, layoutMetrics().fontSize);
    // Returns the cursor to where it was, held within the new entry count. A new menu has no
    // previous entry and is left alone.
    if (previous != -1) menu.focusItem(std::min(previous, menu.getItemCount() - 1));
}

// Called on each update of phase 5. The first call opens the chooser; later ones wait for a
// member, go back, or pass the item and keep the chooser open for the next one.
void ItemWindow::passItem() {
    MenuWindow* chooser = nullptr;
    for (GameWindow* child : getComponents())
        if (child->getTypeId() == kWhomMenuId) chooser = static_cast<MenuWindow*>(child);
    if (!chooser) {
        chooser = createWhomMenu(getChosenSlot());
        if (!chooser) {
            getTable().resetState();
            setPhase(2);
            return;
        }
        addComponent(chooser, kWhomMenuId);
        setFocusedComponent(chooser);
        return;
    }
    if (handleBack() || chooser->cursor.cancelled) {
        deleteComponent(chooser);
        getTable().resetState();
        setFocusedComponent(listView);
        return;
    }
    const int row = chosenEntry(*chooser);
    if (row < 0) return;
    // Without this reset the same answer would pass another item on the next update.
    resetMenuChoice(*chooser);
    MyrCharacter* receiver = party ? party->getMember(row) : nullptr;
    MyrCharacter* giver = character;
    const int slot = getChosenSlot();
    if (!receiver || !giver || slot < 0) return;
    // Id and state are copied now, because the slot's content changes once the item is removed.
    const int id = giver->getItemId(slot);
    const uint8_t state = static_cast<uint8_t>(giver->getItemState(slot));
    if (id == 255) return;
    const bool equipped = giver->isEquipped(slot);
    bool passed = false;
    if (giver != receiver) {
        // Added before it is removed, so a receiver who cannot take it leaves the giver's item in
        // place. An equipped item is not handed to someone else.
        passed = (slot >= giver->getItemCount() || !equipped) && receiver->addItem(id, state);
        if (passed) giver->removeItemAt(slot);
    } else {
        // The reverse order: removing first frees the room that a full character needs to take the
        // item back.
        passed = giver->removeItemAt(slot) >= 0 && receiver->addItem(id, state);
    }
    if (passed) {
        // The giver may have one item fewer. After passing slot 4 of 5 items, last is 3, so the
        // chooser is refilled for slot 3. With nothing left last is -1 and the chooser closes.
        const int last = giver->getItemCount() - 1;
        fillWhomMenu(*chooser, std::min(slot, last));
        if (last < 0) {
            deleteComponent(chooser);
            getTable().resetState();
            setFocusedComponent(listView);
        }
        return;
    }
    // An equipped item closes the chooser and explains why. Other failures leave it open without a
    // message, so another member can be picked.
    if (equipped) {
        getTable().resetState();
        deleteComponent(chooser);
        setFocusedComponent(listView);
        showMessage(builtInText(kEquippedText));
    }
}

// ---- equipment ------------------------------------------------------------------------------

void ItemWindow::toggleEquipment() {
    // The slot has to be read before the reset below drops the choice.
    const int slot = getChosenSlot();
    getTable().resetState();
    setFocusedComponent(listView);
    MyrItemModel* item = character ? character->getItemAt(slot) : nullptr;
    if (!item) return;
    bool cursed = false;
    const int worn = character->findEquippedItemIndex(item->getType());
    // A cursed item already worn in this type blocks both taking it off and putting another in its
    // place.
    if (worn >= 0 && character->isEquippedItemCursed(worn)) {
        cursed = true;
    } else if (character->isEquipped(slot)) {
        character->unequipItem(slot, true);
        // Taking an item off ends here, so it does not offer the special power.
        return;
    } else {
        character->equipItem(slot);
        cursed = item->isCurse();
    }
    // Below type 6 the item must be equipped by now, so a failed equip offers no power. From type
    // 6 on that is not required. Offering the power replaces the curse message.
    if (item->getSpecialPower() >= 0 && (item->getType() >= 6 || character->isEquipped(slot))) {
        // setPhase(7) has no focus handling of its own, so the list must give up the focus here.
        setFocusedComponent(nullptr);
        setPhase(7);
        return;
    }
    if (cursed) showMessage(builtInText(kCursedText));
}

// ---- identification -------------------------------------------------------------------------

bool ItemWindow::rollIdentify(const MyrCharacter& identifier) {
    const int r = static_cast<int>(getRandomNumber() % 100) + 1;
    setLastDiceRoll(r);
    return r < identifier.getLevel() * 5 + 10;
}

void ItemWindow::identify() {
    if (!character) return;
    if (!identifyTable->isVisible()) {
        const int slot = getChosenSlot();
        if (character->isUnidentified(slot)) {
            const bool success = rollIdentify(*character) && character->identifyItem(slot);
            showMessage(builtInText(success ? kIdentifiedText : kNoLuckText));
        }
        getTable().resetState();
        return;
    }
    const int row = identifyTable->cursorIndex;
    const int memberIndex = readDecimal(identifyTable->getCell(row, 0));
    const int slot = readDecimal(identifyTable->getCell(row, 3));
    // Without a party the rows were filled from the shown character alone, so the member index is
    // not needed.
    MyrCharacter* member = party ? party->getMember(memberIndex) : character;
    if (member && member->isUnidentified(slot)) {
        // The shown character's level decides, even when another member carries the item.
        if (rollIdentify(*character) && member->identifyItem(slot)) {
            showMessage(builtInText(kIdentifiedText));
            // Just this row's text is renewed and the rows keep their order. The cursor moves on,
            // from the last row to the first; after a failure it stays, so the same item can be
            // tried again.
            identifyTable->setCell(member->getItemLine(slot), row, 1);
            identifyTable->cursorIndex = row + 1 >= identifyTable->getItemCount() ? 0 : row + 1;
        } else {
            showMessage(builtInText(kNoLuckText));
        }
    } else {
        showMessage(builtInText(kWhatText));
    }
    // Drops the choice, otherwise each following update would roll again for the same row.
    identifyTable->resetState();
}

void ItemWindow::fillIdentifyTable() {
    const LayoutMetrics& m = layoutMetrics();
    identifyTable->setVisible(true);
    identifyTable->setBounds(x, m.fontSize, 12 * m.fontSize + m.marginTop + static_cast<int>(16 * m.uiScale),
                             m.screenHeight - 2 * m.fontSize);
    identifyTable->clear();
    const auto addRowOf = [&](const MyrCharacter& member, int memberIndex, int slot) {
        identifyTable->addRow(formatText("%d", memberIndex));
        const int row = identifyTable->getItemCount() - 1;
        identifyTable->setCell(member.getItemLine(slot), row, 1);
        identifyTable->setCell(member.getName(), row, 2);
        identifyTable->setCell(formatText("%d", slot), row, 3);
    };
    if (!party) {
        for (int slot = 0; character && slot < character->getItemCount(); ++slot) addRowOf(*character, 0, slot);
        return;
    }
    // Two passes put the whole party's unidentified items first and the identified ones after
    // them, each group in party and slot order.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < MyrParty::kSlots; ++i) {
            const MyrCharacter* member = party->getMember(i);
            if (!member) continue;
            for (int slot = 0; slot < member->getItemCount(); ++slot)
                if (member->isUnidentified(slot) == (pass == 0)) addRowOf(*member, i, slot);
        }
}

void ItemWindow::runSpecialPower() {
    for (GameWindow* child : getComponents())
        if (child->getTypeId() == kSpecialPowerWindowId) {
            // As long as the power window has the focus, its question or script is still going on.
            if (child->isFocused()) return;
            deleteComponent(child);
            setPhase(6);
            return;
        }
    auto* power = new ItemSpWindow(this);
    addComponent(power, kSpecialPowerWindowId);
    ItemTable& table = getTable();
    // toggleEquipment() has already dropped the choice, so getChosenSlot() would answer -1; the
    // cursor still marks the row.
    if (power->start(character, table.items().getSlot(table.cursorIndex))) {
        power->setVisible(true);
        setFocusedComponent(power);
    } else {
        deleteComponent(power);
        // Without an item there is nothing to ask, and the list returns to choosing equipment.
        setPhase(6);
    }
}

// Runs while the power window still exists and holds the user, slot and id. It has given up its
// focus, so the next runSpecialPower() call deletes it.
void ItemWindow::onSpecialPowerDone(ItemSpWindow& window) { rollSpecialPowerBreak(window); }

}  // namespace game
