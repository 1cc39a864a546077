/*
 * Runs a shop visit as a state machine. setState shows, places and focuses the windows of a state;
 * update then lets the focused window take its input and calls the handler of the state, which
 * trades or moves on. A focused reply window holds all of this up until its text is read, and
 * AfterBuy and AfterSell wait behind it. The menus and the list keep a choice until it is cleared,
 * so a handler that stays in its state has to clear the one it used.
 */
#include "game/menus/shop_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/system_database.h"
#include "foundation/string_table.h"
#include "game/menus/facility_events.h"
#include "game/menus/item_detail_window.h"
#include "game/menus/menu_choice.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/shop_item_list.h"
#include "game/windows/window_settings.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

constexpr int64_t kShopMaxGold = MyrCharacter::kMaxGold;
constexpr unsigned kShopText = 75;
constexpr unsigned kWhoWillEnterText = 76;
constexpr unsigned kLackOfMoneyText = 86;
// Indexed by Entry, so the order here and in the enum must agree.
constexpr unsigned kMainMenuTexts[] = {9, 10, 12, 62, 16, 3};
// Positions 0..8 are the item types that updateCategory hands to the list's fill; position 9,
// equal to kCategoryCount, leads back to the main menu.
constexpr unsigned kCategoryTexts[] = {95, 96, 97, 98, 99, 101, 102, 103, 104, 3};
constexpr int kCategoryCount = 9;
constexpr int kEquipmentTypes = 6;
constexpr int kUnidentifiedBit = 0x20;

// Clamps in 64 bits before narrowing, so a sale that would pass the maximum leaves the character
// at the maximum. Purchases, sales and fees are reported from here; pooling reports the members
// itself.
void setGold(MyrCharacter& character, int64_t gold) {
    character.setGold(static_cast<int32_t>(std::clamp<int64_t>(gold, 0, kShopMaxGold)));
    reportGold(character);
}

}  // namespace

// The party, title and yes/no windows are looked up by id and may be missing, so later code tests
// them for null. The windows created here are used without a test and must exist before the
// closing setState.
ShopWindow::ShopWindow() {
    setClassName("GameWindowContainer");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    replyWindow = new MessageWindow();
    welcomeWindow = new MessageWindow();
    mainMenu = new MenuWindow();
    categoryMenu = new MenuWindow();
    itemList = new ShopItemList();
    detailWindow = new ItemDetailWindow();
    detailWindow->setStyle(detailWindow->getStyle() | kStyleFramed);

    partyWindow = static_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    if (partyWindow && !partyWindow->getParty()) partyWindow->setParty(getActiveParty());
    MyrParty* party = partyWindow ? partyWindow->getParty() : nullptr;
    // Members who cannot act are disabled as shoppers. Leaving the shop enables the rows again for
    // the window's other users.
    for (int row = 0; party && row < partyWindow->getItemCount(); ++row)
        if (MyrCharacter* member = partyWindow->getMember(row)) partyWindow->setItemEnabled(row, member->canAct());

    StringTable::getInstance().set(u"FRAME_TITLE", builtInText(kShopText));
    appendComponent(mainMenu);
    appendComponent(categoryMenu);
    appendComponent(itemList);
    appendComponent(welcomeWindow);
    appendComponent(replyWindow);
    appendComponent(detailWindow);
    titleLabel = getComponent(kTitleLabelId);
    yesNo = static_cast<MenuWindow*>(getComponent(kYesNoMenuWindowId));
    if (yesNo) {
        // Capped before the cast to 8 bits: 200 + 70 becomes 255, where an uncapped 270 would wrap
        // to 14.
        yesNo->setOpacity(static_cast<uint8_t>(std::min(255, yesNo->getOpacity() + 70)));
        yesNo->centerOnScreen();
    }

    const int l = m.fontSize;
    welcomeWindow->lineGap = l / 3;
    welcomeWindow->setStyle(kStyleFramed);
    welcomeWindow->setBounds(m.standardWindowX, l / 2, m.standardWindowWidth, 2 * l + welcomeWindow->lineGap + 2 * m.marginTop);
    welcomeWindow->setVisible(false);
    for (int i = 0; i <= PoolGoldEntry + 1; ++i) mainMenu->addItem(builtInKey(kMainMenuTexts[i]), i);
    for (int i = 0; i <= kCategoryCount; ++i) categoryMenu->addItem(builtInKey(kCategoryTexts[i]), i);
    for (MenuWindow* menu : {mainMenu, categoryMenu}) {
        menu->setLocalized(true);
        menu->fitToItems();
        menu->fitHeight();
        menu->setLocation(m.standardWindowX, welcomeWindow->getY() + welcomeWindow->getHeight());
        menu->setVisible(false);
    }
    replyWindow->setVisible(false);
    const int detailHeight = 7 * l + 2 * m.marginTop;
    detailWindow->setBounds(m.standardWindowX, m.screenHeight - detailHeight, m.standardWindowWidth, detailHeight);
    detailWindow->setVisible(false);
    reportFacility("open", "shop");
    setState(ChooseShopper);
}

