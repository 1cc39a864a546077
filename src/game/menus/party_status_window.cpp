/*
 * Shows the members of a party either as table rows or as cards with hit point bars, depending on
 * the party style in the window settings. The texts come from getRowText(), which reads the
 * members directly; the table's cells hold copies that refreshCells() and getCell() renew while
 * live texts are on. The window holds only a pointer to its party and looks it up in the party
 * list before use, so a party that has left the list reads as null. setParty() rebuilds the rows
 * and must run before members are shown. At the end stands a small alert that closes itself after
 * a time or on a key.
 */
#include "game/menus/party_status_window.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "database/battle_action.h"
#include "database/character.h"
#include "database/party.h"
#include "database/state_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "script/script_library.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

// In units of the font size, in the column order of getRowText(): name, alignment and class,
// armour class, hit points, condition or maximum hit points.
constexpr int kColumnWidths[] = {10, 6, 3, 5, 6};

std::u16string formatted(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return toWide(buffer);
}

// The chosen battle command's name, else the top state's name ("O.K." for none). State 0 is a
// state like any other: it is the one a fallen member gets, and must read as such.
std::u16string conditionText(const MyrCharacter& member) {
    const BattleAction& command = member.getCommand();
    if (command.actorGroup != -1) return command.getTypeName();
    const int state = StateDatabase::getInstance().getDominantState(member.getStates());
    if (state < 0) return u"O.K.";
    const StateModel* model = StateDatabase::getInstance().get(state);
    return model ? model->getLocalizedName() : u"O.K.";
}

}  // namespace

namespace {
// Declared ahead because the constructor uses it; the definition further down belongs to the same
// unnamed namespace.
bool cardStyle();
}

PartyStatusWindow::PartyStatusWindow() {
    setClassName("PartyStatusWindow");
    setStyle(getStyle() | kStyleFramed);
    const int f = layoutMetrics().fontSize;
    for (int w : kColumnWidths) addColumn(u"", w * f);
    if (cardStyle()) rowHeight = std::max(f - 4, 10);
    GameWindowStyle::getInstance().addStyleChangeListener(this);
}

// Undoes the constructor's registration; otherwise the settings would notify a destroyed window at
// the next style change.
PartyStatusWindow::~PartyStatusWindow() { GameWindowStyle::getInstance().removeStyleChangeListener(this); }

namespace {
// Asks the settings each time instead of keeping a copy, so painting, texts and bounds follow a
// style change without further bookkeeping.
bool cardStyle() { return GameWindowStyle::getInstance().getPartyStyle() == 1; }
}  // namespace

// Three and a half font sizes: three text lines plus the bar. With a font size of 16 the card is
// 56 high, and the bar ends at 48 + 5 = 53.
int PartyStatusWindow::cardHeight() const { return layoutMetrics().fontSize * 7 / 2; }

void PartyStatusWindow::onStyleChanged() {
    WindowTreeLock lock(windowTreeMutex());
    const int l = layoutMetrics().fontSize;
    // The row height has to be set before updateBounds(), and the cursor returns to the first row
    // there.
    rowHeight = cardStyle() ? std::max(l - 4, 10) : l + layoutMetrics().rowGap;
    if (cardStyle()) resetState();
    updateBounds();
}

int PartyStatusWindow::getVisibleRowCount() { return cardStyle() ? 3 : GameTable::getVisibleRowCount(); }

bool PartyStatusWindow::isStill() {
    // The exact type is compared so that a derived window, which may change on its own, does not
    // inherit this answer.
    return typeid(*this) == typeid(PartyStatusWindow) && !isFocused() && areVisibleChildrenStill();
}

void PartyStatusWindow::paint(Graphics& g) {
    MyrParty* party = getParty();
    // Cards need at least one member; an empty or vanished party is drawn as the plain table in
    // both styles.
    if (!cardStyle() || !party || party->getMemberCount() == 0) {
        GameTable::paint(g);
        return;
    }
    if (!isVisible()) return;
    paintFrame(g);
    paintCards(g);
}

