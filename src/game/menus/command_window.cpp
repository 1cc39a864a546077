/*
 * Runs the camp menu as a state machine: mode holds the current command, and update() calls that
 * command's step every frame until it returns false and endCommand() brings the menu back. The
 * spell, equip, inspect and memo steps look for their window in the container by type id, create
 * it when it is not there and delete it when done. Equip and inspect share the chooser, a menu of
 * party members, while reordering works on partyWindow. Quitting has no way back to the menu: it
 * requests the town scene and then sets closed.
 */
#include "game/menus/command_window.h"

#include "database/character.h"
#include "database/party.h"
#include "foundation/string_table.h"
#include "game/menus/equipment_window.h"
#include "game/menus/field_magic_window.h"
#include "game/menus/field_services.h"
#include "game/menus/list_events.h"
#include "game/menus/magic_menus.h"
#include "game/menus/menu_support.h"
#include "game/menus/menu_texts.h"
#include "game/menus/npc_memos.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/scene.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kSpellText = 56;
constexpr unsigned kEquipText = 58;
constexpr unsigned kInspectText = 59;
constexpr unsigned kReorderText = 60;
constexpr unsigned kQuitText = 61;

// The id (list index) of the first character that belongs to no party, or -1.
int firstFreeCharacter() {
    const MyrCharacterList& characters = MyrCharacterList::getInstance();
    for (int i = 0; i < characters.size(); ++i)
        if (const MyrCharacter* c = characters.get(i); c && c->getPartyIndex() < 0) return i;
    return -1;
}

// Focuses a menu of the camp and shows its entries in the transcript.
void focusMenu(GameWindowContainer& container, MenuWindow& menu) {
    container.setFocusedComponent(&menu);
    reportMenuItems(menu);
}

}  // namespace

CommandWindow::CommandWindow(MyrParty*) {
    setClassName("CommandWindow");
    container.setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    container.setBounds(0, 0, m.screenWidth, m.screenHeight);

    partyWindow = static_cast<PartyStatusWindow*>(container.getComponent(kPartyStatusWindowId));
    // The shared instance need not be a child of this container, which is why reorderStep() may
    // have to update it itself.
    if (!partyWindow) partyWindow = &PartyStatusWindow::getInstance();
    // Needed before addCommands(), which looks at the party's spells to decide on the first entry.
    party = partyWindow->getParty();
    // An empty party gets a character that is in no party yet, never one that belongs to
    // another party; without one it stays empty.
    if (party && party->getMemberCount() == 0) {
        const int id = firstFreeCharacter();
        if (id >= 0 && partyWindow->addCharacter(id)) partyWindow->update();
    }
    fieldServices().bindParty(party, false);
    partyWindow->setVisible(false);

    effectsBox = new MessageWindow();
    effectsBox->paged = false;
    container.appendComponent(effectsBox);

    commandMenu = static_cast<MenuWindow*>(container.getComponent(kMenuWindowId));
    chooser = static_cast<MenuWindow*>(container.getComponent(kMenuWindow2Id));
    addCommands();
    // The slots are read up to the first empty one, so the later steps can use a chooser row as a
    // party slot. The entries all carry the number 0: it only tells that something was chosen, and
    // the focused row tells who.
    for (int i = 0; party && i < MyrParty::kSlots && party->getCharacterId(i) != -1; ++i)
        if (const MyrCharacter* member = party->getMember(i)) chooser->addItem(member->getName(), 0);
    chooser->fitToItems();
    chooser->fitHeight();

    const int l = m.fontSize;
    // Without a standard window position the menu goes near the left edge: with a font size of 16
    // and a top margin of 8, left is 48 - 12 = 36.
    const int left = m.standardWindowX != 0 ? m.standardWindowX : 3 * l - (l + m.marginTop) / 2;
    commandMenu->setLocation(left, 2 * l);
    chooser->setVisible(false);
    commandMenu->setVisible(true);
    reportOpen(u"CommandWindow");
    focusMenu(container, *commandMenu);
    refreshEffects();
}

CommandWindow::~CommandWindow() { reportClose(u"CommandWindow"); }

