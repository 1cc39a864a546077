/*
 * Leads one member through the six equipment kinds, then through the special powers of carried
 * items, and ends in kDone, which isClosed reports. While a kind is open, update passes input to
 * the focused child, then listStep reads the choice list, refreshes both views and equips or
 * unequips, and advance moves on. The field step steers all this: showList builds a new adapter
 * for it and update stops choosing from kDone on. A cursed item interrupts with a message, and
 * messagePending makes update advance once it is read. setCharacter must come before the focus,
 * because building the weapon list uses the member.
 */
#include "game/menus/equipment_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/item_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "foundation/file_logger.h"
#include "game/menus/equipment_views.h"
#include "game/menus/menu_texts.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kNotEquippedText = 8;
constexpr unsigned kCursedText = 94;
constexpr int kWeapon = 0, kShield = 2, kLastKind = 5;

// Null answers false, so callers can pass an empty hand as it is; so does a subtype without a
// weapon type.
bool isTwoHandedWeapon(const MyrItemModel* item) {
    if (!item) return false;
    const WeaponTypeModel* type = WeaponTypeDatabase::getInstance().getById(item->getSubtype());
    return type && type->isHoldType();
}

}  // namespace

// A row without an entry is enabled, so clearing the map enables the whole list again.
bool BaseAdapter::isEnabled(int index) const {
    const auto it = enabledRows.find(index);
    return it == enabledRows.end() || it->second;
}

EquippableListAdapter::EquippableListAdapter(MyrCharacter* owner, int itemType) : character(owner), type(itemType) {
    if (!character || type < 0 || type > kLastKind) return;
    const int limit = getItemSlotCount();
    for (int slot = 0; slot < limit; ++slot) {
        const MyrItemModel* item = character->getItemAt(slot);
        if (item && item->getType() == type && character->isEquippable(*item)) rowSlots.push_back(slot);
    }
}

int EquippableListAdapter::rowToSlot(int index) const {
    return index >= 0 && index < static_cast<int>(rowSlots.size()) ? rowSlots[size_t(index)] : kNotEquippedSlot;
}

std::u16string EquippableListAdapter::getItemText(int index) const {
    if (index == static_cast<int>(rowSlots.size())) return builtInText(kNotEquippedText);
    return character && index >= 0 && index < getCount() ? character->getItemLine(rowToSlot(index)) : std::u16string();
}

// The second loop can only disable, so its limits add to those of the first instead of undoing
// them.
int EquippableListAdapter::refreshEnabledRows() {
    const MyrItemModel* otherHand = nullptr;
    if (type == kWeapon) otherHand = character->getEquippedItem(kShield);
    if (type == kShield) otherHand = character->getEquippedWeapon();
    // The curse test takes an item slot, so the other hand's kind is first turned into the slot of
    // its worn item.
    const bool otherCursed = otherHand && character->isEquippedItemCursed(character->findEquippedItemIndex(otherHand->getType()));
    int cursorRow = 0;
    bool equippedCursed = false;
    const int rows = static_cast<int>(rowSlots.size());
    for (int row = 0; row < rows; ++row) {
        const int slot = rowSlots[size_t(row)];
        if (character->isEquipped(slot)) {
            cursorRow = row;
            equippedCursed = character->isEquippedItemCursed(slot);
        }
        // Beside a cursed item in the other hand, only one-handed items fit.
        if (otherCursed) setEnabled(row, !isTwoHandedWeapon(character->getItemAt(slot)));
    }
    // The loop runs one past the items to reach "Not equipped": with two items, rows 0 and 1 are
    // items and row 2 is that entry. A cursed worn item thus disables taking it off as well as
    // swapping it.
    const bool otherTwoHanded = isTwoHandedWeapon(otherHand);
    for (int row = 0; row <= rows; ++row) {
        if (equippedCursed && !(row < rows && character->isEquipped(rowSlots[size_t(row)]))) setEnabled(row, false);
        if (otherTwoHanded) setEnabled(row, false);
    }
    // With the other hand's item needing both hands, "Not equipped" is the one row left to choose,
    // so it is enabled again and gets the cursor.
    if (otherTwoHanded) {
        setEnabled(rows, true);
        return rows;
    }
    return cursorRow;
}

// The row index doubles as the equipment kind; a kind with nothing worn shows a blank.
std::u16string EquippedItemListAdapter::getItemText(int index) const {
    if (!character) return {};
    const int slot = character->findEquippedItemIndex(index);
    return slot >= 0 ? character->getItemLine(slot) : std::u16string(u" ");
}