void PartyStatusWindow::paintCards(Graphics& g) {
    MyrParty* party = getParty();
    constexpr COLORREF kNameColor = makeColor(0xAA, 0xAA, 0xD7);
    constexpr COLORREF kOutline = makeColor(0x0A, 0x0A, 0x0A);
    constexpr COLORREF kRising = makeColor(0x1E, 0xFF, 0x50);
    constexpr COLORREF kFalling = makeColor(0xFF, 0x1E, 0x50);
    constexpr COLORREF kHighlight = makeColor(0x1E, 0x50, 0xFF);
    const LayoutMetrics& m = layoutMetrics();
    const int u = m.fontSize;
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + m.marginTop;
    const int columnWidth = (width - 2 * m.marginLeft) / 2;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    for (int i = 0; i < getItemCount() && i < MyrParty::kSlots; ++i) {
        const MyrCharacter* member = party->getMember(i);
        if (!member) continue;
        // Cards fill the left column from top to bottom, then the right one: index 4 goes to
        // column 1, row 1.
        const int x = left + (i / 3) * columnWidth;
        const int y = top + (i % 3) * cardHeight();
        // The highlight stays after the focus has gone if a choice was made, only fainter (alpha
        // 100 instead of 180).
        if (i == cursorIndex && (isFocused() || hasChoice()))
            g.fillRectAlpha(Rect(x, y, columnWidth, cardHeight()), kHighlight, isFocused() ? 180 : 100);
        g.drawBorderString(getRowText(i, 0), x, y, kNameColor, kOutline);
        const std::u16string armour = getRowText(i, 2);
        const bool leftAligned = armour.rfind(u"AC:", 0) == 0;
        // Text starting with "AC:" stands at the card's left edge; other text is centred over the
        // seven font sizes that the bar also spans.
        const int armourX = leftAligned ? x : x + (7 * u - g.getStringWidth(armour)) / 2;
        g.drawBorderString(armour, armourX, y + u, kNameColor, kOutline);
        const int recovery = member->getHpRecovery();
        const COLORREF hpColor = recovery > 0 ? kRising : recovery < 0 ? kFalling : kNameColor;
        const std::u16string hp = StringTable::getCopy(u"HP:");
        g.drawBorderString(hp, x, y + 2 * u, kNameColor, kOutline);
        g.drawBorderString(toWide(std::to_string(member->getHP()) + "/" + std::to_string(member->getMaxHP())),
                           x + g.getStringWidth(hp), y + 2 * u, hpColor, kOutline);
        const Rect bar(x, y + 3 * u, 7 * u, std::max(u / 3, 1));
        // The whole bar is painted red first, and the remaining share is then covered in green.
        g.fillRectAlpha(bar, makeColor(0xFF, 0x1E, 0x1E), 255);
        // Guards the division, and also std::clamp, whose upper bound must not lie below the lower
        // one.
        if (member->getMaxHP() > 0) {
            // Hit points outside 0 to the maximum are clamped so the green part never leaves the
            // bar. With a font size of 16, 30 of 40 hit points fill 112 * 30 / 40 = 84 pixels.
            const int64_t filled = int64_t{7 * u} * std::clamp(member->getHP(), 0, member->getMaxHP()) / member->getMaxHP();
            g.fillRectAlpha(Rect(x, bar.y, static_cast<int>(filled), bar.height), makeColor(0x1E, 0xFF, 0x1E), 255);
        }
    }
}

// Only compares the stored pointer with those in the list and returns it if found. A party that
// has been removed is therefore never dereferenced, which is why the other methods call this
// instead of using shownParty.
MyrParty* PartyStatusWindow::getParty() const {
    const MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i)
        if (parties.get(i) == shownParty) return shownParty;
    return nullptr;
}

PartyStatusWindow& PartyStatusWindow::getShared() {
    // Created on the first call and not deleted here, so callers share one window and its state.
    static auto* instance = new PartyStatusWindow;
    return *instance;
}

// Binds the shared window to the active party on every call, which rebuilds the rows and puts the
// cursor back to the first. Use getShared() to reach the window without changing what it shows.
PartyStatusWindow& PartyStatusWindow::getInstance() {
    PartyStatusWindow& instance = getShared();
    instance.setParty(getActiveParty());
    return instance;
}

void PartyStatusWindow::setParty(MyrParty* shown) {
    WindowTreeLock lock(windowTreeMutex());
    clear();
    // Set before the calls below, which find the party through getParty(). A null party leaves the
    // table without rows.
    shownParty = shown;
    MyrParty* party = shown;
    if (party)
        for (int slot = 0; slot < party->getMemberCount(); ++slot)
            if (MyrCharacter* member = party->getMember(slot)) {
                member->validate();
                addRow(u"");
            }
    refreshCells(liveTexts);
    updateRows();
    updateBounds();
}