// The number given to each entry is also the mode of its command, so update() can pass the chosen
// number straight to startCommand(). The spell entry is left out when there is no party or it has
// nothing to cast.
void CommandWindow::addCommands() {
    const std::u16string memo = u"Memo";
    if (party && !collectCastableSpells(*party, 1).empty()) commandMenu->addItem(builtInKey(kSpellText), kSpell);
    commandMenu->addItem(builtInKey(kInspectText), kInspect);
    commandMenu->addItem(builtInKey(kEquipText), kEquip);
    commandMenu->addItem(builtInKey(kReorderText), kReorder);
    // Memo only while some NPC message was read and may be memorized.
    if (hasNpcMemos()) commandMenu->addItem(memo, kMemo);
    commandMenu->addItem(builtInKey(kQuitText), kQuit);
    commandMenu->fitToItems();
    commandMenu->fitHeight();
    commandMenu->setLocalized(true);
}

void CommandWindow::refreshEffects() {
    WindowTreeLock lock(windowTreeMutex());
    const std::vector<std::u16string> names = party ? party->getActiveEffectNames() : std::vector<std::u16string>{};
    effectsBox->setVisible(!names.empty());
    if (names.empty()) return;
    const LayoutMetrics& m = layoutMetrics();
    effectsBox->clear();
    effectsBox->setText(joinStrings(names, u"\n"));
    // Measured after the text is set, since the size depends on it. A preferred width of 0 falls
    // back to the current width. The box ends one font size from the right edge: on a 640 wide
    // screen with font size 16 and width 100, it starts at 524.
    const int w = effectsBox->getPreferredWidth();
    const int width = w != 0 ? w : effectsBox->getWidth();
    effectsBox->setBounds(m.screenWidth - m.fontSize - width, m.fontSize, width, effectsBox->getContentHeight(width));
}

void CommandWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    g.setBackgroundMode(Transparent);
    g.setTextColor(makeColor(254, 254, 254));
    container.paint(g);
}

void CommandWindow::update() {
    // Runs before the mode is handled, so the steps see the cursor as this frame's input left it.
    container.updateFocusedComponent();
    switch (mode) {
    case kMenu:
        if (commandMenu->cursor.cancelled) {
            closed = true;
        } else if (const int command = chosenEntry(*commandMenu); command >= 0) {
            startCommand(command);
        }
        break;
    case kSpell:
        if (!spellStep()) endCommand();
        break;
    case kReorder:
        if (!reorderStep()) endCommand();
        break;
    case kMemo:
        if (!memoStep()) endCommand();
        break;
    case kInspect:
        if (!inspectStep()) endCommand();
        break;
    case kEquip:
        if (!equipStep()) endCommand();
        break;
    case kQuit:
        quitStep();
        break;
    default:
        // A mode without a step would leave the player stuck, so it returns to the menu.
        endCommand();
        break;
    }
}

// Sets the mode and prepares the windows the command needs. Spell and memo need nothing more here,
// since their first step creates the window.
void CommandWindow::startCommand(int command) {
    WindowTreeLock lock(windowTreeMutex());
    mode = command;
    effectsBox->setVisible(false);
    // Row and item are read while the menu still holds the choice; the title and the chooser's
    // position come from them.
    const int row = commandMenu->getFocusedIndex();
    const GameWindow* item = commandMenu->getFocusedComponent();
    const std::u16string title = u"     " + (item ? StringTable::getCopy(item->getRawText()) : std::u16string());
    if (command == kEquip || command == kInspect || command == kQuit) {
        const LayoutMetrics& m = layoutMetrics();
        resetMenuChoice(*commandMenu);
        chooser->setTitle(title);
        chooser->focusItem(0);
        // The chooser opens at the height of the chosen row. With the menu at (100, 32), font size
        // 16, top margin 8 and row 2, it lands at (68, 68). It is only placed and focused here;
        // chooserStep() makes it visible.
        chooser->setLocation(commandMenu->getAbsoluteX() - 2 * m.fontSize,
                             commandMenu->getAbsoluteY() + row * m.fontSize + m.marginTop / 2);
        focusMenu(container, *chooser);
    } else if (command == kReorder) {
        partyWindow->setVisible(true);
        // The container's focus is cleared separately because the party window may not be one of
        // its children.
        container.setFocusedComponent(nullptr);
        partyWindow->setFocused(true);
    }
}