EquipmentWindow::EquipmentWindow() {
    setClassName("EquipmentWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize, p = m.marginTop;
    const int w = 2 * p + 12 * l;
    const int left = m.screenWidth / 2 - l / 2 - w / 2;
    setBounds(0, 0, m.screenWidth, m.screenHeight);

    resistanceView = new EquipmentAttributeWindow();
    resistanceView->setBounds(left + w, 4 * l, 9 * l, 16 * l + 2 * p);
    kindsList = new EquipmentList();
    kindsList->setStyle(kStyleFramed);
    kindsList->setBounds(left, 4 * l + 2 * l + 2 * p, w, 6 * l + 2 * p);
    choiceList = new EquipmentList();
    choiceList->setStyle(kStyleFramed);
    // The sum is capped before the cast, since an opacity of 230 would give 280 and wrap to 24 in
    // eight bits.
    choiceList->setOpacity(static_cast<uint8_t>(std::min(choiceList->getOpacity() + 50, 255)));
    choiceList->setVisible(false);
    statusView = new EquipmentStatusWindow();
    statusView->setBounds(left, 4 * l, w, 2 * l + 2 * p);
    messageWindow = new MessageWindow();
    messageWindow->setVisible(false);
    specialPowerWindow = new ItemSpWindow(this);
    specialPowerWindow->setVisible(false);
    for (GameWindow* child : std::initializer_list<GameWindow*>{resistanceView, kindsList, choiceList, statusView,
                                                                  messageWindow, specialPowerWindow})
        appendComponent(child);
    for (GameWindow* child : getComponents()) child->setFocused(false);
}

// Losing the focus has already reported the close, so only a window destroyed while focused
// reports it here.
EquipmentWindow::~EquipmentWindow() {
    if (isFocused()) reportClose(u"EquipmentWindow");
}

void EquipmentWindow::setCharacter(MyrCharacter* shown) {
    character = shown;
    specialPowerSlot = -1;
    statusView->character = shown;
    resistanceView->character = shown;
    // Must be set before the preview: its arguments can equal the remembered ones, and the view
    // would then keep the previous member's values.
    resistanceView->recompute = true;
    resistanceView->preview(nullptr, 0, true, -1);
    refreshEquippedList();
}

void EquipmentWindow::resetForNextMember() {
    step = 0;
    messagePending = false;
    specialPowerSlot = -1;
    statusView->setTitle(u"");
    statusView->setText(u"");
}

void EquipmentWindow::setFocused(bool flag) {
    // Read before the base call changes it, so that focusing an already focused window restarts at
    // the first kind without a second open event.
    const bool was = isFocused();
    GameWindow::setFocused(flag);
    setFocusedComponent(nullptr);
    if (flag) {
        if (!was) reportOpen(u"EquipmentWindow");
        step = 0;
        showList(0);
    } else if (was) {
        reportClose(u"EquipmentWindow");
    }
}

void EquipmentWindow::refreshEquippedList() { kindsList->setAdapter(std::make_unique<EquippedItemListAdapter>(character)); }

// Disabled rows carry a leading "~", as in "Sword|~Axe|Not equipped".
void EquipmentWindow::reportRows(GameList& list) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < list.getItemCount(); ++i) rows.push_back((list.isItemEnabled(i) ? u"" : u"~") + list.getItemText(i));
    reportPlayEvent("rows", joinStrings(rows, u"|"));
}

// Hides the old list before testing the step, so a false answer leaves no choice list on screen.
bool EquipmentWindow::showList(int type) {
    WindowTreeLock lock(windowTreeMutex());
    choiceList->resetState();
    choiceList->setVisible(false);
    choiceList->setFocused(false);
    if (step == kDone || step == kSpecialPowers || step == 8) return false;
    // The list owns the adapter and choices only points into it, so the pointer lasts until the
    // next setAdapter on choiceList.
    choices = &choiceList->setAdapter(std::make_unique<EquippableListAdapter>(character, type));
    choices->clear();
    int row = choices->refreshEnabledRows();
    if (row >= choices->getCount()) row = 0;
    if (row < 0) row = choices->getCount() - 1;
    choiceList->cursorIndex = row;
    const LayoutMetrics& m = layoutMetrics();
    // Opens the list just under the row of its kind: for the shield, kind 2, that is three font
    // heights plus the margin below the top of kindsList. Subtracting the window's own absolute
    // position gives coordinates relative to the window.
    choiceList->setBounds(kindsList->getX(), kindsList->getAbsoluteY() + (type + 1) * m.fontSize + m.marginTop - getAbsoluteY(),
                          kindsList->getWidth(), choices->getCount() * m.fontSize + 2 * m.marginTop);
    choiceList->setVisible(true);
    setFocusedComponent(choiceList);
    reportRows(*choiceList);
    return true;
}

// Accepts only kDone and kSpecialPowers; the kinds 0..5 are set directly by advance, listStep and
// the resets. Each entry with kSpecialPowers moves on to the next usable item after
// specialPowerSlot.
void EquipmentWindow::setStep(int next) {
    if (next == kDone) {
        step = kDone;
        refreshEquippedList();
        showList(kDone);
        return;
    }
    if (next != kSpecialPowers) return;
    step = kSpecialPowers;
    specialPowerSlot = findSpecialPowerSlot(specialPowerSlot + 1);
    if (specialPowerWindow->start(character, specialPowerSlot)) {
        specialPowerWindow->setVisible(true);
        setFocusedComponent(specialPowerWindow);
    } else {
        // The nested call sets step to kDone, so the showList below merely hides the choice list
        // again.
        setStep(kDone);
    }
    showList(step);
}