bool PartyStatusWindow::addCharacter(int characterId) {
    MyrParty* party = getParty();
    // The party decides first whether it accepts the character; a row is added only after the new
    // member is found in a slot, so a refusal leaves the table as it was.
    if (!party || !party->addMember(characterId)) return false;
    for (int i = 0; i < MyrParty::kSlots; ++i)
        if (party->getCharacterId(i) == characterId && party->getMember(i)) {
            WindowTreeLock lock(windowTreeMutex());
            addRow(u"");
            refreshCells(liveTexts);
            updateRows();
            updateBounds();
            return true;
        }
    return false;
}

MyrCharacter* PartyStatusWindow::getMember(int row) const {
    MyrParty* party = getParty();
    // The row number is used directly as the party slot.
    return party && row >= 0 && row < MyrParty::kSlots ? party->getMember(row) : nullptr;
}

void PartyStatusWindow::swapItems(int first, int second) {
    MyrParty* party = getParty();
    if (!party || first == second) return;
    // swapMembers() takes character ids, not slots, so the slots are translated first. An empty
    // slot has a negative id and cancels the swap.
    const int a = party->getCharacterId(first), b = party->getCharacterId(second);
    if (a < 0 || b < 0) return;
    party->swapMembers(a, b);
    swapRows(first, second);
    refreshCells(liveTexts);
}

void PartyStatusWindow::updateBounds() {
    MyrParty* party = getParty();
    const LayoutMetrics& m = layoutMetrics();
    // Without a party the window keeps the height of six rows.
    const int rows = party ? party->getMemberCount() : 6;
    // Cards stand at most three high, so five members need the same height as three. As a table,
    // four rows with a font size of 16 and a gap of 2 take 4 * 16 + 3 * 2 = 70, plus the margins.
    const int h = cardStyle() && rows > 0 ? std::min(rows, 3) * cardHeight() + 2 * m.marginTop
                                          : rows * m.fontSize + std::max(0, rows - 1) * m.rowGap + 2 * m.marginTop;
    int left = m.standardWindowX;
    int right = m.standardWindowX + m.standardWindowWidth;
    int bottom = m.screenHeight;
    // A frame area can narrow the standard width but not widen it; its bottom edge replaces the
    // screen's.
    if (!frameArea.isEmpty()) {
        left = std::max(left, frameArea.left());
        right = std::min(right, frameArea.right());
        bottom = frameArea.bottom();
    }
    // Anchored at the bottom, so the window grows upwards with more members.
    setBounds(left, bottom - h, right - left, h);
    cursorIndex = 0;
}

void PartyStatusWindow::setFrameArea(const Rect& area) {
    if (area == frameArea) return;
    WindowTreeLock lock(windowTreeMutex());
    frameArea = area;
    // updateBounds() puts the cursor on the first row, which a mere change of area must not do, so
    // it is saved and restored around the call.
    const int cursor = cursorIndex;
    updateBounds();
    cursorIndex = cursor;
}

// Publishes the members' names in the string table under "[pc0]", "[pc1]" and so on, by slot, with
// the first member also as "[name]", so that texts can refer to them.
void PartyStatusWindow::updateRows() {
    MyrParty* party = getParty();
    if (!party) return;
    StringTable& strings = StringTable::getInstance();
    for (int i = 0; i < party->getMemberCount(); ++i) {
        const MyrCharacter* member = party->getMember(i);
        if (!member) continue;
        char key[16];
        std::snprintf(key, sizeof key, "[pc%d]", i);
        strings.set(toWide(key), member->getName());
        if (i == 0) strings.set(u"[name]", member->getName());
    }
}

void PartyStatusWindow::refresh() {
    MyrParty* party = getParty();
    WindowTreeLock lock(windowTreeMutex());
    // A party deactivated in its dungeon (the title after the ending, say) stays there for
    // Restart Adventure, and the table shows an empty party as at the start: brought to town
    // inactive it would keep its members out of the tavern, with no place to restart from.
    if (party && !party->isActive() && !party->getLocation().empty()) {
        party = findOrCreateEmptyParty();
        setParty(party);
    }
    // By now this is the replacement party if the old one was left in its dungeon, so only the
    // party actually shown returns to town.
    if (party) party->returnToTown();
    resetState();
    for (int row = 0; row < getItemCount(); ++row) setRowEnabled(row, true);
    setFocused(false);
    update();
}