ShopWindow::~ShopWindow() { reportFacility("close", "shop"); }

// Shows a message and gives it the focus, which makes update wait for it. The layout depends on
// the state, so a question needs its confirm state set first, and its caller hands the focus back
// to the yes/no window afterwards.
void ShopWindow::reply(std::u16string_view text) {
    replyWindow->clear();
    replyWindow->setText(std::u16string(text));
    const LayoutMetrics& m = layoutMetrics();
    const int w = std::max(replyWindow->getPreferredWidth(), m.fontSize);
    const int h = replyWindow->getContentHeight(w);
    const bool asking = yesNo && (state == ConfirmUnusableBuy || state == ConfirmEquippedSell);
    // A question keeps its yes/no window below it, the two centred together.
    const int gap = m.fontSize / 2;
    const int below = asking ? gap + yesNo->getHeight() : 0;
    // With a screen height of 480, a text of 40, a font of 16 and a yes/no window of 50, below is
    // 8 + 50 = 58, top is (480 - 98) / 2 = 191 and the yes/no window lands at 191 + 40 + 8 = 239.
    const int top = std::max(0, (m.screenHeight - h - below) / 2);
    replyWindow->setBounds((m.screenWidth - w) / 2, top, w, h);
    if (asking) yesNo->setLocation((m.screenWidth - yesNo->getWidth()) / 2, top + h + gap);
    replyWindow->setVisible(true);
    setFocusedComponent(replyWindow);
    reportMessage(text);
}

// Has to be called after each change of the shopper's gold, as the text is built from the number
// set here. The name in it is set once, when the shopper is picked.
void ShopWindow::refreshWelcome() {
    if (!shopper) return;
    StringTable& texts = StringTable::getInstance();
    texts.setNumber(u"[gold]", shopper->getGold());
    const std::u16string welcome = texts.get(u"ShopWelcome");
    welcomeWindow->clear();
    welcomeWindow->setText(welcome);
    reportMessage(welcome);
}

