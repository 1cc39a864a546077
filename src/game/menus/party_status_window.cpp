#include "game/menus/party_status_window.h"

#include <cstdio>

#include "database/battle_action.h"
#include "database/character.h"
#include "database/party.h"
#include "database/state_database.h"
#include "foundation/text_conversion.h"
#include "platform/clock.h"
#include "script/script_library.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

constexpr int kColumnWidths[] = {10, 6, 3, 5, 6};

std::u16string formatted(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return toWide(buffer);
}

// The chosen battle command's name, else the top state's name ("O.K." for none).
std::u16string conditionText(const MyrCharacter& member) {
    const BattleAction& command = member.getCommand();
    if (command.actorGroup != -1) return command.getTypeName();
    const int state = StateDatabase::getInstance().getDominantState(member.getStates());
    if (state <= 0) return u"O.K.";
    const StateModel* model = StateDatabase::getInstance().get(state);
    return model ? model->getLocalizedName() : u"O.K.";
}

}  // namespace

PartyStatusWindow::PartyStatusWindow() {
    setClassName("PartyStatusWindow");
    setStyle(getStyle() | kStyleFramed);
    const int f = layoutMetrics().fontSize;
    for (int w : kColumnWidths) addColumn(u"", w * f);
}

PartyStatusWindow& PartyStatusWindow::getInstance() {
    static auto* instance = new PartyStatusWindow;
    instance->setParty(getActiveParty());
    return *instance;
}

void PartyStatusWindow::setParty(MyrParty* shown) {
    WindowTreeLock lock(windowTreeMutex());
    clear();
    party = shown;
    if (party)
        for (int slot = 0; slot < party->getMemberCount(); ++slot)
            if (MyrCharacter* member = party->getMember(slot)) {
                member->validate();
                addRow(u"");
            }
    refreshCells(liveTexts);
    updateBounds();
}

bool PartyStatusWindow::addCharacter(int characterId) {
    if (!party || !party->addMember(characterId)) return false;
    for (int i = 0; i < MyrParty::kSlots; ++i)
        if (party->getCharacterId(i) == characterId && party->getMember(i)) {
            WindowTreeLock lock(windowTreeMutex());
            addRow(u"");
            refreshCells(liveTexts);
            updateBounds();
            return true;
        }
    return false;
}

MyrCharacter* PartyStatusWindow::getMember(int row) const {
    return party && row >= 0 && row < MyrParty::kSlots ? party->getMember(row) : nullptr;
}

void PartyStatusWindow::swapItems(int first, int second) {
    if (!party || first == second) return;
    const int a = party->getCharacterId(first), b = party->getCharacterId(second);
    if (a < 0 || b < 0) return;
    party->swapMembers(a, b);
    swapRows(first, second);
    refreshCells(liveTexts);
}

void PartyStatusWindow::updateBounds() {
    const LayoutMetrics& m = layoutMetrics();
    const int rows = party ? party->getMemberCount() : 6;
    const int h = rows * m.fontSize + std::max(0, rows - 1) * m.rowGap + 2 * m.marginTop;
    setBounds(m.standardWindowX, m.screenHeight - h, m.standardWindowWidth, h);
    cursorIndex = 0;
}

std::u16string PartyStatusWindow::getRowText(int row, int column) const {
    if (!party || row < 0 || row > 5) return {};
    const MyrCharacter* member = party->getMember(row);
    if (!member) return {};
    switch (column) {
    case 0:
        return member->getName();
    case 1:
        return std::u16string(1, member->getAlignmentLetter()) + u"-" + member->getClassName();
    case 2: {
        const int ac = member->getArmorClass();
        return ac < -99 ? u"VL" : ac < -9 ? u"LO" : formatted("%2d", ac);
    }
    case 3: {
        const int recovery = member->getHpRecovery();
        return formatted(recovery > 0 ? "%4d+" : recovery < 0 ? "%4d-" : "%4d", member->getHP());
    }
    case 4: {
        const bool conditionShown = member->getCommand().actorGroup != -1 || member->getStates() != 0;
        return conditionShown ? conditionText(*member) : formatted("%4d", member->getMaxHP());
    }
    default:
        return {};
    }
}

void PartyStatusWindow::refreshCells(bool live) {
    liveTexts = live;
    if (!live) return;
    WindowTreeLock lock(windowTreeMutex());
    for (int row = 0; row < getItemCount(); ++row)
        for (int column = 0; column < static_cast<int>(getColumns().size()); ++column)
            setCell(getRowText(row, column), row, column);
}

std::u16string PartyStatusWindow::getCell(int row, int column) {
    if (liveTexts && row >= 0 && row < getItemCount()) setCell(getRowText(row, column), row, column);
    return GameTable::getCell(row, column);
}

void PartyStatusWindow::destroy() {
    setFocused(false);
    setVisible(false);
}

void registerPartyStatusWindowType() {
    registerWindowType(
        kPartyStatusWindowId, WindowTypeScope::Container,
        [](GameWindow&) -> GameWindow* { return &PartyStatusWindow::getInstance(); }, true);
}

AlertWindow::AlertWindow() { startTime = platform::currentClock().nowMs(); }

void AlertWindow::update() {
    if (closed) return;
    const bool expired = platform::currentClock().nowMs() - startTime > duration;
    if (!expired && !scriptInputState().isAnyKeyTyped()) return;
    closed = true;
    setVisible(false);
    if (GameWindow* parent = getParent()) parent->setFocusedComponent(focusBack);
    setFocused(false);
}

}  // namespace game