// Undoes whatever the command did to the camp's windows: spell, inspect and memo hide the command
// menu, and startCommand() hides the effects box. The effects are read again because the command
// may have changed them.
void CommandWindow::endCommand() {
    WindowTreeLock lock(windowTreeMutex());
    chooser->setVisible(false);
    mode = kMenu;
    refreshEffects();
    resetMenuChoice(*commandMenu);
    commandMenu->setVisible(true);
    focusMenu(container, *commandMenu);
}

bool CommandWindow::spellStep() {
    GameWindow* spells = nullptr;
    for (GameWindow* child : container.getComponents())
        if (child->getTypeId() == kFieldMagicWindowId) spells = child;
    if (!spells) {
        spells = new FieldMagicWindow();
        container.addComponent(spells, kFieldMagicWindowId);
        spells->setVisible(true);
        container.setFocusedComponent(spells);
        commandMenu->setVisible(false);
    }
    // Returning true keeps the command running; the window is deleted only once it reports itself
    // closed.
    if (!spells->isClosed()) return true;
    container.deleteComponent(spells);
    partyWindow->setVisible(false);
    partyWindow->setFocused(false);
    return false;
}

// One frame of choosing a member, shared by equip and inspect. It returns false when the command
// should end: on an empty chooser, or on button B while no member is chosen. Once one is chosen, B
// no longer ends the command from here, so the member's own window can use it.
bool CommandWindow::chooserStep() {
    if (!chooser->isVisible()) {
        chooser->setVisible(true);
        // No row has this number, so the first row is previewed at once.
        previewedRow = -1;
    }
    const int row = chooser->getFocusedIndex();
    if (row < 0) return false;
    if (chosenEntry(*chooser) < 0 && scriptInputState().isButtonBTyped()) {
        previewedRow = -1;
        return false;
    }
    // The member is handed over only when the row changes, not every frame.
    if (row != previewedRow) {
        previewMember(party && row < MyrParty::kSlots ? party->getMember(row) : nullptr);
        previewedRow = row;
    }
    return true;
}

// Both window types are matched together with the mode, so only the window of the running command
// is shown and given the member.
void CommandWindow::previewMember(MyrCharacter* member) {
    for (GameWindow* child : container.getComponents())
        if (child->getTypeId() == kPlayerStatusWindowId && mode == kInspect) {
            child->setVisible(true);
            static_cast<PlayerStatusWindow*>(child)->setCharacter(member);
        } else if (child->getTypeId() == kEquipmentWindowId && mode == kEquip) {
            child->setVisible(true);
            static_cast<EquipmentWindow*>(child)->setCharacter(member);
        }
}

bool CommandWindow::equipStep() {
    EquipmentWindow* equipment = nullptr;
    for (GameWindow* child : container.getComponents())
        if (child->getTypeId() == kEquipmentWindowId) equipment = static_cast<EquipmentWindow*>(child);
    if (!equipment) {
        equipment = new EquipmentWindow();
        container.addComponent(equipment, kEquipmentWindowId);
        equipment->setVisible(true);
        // The chooser waits for the next frame, when the window exists and can show the first
        // preview.
        return true;
    }
    if (!chooserStep()) {
        WindowTreeLock lock(windowTreeMutex());
        resetMenuChoice(*chooser);
        container.deleteComponent(equipment);
        return false;
    }
    // A chosen member gives the equipment window the focus. When that window closes, it is reset
    // and kept, the choice is cleared and the cursor moves on one row; the next chooserStep() sees
    // the new row and previews that member.
    if (chosenEntry(*chooser) >= 0) {
        if (equipment->isClosed()) {
            WindowTreeLock lock(windowTreeMutex());
            equipment->resetForNextMember();
            resetMenuChoice(*chooser);
            chooser->focusItem(chooser->getFocusedIndex() + 1);
            focusMenu(container, *chooser);
        } else if (!equipment->isFocused()) {
            container.setFocusedComponent(equipment);
        }
    }
    return true;
}

