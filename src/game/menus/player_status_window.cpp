/*
 * Shows one party member's sheet and steers the item list, spell book and command menu around it
 * with a single mode number. setCharacter hands the character to the children and builds the menu,
 * so it belongs before setFocused(true), which opens that menu. From then on update turns a chosen
 * entry into setMode, and returns to kMenu once the item window closes or the spell book loses the
 * focus. Leaving only sets closed; setFocused(false) is what puts the children and the mode back
 * to rest.
 */
#include "game/menus/player_status_window.h"

#include <algorithm>
#include <cmath>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "game/menus/field_services.h"
#include "game/menus/list_events.h"
#include "game/menus/item_order.h"
#include "game/menus/item_table.h"
#include "game/menus/item_window.h"
#include "game/menus/magic_menus.h"
#include "game/menus/magic_window.h"
#include "game/menus/menu_support.h"
#include "game/menus/menu_texts.h"
#include "game/menus/shop_item_list.h"
#include "game/menus/status_views.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "rules/battle_rules.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kUseItemText = 63, kPassItemText = 14, kEquipText = 58, kIdentifyText = 62;
constexpr unsigned kInspectSpellText = 13, kStatusPoolGoldText = 16, kThrowAwayText = 15;
constexpr unsigned kFirstAbilityText = 21;

// The item window's phase for a mode of the status window.
int itemPhaseOf(int mode) {
    switch (mode) {
    case PlayerStatusWindow::kIdentify: return 8;
    case PlayerStatusWindow::kEquip: return 6;
    case PlayerStatusWindow::kUseItem: return 3;
    case PlayerStatusWindow::kPassItem: return 5;
    case PlayerStatusWindow::kThrowAway: return 4;
    default: return 0;
    }
}

bool anyMemberCarriesItems(const MyrParty& party) {
    // The loop ends at the first slot whose id is -1, so members are expected to fill the slots
    // from the front. An id without a character behind it is passed over, not taken as the end.
    for (int i = 0; i < MyrParty::kSlots && party.getCharacterId(i) != -1; ++i)
        if (const MyrCharacter* member = party.getMember(i); member && member->getItemCount() > 0) return true;
    return false;
}

}  // namespace

// ---- MagicListWindow ---------------------------------------------------------------------------

MagicListWindow::MagicListWindow() {
    setClassName("MagicListWindow");
    setStyle(kStyleFramed);
}

void MagicListWindow::update() {
    ScriptInputState& input = scriptInputState();
    if (input.isButtonBTyped()) {
        // Only the focus goes here; the sheet's update sees that and hides the book through
        // setMode(kMenu). The page is kept, so the next opening starts where this one stopped.
        setFocused(false);
    } else if (input.isButtonATyped()) {
        page = (page + 1) % getMagicTypeCount();
    }
}

void MagicListWindow::paint(Graphics& g) {
    if (!isVisible() || !character) return;
    const LayoutMetrics& m = layoutMetrics();
    paintFrame(g);
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    const int type = checkMagicType(page);
    const int l = m.fontSize, p = m.marginTop;
    const int x0 = getAbsoluteX() + m.marginLeft, y0 = getAbsoluteY() + p / 4;
    const int cellWidth = (width - static_cast<int>(16 * m.uiScale)) / 3;
    const int cellHeight = p / 4 + (height - p - p) / 3 + 2;
    for (int level = 1; level <= 9; ++level) {
        // Three levels to a row: level 5 gives row 4 / 3 = 1 and column 4 % 3 = 1, the middle
        // cell.
        const int row = (level - 1) / 3, column = (level - 1) % 3;
        const std::vector<std::u16string> names = listSpellNames(*character, type, level);
        for (int i = 0; i < static_cast<int>(std::min<size_t>(names.size(), 7)); ++i) {
            LogFont shrunk = font;
            g.shrinkFontToFit(shrunk, names[size_t(i)], cellWidth - l / 2);
            // A name drawn in a smaller font moves down by half the height it lost, so that it
            // sits midway on its line: 16 shrunk to 12 moves it by 2.
            const int saved = font.height - shrunk.height;
            g.drawString(names[size_t(i)], x0 + column * cellWidth, y0 + row * cellHeight + i * l + saved / 2);
            if (saved != 0) g.setFont(font);
        }
    }
}