// Enters a state and sets up its windows. The lock is taken a second time when enterCharacterList
// finds nothing to list and calls back with MainMenu, so it has to allow nesting in one thread.
// AfterBuy, AfterSell and Leave have no case here; update acts on them.
void ShopWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    if (yesNo) yesNo->setVisible(false);
    state = next;
    const LayoutMetrics& m = layoutMetrics();
    switch (state) {
    case ChooseShopper: {
        shopper = nullptr;
        const std::u16string who = builtInText(kWhoWillEnterText);
        replyWindow->clear();
        replyWindow->setText(who);
        const int w = std::max(replyWindow->getPreferredWidth(), m.fontSize);
        replyWindow->setBounds((m.screenWidth - w) / 2, 4 * m.fontSize, w, replyWindow->getContentHeight(w));
        // The reply window serves as a prompt here and gets no focus, so it does not hold up
        // update. MainMenu puts its opacity back to 255.
        replyWindow->setOpacity(static_cast<uint8_t>(std::min(255, windowSettings().windowAlpha())));
        replyWindow->setVisible(true);
        reportMessage(who);
        mainMenu->setVisible(false);
        categoryMenu->setVisible(false);
        if (titleLabel) titleLabel->setVisible(true);
        if (partyWindow) {
            partyWindow->setVisible(true);
            setFocusedComponent(partyWindow);
        } else {
            setFocusedComponent(nullptr);
        }
        break;
    }
    case MainMenu: {
        if (partyWindow) partyWindow->setVisible(false);
        replyWindow->clear();
        replyWindow->setVisible(false);
        replyWindow->setOpacity(255);
        itemList->setVisible(false);
        if (titleLabel) titleLabel->setVisible(false);
        welcomeWindow->setVisible(true);
        categoryMenu->setVisible(false);
        // Back from a list the menu keeps its cursor on the entry chosen; a new shopper starts
        // on the first entry.
        if (mainMenu->cursor.state == 1) resetChoice(mainMenu->cursor);
        else mainMenu->focusItem(0);
        const bool carries = shopper && shopper->getItemCount() > 0;
        // Entry values double as positions among the menu's components. The test is repeated on
        // each return to the menu, since trading changes what is carried.
        for (int entry : {SellEntry, UncurseEntry, IdentifyEntry}) mainMenu->getComponents()[size_t(entry)]->setEnabled(carries);
        mainMenu->setVisible(true);
        setFocusedComponent(mainMenu);
        reportMenu(*mainMenu);
        refreshWelcome();
        break;
    }
    case ChooseCategory: {
        detailWindow->setVisible(false);
        itemList->resetScroll();
        itemList->setVisible(false);
        mainMenu->setVisible(false);
        // A choice still pending means the shopper comes back from the wares, so the cursor stays
        // on that category. Leaving for the main menu clears the choice, and the next visit starts
        // at the top.
        if (categoryMenu->cursor.state == 1) resetChoice(categoryMenu->cursor);
        else categoryMenu->focusItem(0);
        const int listWidth = 21 * m.fontSize + 3 * m.marginLeft;
        const int rowHeight = m.fontSize;
        itemList->setBounds(m.standardWindowX + m.standardWindowWidth - listWidth, categoryMenu->getY(), listWidth,
                            10 * rowHeight + 2 * m.marginTop);
        categoryMenu->setVisible(true);
        setFocusedComponent(categoryMenu);
        reportMenu(*categoryMenu);
        break;
    }
    case SellList: enterCharacterList(ShopItemList::kSellMode); break;
    case UncurseList: enterCharacterList(ShopItemList::kUncurseMode); break;
    case IdentifyList: enterCharacterList(ShopItemList::kIdentifyMode); break;
    // Entered after fill from a category, but also from AfterBuy, which does not fill the list
    // again: the cursor stays on the ware just handled.
    case BuyList:
        resetChoice(itemList->cursor);
        itemList->setVisible(true);
        showWareDetail();
        detailWindow->setVisible(true);
        if (partyWindow) partyWindow->setVisible(false);
        setFocusedComponent(itemList);
        break;
    case ConfirmUnusableBuy:
    case ConfirmEquippedSell:
        if (yesNo) {
            // An answer left from an earlier question would be taken at once by hasYesNoAnswer.
            // The cursor starts on position 0, which counts as yes.
            resetChoice(yesNo->cursor);
            yesNo->focusItem(0);
            yesNo->setVisible(true);
            setFocusedComponent(yesNo);
        }
        break;
    default: break;
    }
}

// Opens the carried items and puts the cursor on the first row only when the character, the mode
// or the kind of list changed. AfterSell passes through here too, so the cursor set by sell
// survives, and a shopper with nothing left goes to the main menu.
void ShopWindow::enterCharacterList(int mode) {
    resetChoice(itemList->cursor);
    replyWindow->clear();
    replyWindow->setVisible(false);
    if (!shopper || shopper->getItemCount() == 0) {
        setState(MainMenu);
        return;
    }
    const LayoutMetrics& m = layoutMetrics();
    const int listWidth = 20 * m.fontSize + 3 * m.marginLeft;
    itemList->setBounds(m.standardWindowX + m.standardWindowWidth - listWidth, mainMenu->getY(), listWidth,
                        getItemSlotCount() * m.fontSize + 2 * m.marginTop);
    itemList->setVisible(true);
    const bool changed = itemList->getCharacter() != shopper || itemList->getMode() != mode || !itemList->getWares().empty();
    itemList->showCharacter(shopper, mode);
    if (changed) itemList->cursorIndex = 0;
    mainMenu->setVisible(true);
    setFocusedComponent(itemList);
}