// Equipment counts only while worn, other items only if the member can use them; a negative
// special power means the item has none. A negative start searches from slot 0.
int EquipmentWindow::findSpecialPowerSlot(int from) {
    if (!character) return -1;
    FileLogger& log = FileLogger::getInstance();
    for (int slot = std::max(from, 0); slot < character->getItemCount(); ++slot) {
        const MyrItemModel* item = character->getItemAt(slot);
        if (!item) {
            log.error(u"getItemAt returns nul");
            continue;
        }
        if (item->getSpecialPower() < 0) continue;
        if (step != kDone && slot != specialPowerSlot) log.info(item->getLocalizedName() + u" has the SP");
        if (item->getType() <= kLastKind) {
            if (!character->isEquipped(slot)) {
                log.info(u"Can't use SP because you are unequipped the item: " + item->getLocalizedName());
                continue;
            }
        } else if (!character->canUseItem(*item)) {
            log.info(u"Can't use SP because you can't use the item: " + item->getLocalizedName());
            continue;
        }
        return slot;
    }
    return -1;
}

void EquipmentWindow::onSpecialPowerDone(ItemSpWindow& window) {
    // A broken item moves the later rowSlots up: the next search starts at the same slot.
    if (rollSpecialPowerBreak(window)) {
        // With slot 4 broken this becomes 3, and setStep searches from 3 + 1 = 4, where the former
        // slot 5 now lies.
        --specialPowerSlot;
        refreshEquippedList();
    }
    setStep(kSpecialPowers);
}

// Cancelling passes over this item only, without a roll for breaking; the search goes on with the
// following slot.
void EquipmentWindow::onSpecialPowerCancelled(ItemSpWindow&) { setStep(kSpecialPowers); }

void EquipmentWindow::update() {
    if (!character || !isFocused()) return;
    // The message takes input first. Once its last page has gone and the focus with it, the same
    // call runs on to the advance below.
    if (messageWindow->isFocused()) {
        messageWindow->nextPage();
        if (messageWindow->isFocused()) return;
    }
    if (!messagePending) {
        updateFocusedComponent();
        // Tested after the child's update, because a callback from the special power window may
        // have changed step.
        if (step >= kDone) return;
        listStep();
        return;
    }
    messagePending = false;
    messageWindow->setVisible(false);
    advance();
}

// The equipped list is rebuilt before the next choice opens, so it already shows the change just
// made.
void EquipmentWindow::advance() {
    if (step == kLastKind) {
        setStep(kSpecialPowers);
        return;
    }
    ++step;
    refreshEquippedList();
    showList(step);
}

void EquipmentWindow::showCursedMessage() {
    messagePending = true;
    messageWindow->clear();
    messageWindow->setText(builtInText(kCursedText));
    messageWindow->setVisible(true);
    setFocusedComponent(messageWindow);
}

void EquipmentWindow::listStep() {
    // Button B goes back one kind, and what was equipped on the way stays on. On the first kind it
    // ends the window without offering special powers.
    if (scriptInputState().isButtonBTyped()) {
        if (step == 0) {
            setStep(kDone);
        } else {
            --step;
            showList(step);
        }
        return;
    }
    const int row = choiceList->cursorIndex;
    const int slot = choices ? choices->rowToSlot(row) : EquippableListAdapter::kNotEquippedSlot;
    // The bounds tests come before getItemAt because the "Not equipped" row gives slot 9999, which
    // is no real item slot.
    const MyrItemModel* item = slot < character->getItemCount() && slot < getItemSlotCount() ? character->getItemAt(slot) : nullptr;
    // An unidentified item counts as known while it is worn.
    const bool known = !(item && character->isUnidentified(slot) && !character->isEquipped(slot));
    statusView->showItem(item, step, known);
    resistanceView->preview(item, step, known, item ? slot : EquippableListAdapter::kNotEquippedSlot);
    if (!choiceList->hasChoice()) return;
    const int equippedSlot = character->findEquippedItemIndex(step);
    // A cursed item already worn blocks both swapping and removing, so this is tested before any
    // change.
    if (equippedSlot >= 0 && character->isEquippedItemCursed(equippedSlot)) {
        showCursedMessage();
        return;
    }
    if (item) {
        character->equipItem(slot);
        // Here the curse shows itself only after equipping: the item stays on, and the message
        // leads to the next kind.
        if (character->isEquipped(slot) && character->isEquippedItemCursed(slot)) {
            showCursedMessage();
            return;
        }
    } else {
        character->unequipItem(equippedSlot, true);
    }
    advance();
}

}  // namespace game