// ---- PlayerStatusWindow ------------------------------------------------------------------------

PlayerStatusWindow::PlayerStatusWindow(int openedContext, MyrParty* shownParty) : context(openedContext), party(shownParty) {
    setClassName("PlayerStatusWindow");
    setStyle(kStyleFramed);
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize, p = m.marginTop;
    const int w = std::max(measureText(u"E.P 0000000000     M 0/0/0/0/0/0/0") + 3 * p, m.standardWindowWidth - 6 * l);
    setBounds((m.screenWidth - w) / 2, l, w, m.screenHeight - 2 * l);
    // The sheet covers what it stands over: the camp's member chooser beside it showed through.
    setOpacity(255);

    commandMenu = new MenuWindow();
    commandMenu->setVisible(false);
    itemWindow = new ItemWindow();
    // The status window's own command menu stands for the item window's action menu.
    itemWindow->menuEnabled = false;
    spellList = new MagicListWindow();
    spellList->setVisible(false);
    messageWindow = new MessageWindow();
    messageWindow->setVisible(false);
    // The menu stands over the item list's right half (a member's eight items fill the left
    // column), so it is painted after the list.
    appendComponent(itemWindow);
    appendComponent(commandMenu);
    appendComponent(spellList);
    appendComponent(messageWindow);
    // Children are placed relative to the sheet, so taking off its own x and y gives them screen
    // positions: the book lands at the standard window's x and at the top of the screen. The
    // sheet's bounds must be set before this.
    spellList->setBounds(m.standardWindowX - x, -y, m.standardWindowWidth, m.screenHeight);
    spellList->setOpacity(std::max<uint8_t>(spellList->getOpacity(), 245));

    fieldServices().bindParty(party, true);

    itemWindow->setBounds(0, 14 * l - y, w, 8 * l + 2 * p);
    itemWindow->setParty(party);
}

PlayerStatusWindow::~PlayerStatusWindow() {
    // setFocused(false) has already told the closing, so it is told here only when the window goes
    // while it still has the focus.
    if (isFocused()) reportClose(u"PlayerStatusWindow");
}

void PlayerStatusWindow::setCharacter(MyrCharacter* shown) {
    if (!shown) {
        platform::notifier().showMessage("Quarnix", "Error at setCharacter(c). the character argument is null",
                                         platform::NotifyIcon::Error);
        return;
    }
    WindowTreeLock lock(windowTreeMutex());
    character = shown;
    spellList->character = shown;
    itemWindow->setCharacter(shown);
    attacks = getTypicalAttackCount(*shown);
    fillCommandMenu();
}

// Each entry's id is a Command value, which update passes to setMode as it is. The entries reflect
// what the character carried when setCharacter ran; going back to kMenu shows them again without
// rebuilding them. With a party set, character must already be stored.
void PlayerStatusWindow::fillCommandMenu() {
    commandMenu->deleteAllComponents();
    resetMenuChoice(*commandMenu);
    // No entry chosen before the entries come: the first one added takes the cursor.
    commandMenu->setFocusedComponent(nullptr);
    if (!party) {
        commandMenu->addItem(builtInText(kInspectSpellText), kInspectSpell);
    } else {
        const bool carries = character->getItemCount() > 0;
        const MyrCharClassData* record = character->getClassRecord();
        if (carries && context == 0) commandMenu->addItem(builtInText(kUseItemText), kUseItem);
        if (carries) commandMenu->addItem(builtInText(kPassItemText), kPassItem);
        if (carries) commandMenu->addItem(builtInText(kEquipText), kEquip);
        if (carries) commandMenu->addItem(tr(u"Tidy Up"), kTidyUp);
        // The lowest bit of the class's ability flags allows identifying, and any member's item
        // will do: a character with nothing of their own still gets the entry when a companion
        // carries something.
        if (character->canAct() && record && (record->getAbilityFlags() & 1) != 0 && anyMemberCarriesItems(*party))
            commandMenu->addItem(builtInText(kIdentifyText), kIdentify);
        commandMenu->addItem(builtInText(kInspectSpellText), kInspectSpell);
        commandMenu->addItem(builtInText(kStatusPoolGoldText), kPoolGold);
        if (carries) commandMenu->addItem(builtInText(kThrowAwayText), kThrowAway);
    }
    // The size comes first, since the location below is the sheet's width less the menu's width,
    // which puts the menu's right edge on the sheet's.
    commandMenu->fitToItems();
    commandMenu->fitHeight();
    // At the item list's top: the item window and its list view are frameless containers at
    // the sheet's origin, and a menu at their y covered the sheet's right column.
    commandMenu->setLocation(width - commandMenu->getWidth(), itemWindow->getTable().getAbsoluteY() - getAbsoluteY());
}