std::u16string PartyStatusWindow::getRowText(int row, int column) const {
    MyrParty* party = getParty();
    if (!party || row < 0 || row > 5) return {};
    const MyrCharacter* member = party->getMember(row);
    if (!member) return {};
    switch (column) {
    case 0:
        return member->getName();
    case 1:
        return member->getAlignmentClassCell();
    case 2: {
        const int ac = member->getArmorClass();
        // Values below -9 need more than two characters, so fixed marks stand for them: one for
        // -10 to -99, another for -100 and lower.
        if (!cardStyle()) return ac < -99 ? u"VL" : ac < -9 ? u"LO" : formatted("%2d", ac);
        char classText[64];
        // Pads short class names on the left to five bytes; longer ones are not cut to five.
        std::snprintf(classText, sizeof classText, "%5s", toMultiByte(toHalfWidth(member->getClassName())).c_str());
        std::u16string text = ac < -99 ? u"AC:VL  " : ac < -9 ? u"AC:OL  " : formatted("AC:%2d  ", ac);
        text += toWide(classText);
        // The condition is appended only for a chosen command or a set state, so other members'
        // cards carry none.
        if (member->getCommand().actorGroup != -1 || member->getStates() != 0) text += conditionText(*member);
        return text;
    }
    case 3: {
        const int recovery = member->getHpRecovery();
        if (cardStyle()) return formatted("%4d", member->getHP());
        // In the table a trailing sign tells whether hit points are rising or falling: 12 with a
        // recovery of 3 reads "  12+". Cards show this by colour instead, so their text has no
        // sign.
        return formatted(recovery > 0 ? "%4d+" : recovery < 0 ? "%4d-" : "%4d", member->getHP());
    }
    case 4: {
        // The table has one column for both: a chosen command or a state takes the place of the
        // maximum hit points.
        const bool conditionShown = member->getCommand().actorGroup != -1 || member->getStates() != 0;
        if (cardStyle()) return formatted("%4d", member->getMaxHP());
        return conditionShown ? conditionText(*member) : formatted("%4d", member->getMaxHP());
    }
    default:
        return {};
    }
}

void PartyStatusWindow::refreshCells(bool live) {
    liveTexts = live;
    // Switching live texts off leaves the cells as last written, so the table keeps showing those
    // values while the members change.
    if (!live) return;
    WindowTreeLock lock(windowTreeMutex());
    for (int row = 0; row < getItemCount(); ++row)
        for (int column = 0; column < static_cast<int>(getColumns().size()); ++column)
            setCell(getRowText(row, column), row, column);
}

std::u16string PartyStatusWindow::getCell(int row, int column) {
    // Stores the fresh text in the cell before the base class reads it, so the returned text and
    // the stored one agree.
    if (liveTexts && row >= 0 && row < getItemCount()) setCell(getRowText(row, column), row, column);
    return GameTable::getCell(row, column);
}

// Only hides the window and drops the focus; the shared instance must survive to be shown again.
void PartyStatusWindow::destroy() {
    setFocused(false);
    setVisible(false);
}

void registerPartyStatusWindowType() {
    registerWindowType(
        kPartyStatusWindowId, WindowTypeScope::Container,
        [](GameWindow&) -> GameWindow* {
            // The active party, else the first empty one (made when every party has members).
            PartyStatusWindow& window = PartyStatusWindow::getInstance();
            if (!window.getParty()) window.setParty(findOrCreateEmptyParty());
            // The window is shared, so the scroll position of its previous use has to be cleared.
            window.resetScroll();
            window.setVisible(true);
            return &window;
        },
        true);
}

AlertWindow::AlertWindow() { startTime = platform::currentClock().nowMs(); }

void AlertWindow::update() {
    if (closed) return;
    // Unsigned subtraction keeps the elapsed time right even when the millisecond counter wraps
    // around.
    const bool expired = platform::currentClock().nowMs() - startTime > duration;
    if (!expired && !scriptInputState().isAnyKeyTyped()) return;
    // Set before anything else so that a further update cannot close the alert a second time.
    closed = true;
    setVisible(false);
    setFocused(false);
    GameWindow* parent = getParent();
    // Without a parent the alert is merely hidden: there is no focus to hand back and nobody to
    // delete it.
    if (!parent) return;
    // The focus moves on while the alert still exists, so the parent is not left focusing a
    // deleted component.
    parent->setFocusedComponent(focusBack);
    // Gone from its parent (a waiting alert's script sees it gone); the last thing it does.
    reportPlayEvent("close", u"AlertWindow");
    parent->deleteComponent(this);
}

}  // namespace game