// Answers true once the question is settled, with 0 for yes and 1 for no. A missing yes/no window,
// a cancel and a lost focus all count as no, so a question that cannot be answered trades nothing.
bool ShopWindow::hasYesNoAnswer(int& answer) {
    if (!yesNo) {
        answer = 1;
        return true;
    }
    if (yesNo->cursor.cancelled || !yesNo->isFocused()) {
        answer = 1;
        return true;
    }
    if (yesNo->cursor.state != 1) return false;
    answer = yesNo->getFocusedIndex();
    return true;
}

void ShopWindow::update() {
    // While nextPage answers true, nothing else is updated. Closing the message moves only the
    // focus, not the state: a question shown without a yes/no window goes on to updateConfirm in
    // the next step and counts as no.
    if (replyWindow->isFocused()) {
        if (!replyWindow->nextPage()) {
            replyWindow->setVisible(false);
            if (replyWindow->isFocused()) replyWindow->setFocused(false);
            setFocusedComponent(state == MainMenu ? static_cast<GameWindow*>(mainMenu) : itemList);
        }
        return;
    }
    // The shared party window may live in another container: this shop updates it then.
    if (partyWindow && partyWindow->isFocused() && partyWindow->getParent() != this) partyWindow->update();
    updateFocusedComponent();
    switch (state) {
    case ChooseShopper: updateChooseShopper(); break;
    case MainMenu: updateMainMenu(); break;
    case ChooseCategory: updateCategory(); break;
    case SellList:
    case UncurseList:
    case IdentifyList: updateCharacterList(); break;
    case BuyList: updateBuyList(); break;
    case ConfirmUnusableBuy: updateConfirm(true); break;
    // Reached once the purchase's message is closed, because a focused reply window returns above.
    case AfterBuy: setState(BuyList); break;
    case ConfirmEquippedSell: updateConfirm(false); break;
    case AfterSell: setState(SellList); break;
    case Leave:
        if (partyWindow) {
            for (int row = 0; row < partyWindow->getItemCount(); ++row) partyWindow->setItemEnabled(row, true);
            partyWindow->setFocused(false);
            partyWindow->resetState();
        }
        setFocused(false);
        break;
    default: break;
    }
}

// A party window without the focus is taken as the wish to leave. A pick is cleared as soon as it
// is read, or it would still be pending when the party window is shown for the next shopper.
void ShopWindow::updateChooseShopper() {
    if (!partyWindow || !partyWindow->isFocused()) {
        setState(Leave);
        return;
    }
    if (!partyWindow->isPicked()) return;
    shopper = partyWindow->getMember(partyWindow->getPickedRow());
    partyWindow->resetState();
    if (!shopper) return;
    StringTable& texts = StringTable::getInstance();
    texts.set(u"[name]", shopper->getName());
    texts.setNumber(u"[gold]", shopper->getGold());
    setState(MainMenu);
}

void ShopWindow::updateMainMenu() {
    const int entry = chosenPosition(*mainMenu);
    if (mainMenu->cursor.cancelled || entry == TakeBackEntry) {
        // With the choice cleared, the next shopper starts on the first entry. The welcome line is
        // hidden here because ChooseShopper does not do it.
        resetChoice(mainMenu->cursor);
        welcomeWindow->setVisible(false);
        setState(ChooseShopper);
        if (partyWindow) selectNextAbleMember(*partyWindow);
        return;
    }
    switch (entry) {
    case BuyEntry: setState(ChooseCategory); break;
    case SellEntry: setState(SellList); break;
    case UncurseEntry: setState(UncurseList); break;
    case IdentifyEntry: setState(IdentifyList); break;
    case PoolGoldEntry:
        // Pooling stays in this state, so an uncleared choice would pool again on each update.
        resetChoice(mainMenu->cursor);
        if (MyrParty* party = partyWindow ? partyWindow->getParty() : nullptr; party && shopper) {
            poolGold(*party, *shopper);
            for (int slot = 0; slot < party->getMemberCount(); ++slot)
                if (const MyrCharacter* member = party->getMember(slot)) reportGold(*member);
        }
        refreshWelcome();
        break;
    default: break;
    }
}