void PlayerStatusWindow::setFocused(bool flag) {
    WindowTreeLock lock(windowTreeMutex());
    // Taken before anything changes, so that opening and closing are told only on a real change of
    // focus. A second setFocused(true) still goes back to the command menu.
    const bool was = isFocused();
    closed = !flag;
    if (flag) {
        GameWindow::setFocused(true);
        // The opening is told before what the window then shows (its command menu).
        if (!was) reportOpen(u"PlayerStatusWindow");
        // setMode takes the tree lock again while it is held here, so the mutex has to let one
        // thread lock it twice.
        setMode(kMenu);
        return;
    }
    mode = 0;
    commandMenu->setVisible(false);
    spellList->setVisible(false);
    setFocusedComponent(nullptr);
    itemWindow->setPhase(0);
    GameWindow::setFocused(false);
    if (was) reportClose(u"PlayerStatusWindow");
}

void PlayerStatusWindow::setMode(int next) {
    WindowTreeLock lock(windowTreeMutex());
    mode = next;
    switch (next) {
    case 0:
        commandMenu->setVisible(false);
        spellList->setVisible(false);
        setFocusedComponent(nullptr);
        itemWindow->setPhase(0);
        break;
    case kInspectSpell:
        spellList->setVisible(true);
        setFocusedComponent(spellList);
        break;
    case kIdentify:
    case kEquip:
    case kUseItem:
    case kPassItem:
    case kThrowAway:
        setFocusedComponent(itemWindow);
        itemWindow->setPhase(itemPhaseOf(next));
        break;
    case kMenu:
        // The old choice is cleared first; otherwise the next update would read the entry just
        // carried out as chosen again.
        resetMenuChoice(*commandMenu);
        commandMenu->setVisible(true);
        spellList->setVisible(false);
        itemWindow->setPhase(2);
        setFocusedComponent(commandMenu);
        reportMenuItems(*commandMenu);
        break;
    // kPoolGold and kTidyUp arrive here: only the mode is stored, and the next update does the
    // work and returns to kMenu.
    default:
        break;
    }
}

void PlayerStatusWindow::update() {
    // A message with the focus takes the whole update, so no key that turns its pages also reaches
    // the menu or the lists.
    if (messageWindow->isFocused()) {
        messageWindow->nextPage();
        return;
    }
    // The child runs before the switch, so a list that closes on this key is noticed in the same
    // update. The switch handles a single mode, so the cancel key that left the spell book does
    // not close the sheet as well.
    updateFocusedComponent();
    ScriptInputState& input = scriptInputState();
    switch (mode) {
    case 0:
        if (input.isButtonBTyped()) closed = true;
        break;
    case kMenu:
        if (input.isButtonBTyped() || commandMenu->cursor.cancelled)
            closed = true;
        else if (const int command = chosenEntry(*commandMenu); command >= 0)
            setMode(command);
        break;
    case kInspectSpell:
        if (!spellList->isFocused()) setMode(kMenu);
        break;
    case kEquip:
        // Equipping can change the count, and paintSheet draws the stored value, so it is worked
        // out anew on every update in this mode. The closing check shared with the other item
        // modes follows.
        if (character) attacks = getTypicalAttackCount(*character);
        [[fallthrough]];
    case kIdentify:
    case kUseItem:
    case kPassItem:
    case kThrowAway:
        if (itemWindow->isClosed()) setMode(kMenu);
        break;
    case kPoolGold:
        if (party && character) poolGold(*party, *character);
        setMode(kMenu);
        break;
    case kTidyUp:
        if (character) tidyUpItems(*character);
        setMode(kMenu);
        break;
    default:
        break;
    }
}

void PlayerStatusWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    if (character) {
        g.setFont(font);
        g.setTextColor(textColor);
        g.setBackgroundColor(backgroundColor);
        g.setBackgroundMode(Transparent);
        paintFrame(g);
        paintSheet(g);
    }
    paintComponents(g);
}

void PlayerStatusWindow::paintSheet(Graphics& g) {
    const LayoutMetrics& m = layoutMetrics();
    const int p = m.marginTop;
    // Rows one font size apart, as every list of the game: the twelve rows then end above the
    // item list at 14 L (the face's line height is larger and pushed Luck under the list).
    const int r = font.height;
    const int x0 = getAbsoluteX() + 2 * p, y0 = getAbsoluteY() + p;
    const MyrCharacter& c = *character;
    const int lines = getMagicTypeCount();
    // The right column moves left as far as its longest spell-point line needs to stay inside
    // the frame (spell type names such as "Priest" are wider than one letter).
    int widestPoints = 0;
    for (int i = 0; i < lines; ++i) widestPoints = std::max(widestPoints, measureText(c.getSpellPointsText(i)));
    // The smaller x wins. With the right edge at 600, a margin of 16, a sample width of 120 and a
    // longest line of 160, the two give 444 and 424, so the column starts at 424.
    const int x1 = std::min(getAbsoluteX() + width - (measureText(u"M 0/0/0/0/0/0/0") + p + 20),
                            getAbsoluteX() + width - p - widestPoints);

    g.drawString(c.getName(), x0, y0);
    const bool levelUp = c.getLevel() <= 254 && int64_t{c.getExp()} >= requiredExp(c.getClassId(), c.getLevel());
    const std::u16string level = formatText("L:%2d%s", c.getLevel(), levelUp ? "+" : "");
    g.drawString(level, (m.screenWidth - measureText(level)) / 2, y0);

    g.drawString(u"Class " + c.getClassName(), x0, y0 + r);
    g.drawString(u"Race  " + getRaceName(c.getRaceId()), x0, y0 + 2 * r);
    g.drawString(formatText("E.P.  %08d", c.getExp()), x0, y0 + 3 * r);
    g.drawString(formatText("G.P.  %08d", c.getGold()), x0, y0 + 4 * r);

    g.drawString(formatText("%-8s %3d", "Age", c.getAge()), x1, y0 + r);
    g.drawString(formatText("%-8s %3d", "A.C.", c.getArmorClass()), x1, y0 + 2 * r);
    g.drawString(formatText("%-8s %3d", "F.LV", rules::getHitBase(c)), x1, y0 + 3 * r);
    g.drawString(formatText("%-8s %3d", "ATC.", attacks), x1, y0 + 4 * r);
    g.drawString(formatText("H.P.%4d/%4d", c.getHP(), c.getMaxHP()), x1, y0 + 6 * r);

    const int state = StateDatabase::getInstance().getDominantState(c.getStates());
    const std::u16string condition = state >= 0 ? getStateNameByIndex(state) : std::u16string(u"O.K.");
    // The spell-point lines end at row 11. Two of them take rows 10 and 11 and the condition
    // stands in row 8; four begin at row 8, so the condition moves up to row 7.
    g.drawString(u"Status " + condition, x1, y0 + (lines > 2 ? 7 : 8) * r);
    for (int i = 0; i < lines; ++i) g.drawString(c.getSpellPointsText(i), x1, y0 + (12 + i - lines) * r);

    int widest = 0;
    for (unsigned i = 0; i < 6; ++i) widest = std::max(widest, measureText(builtInText(kFirstAbilityText + i)));
    int rowY = y0 + 6 * r;
    for (int i = 0; i < 6; ++i) {
        const std::u16string name = builtInText(kFirstAbilityText + unsigned(i));
        if (name.empty()) continue;
        g.drawString(name, x0 + widest - measureText(name), rowY);
        const int value = c.MyrCharacterData::abilities[size_t(i)];
        // Buffs count abilities from 1, the array from 0. The bonus is shown beside the value, not
        // added to it: 12 with a bonus of 2 reads "12+2".
        const int bonus = c.getBuffTotal(i + 1);
        g.drawString(bonus != 0 ? formatText("%3d%+d", value, bonus) : formatText("%3d", value), x0 + widest, rowY);
        rowY += r;
    }
}

}  // namespace game