bool CommandWindow::inspectStep() {
    PlayerStatusWindow* sheet = nullptr;
    for (GameWindow* child : container.getComponents())
        if (child->getTypeId() == kPlayerStatusWindowId) sheet = static_cast<PlayerStatusWindow*>(child);
    if (!sheet) {
        commandMenu->setVisible(false);
        // Here the container makes the window itself, and the command goes on even if it gives
        // none; the next frame tries again.
        if (GameWindow* made = container.getComponent(kPlayerStatusWindowId)) made->setVisible(true);
        return true;
    }
    if (!chooserStep()) {
        WindowTreeLock lock(windowTreeMutex());
        resetMenuChoice(*chooser);
        container.deleteComponent(sheet);
        focusMenu(container, *chooser);
        return false;
    }
    if (chosenEntry(*chooser) >= 0) {
        // The sheet first gets the focus and is checked for being closed only on later frames,
        // while it still has it.
        if (!sheet->isFocused()) {
            container.setFocusedComponent(sheet);
        } else if (sheet->isClosed()) {
            WindowTreeLock lock(windowTreeMutex());
            resetMenuChoice(*chooser);
            chooser->focusItem(chooser->getFocusedIndex() + 1);
            focusMenu(container, *chooser);
            const int row = chooser->getFocusedIndex();
            sheet->setCharacter(party && row >= 0 && row < MyrParty::kSlots ? party->getMember(row) : nullptr);
            // The sheet already shows this member, so chooserStep() must not take the row for a
            // new one and set it again.
            previewedRow = row;
        }
    }
    return true;
}

bool CommandWindow::reorderStep() {
    partyWindow->setVisible(true);
    // Updated by the container when it is one of its children.
    if (partyWindow->isFocused() && partyWindow->getParent() != &container) partyWindow->update();
    if (partyWindow->isPicked()) {
        // The row a member was picked from is noted once; without this guard carriedIndex would
        // follow the cursor on every frame.
        if (!partyWindow->carrying) {
            partyWindow->carrying = true;
            partyWindow->carriedIndex = partyWindow->cursorIndex;
            partyWindow->swapPending = true;
        }
        return true;
    }
    // The command lasts as long as the party window keeps the focus; losing it with nothing picked
    // is the sign to finish.
    if (partyWindow->isFocused()) return true;
    WindowTreeLock lock(windowTreeMutex());
    partyWindow->resetState();
    partyWindow->swapPending = false;
    partyWindow->setVisible(false);
    // The order may have changed, so the chooser's names are rewritten in place to keep each row
    // on its party slot.
    for (int i = 0; party && i < chooser->getItemCount(); ++i)
        if (const MyrCharacter* member = party->getMember(i)) chooser->setItemText(member->getName(), i);
    return false;
}

bool CommandWindow::memoStep() {
    for (GameWindow* child : container.getComponents())
        if (child->getTypeId() == kMemoWindowId) {
            if (!child->isClosed()) return true;
            // The function returns right after the deletion, because the loop must not go on over
            // a child list that has just changed.
            container.deleteComponent(child);
            return false;
        }
    // Checked before the menu is hidden, so an unregistered memo window just ends the command.
    if (!isWindowTypeRegistered(kMemoWindowId)) return false;
    commandMenu->setVisible(false);
    GameWindow* memo = createStandardWindow(container, kMemoWindowId, WindowTypeScope::Container);
    if (!memo) return false;
    container.setFocusedComponent(memo);
    if (party)
        if (const std::vector<MyrCharacter*> movable = party->getMovableMembers(); !movable.empty())
            StringTable::getInstance().set(u"[pc]", movable.front()->getName());
    return true;
}

void CommandWindow::quitStep() {
    // The town is asked for once; when the opener is not ended by the scene change (a script
    // of a map event), the menu closes on the next frame instead of asking again every frame.
    if (quitRequested) {
        closed = true;
        return;
    }
    ClearSelection();
    fieldServices().requestScene(kSceneTown);
    quitRequested = true;
}

}  // namespace game