void ShopWindow::updateCategory() {
    const int entry = chosenPosition(*categoryMenu);
    if (categoryMenu->cursor.cancelled || entry == kCategoryCount) {
        resetChoice(categoryMenu->cursor);
        setState(MainMenu);
        return;
    }
    if (entry < 0) return;
    // Filled before the state changes, because BuyList shows the detail of the ware under the
    // cursor at once.
    itemList->fill(shopper, entry);
    setState(BuyList);
}

// A list without the focus counts as cancelled. The detail is set anew in each step, since the
// cursor may have moved.
void ShopWindow::updateBuyList() {
    if (!itemList->isFocused()) {
        setState(ChooseCategory);
        return;
    }
    showWareDetail();
    if (itemList->hasChoice()) chooseWare();
}

void ShopWindow::showWareDetail() {
    detailWindow->setCharacter(shopper);
    detailWindow->setItem(itemList->getItemOfRow(itemList->cursorIndex));
}

// Asks first only for equipment that carries the mark "#" for this shopper. When stock, gold or a
// free slot is lacking the question is skipped, because purchase makes the same tests and gives
// the reason.
void ShopWindow::chooseWare() {
    const MyrItemModel* item = itemList->getItemOfRow(itemList->cursorIndex);
    resetChoice(itemList->cursor);
    if (!item || !shopper) return;
    const bool equipment = item->getType() < kEquipmentTypes;
    const bool refused = item->getStock() == 0 || shopper->getGold() < shopPrice(*item) || shopper->findFreeItemSlot() == -1;
    if (refused || !equipment || shopper->getItemMark(*item) != u"#") {
        purchase();
        setState(AfterBuy);
        return;
    }
    setState(ConfirmUnusableBuy);
    reply(StringTable::getCopy(u"Unusable item - Buy it?"));
    // The question stays on screen while the yes/no window answers it.
    if (yesNo) setFocusedComponent(yesNo);
}

// Tests stock, then gold, then the slot, and the first failure gives the message. addItem is part
// of the last test, so gold and stock change only after the item has its slot.
void ShopWindow::purchase() {
    MyrItemModel* item = itemList->getItemOfRow(itemList->cursorIndex);
    if (!item || !shopper) return;
    const int64_t price = shopPrice(*item);
    std::u16string message;
    if (item->getStock() == 0) {
        message = StringTable::getCopy(u"* Sold out *");
    } else if (shopper->getGold() - price < 0) {
        message = builtInText(kLackOfMoneyText);
    } else if (shopper->findFreeItemSlot() == -1 || !shopper->addItem(item->getId(), 0)) {
        // An item that cannot take a slot (its id does not fit one) is not sold either.
        message = StringTable::getCopy(u"* You can't carry anymore *");
    } else {
        reportItemChange(*shopper, "add", item->getId());
        setGold(*shopper, shopper->getGold() - price);
        // Lowered before the message is chosen: a stock of 1 becomes 0 and is announced as the
        // last one.
        item->setStock(std::max(0, item->getStock() - 1));
        reportStock(*item);
        refreshWelcome();
        message = StringTable::getCopy(item->getStock() > 0 ? u"* Just what you needed *" : u"* You bought the last one *");
    }
    reply(message);
}

// Yes carries out the trade, no only gets a reply, and both end in a state that brings the list
// back. The row in question is not stored: it is still the list's cursor, which must not move
// while the question is open.
void ShopWindow::updateConfirm(bool buying) {
    int answer = -1;
    if (!hasYesNoAnswer(answer)) return;
    if (yesNo) {
        resetChoice(yesNo->cursor);
        yesNo->setVisible(false);
    }
    if (answer == 0) {
        if (buying) {
            purchase();
            setState(AfterBuy);
        } else {
            sell(itemList->cursorIndex);
            setState(AfterSell);
            reply(StringTable::getCopy(u"* Anything else *"));
        }
        return;
    }
    setState(buying ? AfterBuy : AfterSell);
    reply(StringTable::getCopy(u"* We all make mistakes *"));
}

void ShopWindow::updateCharacterList() {
    if (!itemList->isFocused() || itemList->getItemCount() == 0) {
        setState(MainMenu);
        return;
    }
    if (!itemList->hasChoice() || !shopper) return;
    const int slot = itemList->cursorIndex;
    const MyrItemModel* item = shopper->getItemAt(slot);
    if (!item) {
        resetChoice(itemList->cursor);
        return;
    }
    // A working copy: uncurse and identify take their fee from it, and it is written back below
    // only when it differs.
    int64_t gold = shopper->getGold();
    std::u16string message;
    if (state == SellList) {
        const bool equipped = shopper->isEquipped(slot);
        if (shopPrice(*item) == 0 || (equipped && shopper->isEquippedItemCursed(slot))) {
            message = StringTable::getCopy(u"* Not interested that one *");
        } else if (equipped) {
            setState(ConfirmEquippedSell);
            reply(StringTable::getCopy(u"Equipped Item - Sell it?"));
            if (yesNo) setFocusedComponent(yesNo);
            return;
        } else {
            // sell has already paid and refreshed the list. Going on to the code below would write
            // back the gold read before the sale and so take the payment away again.
            sell(slot);
            resetChoice(itemList->cursor);
            return;
        }
    } else if (state == UncurseList) {
        if (!shopper->isEquipped(slot)) {
            resetChoice(itemList->cursor);
            return;
        }
        message = uncurse(slot, gold);
    } else {
        message = identify(slot, gold);
    }
    if (gold != shopper->getGold()) setGold(*shopper, gold);
    itemList->refresh();
    resetChoice(itemList->cursor);
    refreshWelcome();
    if (!message.empty()) reply(message);
}

// Charges half the price, rounded down: a price of 101 costs 50, and gold equal to the fee is
// enough. An empty result means success. The caller must have checked the shopper and that the
// slot holds an item.
std::u16string ShopWindow::uncurse(int slot, int64_t& gold) {
    if (!shopper->isEquippedItemCursed(slot)) return StringTable::getCopy(u"* That is not a cursed item *");
    const MyrItemModel& item = *shopper->getItemAt(slot);
    const int64_t fee = shopPrice(item) / 2;
    if (gold - fee < 0) return builtInText(kLackOfMoneyText);
    shopper->unequipItem(slot, true);
    reportItemChange(*shopper, "uncurse", item.getId());
    gold -= fee;
    return {};
}

// Charges the same fee as uncurse, but the item need not be equipped.
std::u16string ShopWindow::identify(int slot, int64_t& gold) {
    if (!shopper->isUnidentified(slot)) return StringTable::getCopy(u"* That has been indentified *");
    const MyrItemModel& item = *shopper->getItemAt(slot);
    const int64_t fee = shopPrice(item) / 2;
    if (gold - fee < 0) return builtInText(kLackOfMoneyText);
    shopper->identifyItem(slot);
    reportItemChange(*shopper, "identify", item.getId());
    gold -= fee;
    return {};
}

void ShopWindow::sell(int slot) {
    if (!shopper) return;
    MyrItemModel* item = shopper->getItemAt(slot);
    if (!item) return;
    // Read before the removal, since it describes the slot and not the item record. The record
    // itself is still used afterwards for the stock.
    const bool unidentified = (shopper->getItemState(slot) & kUnidentifiedBit) != 0;
    const int32_t price = getSellingPrice(*item, unidentified);
    shopper->removeItemAt(slot);
    reportItemChange(*shopper, "remove", item->getId());
    item->setStock(std::min(item->getStock() + 1, 255));
    item->setIdentifyState(1);
    setGold(*shopper, int64_t{shopper->getGold()} + price);
    reportStock(*item);
    itemList->refresh();
    // The cursor follows the rows left. With 3 left, slot 1 stays at 1 and slot 2 moves to 1; with
    // 1 left, slot 0 gives -1 and wraps to 0; with none left it ends at -1.
    const int rows = itemList->getItemCount();
    int cursor = slot;
    if (slot >= rows - 1) cursor = slot - 1;
    if (cursor < 0) cursor = rows - 1;
    if (cursor >= rows) cursor = 0;
    itemList->cursorIndex = cursor;
    refreshWelcome();
}

}  // namespace game
