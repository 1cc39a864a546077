#include "game/menus/party_status_window.h"

#include <cstdio>

#include "database/character.h"
#include "database/party.h"
#include "database/state_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

std::u16string formatted(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return toWide(buffer);
}

// The name of the member's top-priority state, "O.K." for state 0 (none).
std::u16string conditionText(const MyrCharacter& member) {
    const int32_t mask = member.getStates();
    if (mask == 0) return u"O.K.";
    StateDatabase& states = StateDatabase::getInstance();
    int best = -1;
    for (int i = 0; i < states.size() && i < 32; ++i)
        if ((mask & (1 << i)) != 0 && states.get(i) &&
            (best < 0 || states.get(i)->getPriority() > states.get(best)->getPriority()))
            best = i;
    return best < 0 ? u"O.K." : states.get(best)->getLocalizedName();
}

}  // namespace

PartyStatusWindow::PartyStatusWindow() {
    setClassName("PartyStatusWindow");
    const int l = layoutMetrics().fontSize;
    addColumn(u"Name", 10 * l);
    addColumn(u"Class", 6 * l);
    addColumn(u"A.C.", 3 * l);
    addColumn(u"Hits", 5 * l);
    addColumn(u"Status", 6 * l);
    updateBounds();
}

PartyStatusWindow& PartyStatusWindow::getInstance() {
    // Lives for the program: containers only close it.
    static PartyStatusWindow* instance = new PartyStatusWindow();
    instance->setParty(getActiveParty());
    return *instance;
}

void PartyStatusWindow::setParty(MyrParty* shown) {
    WindowTreeLock lock(windowTreeMutex());
    clear();
    party = shown;
    if (party) {
        for (int i = 0; i < MyrParty::kSlots && party->getCharacterId(i) != -1; ++i) {
            MyrCharacter* member = party->getMember(i);
            if (!member) continue;
            member->validate();
            addRow(u"");
        }
        updateRows();
    }
    updateBounds();
}

bool PartyStatusWindow::addCharacter(int characterId) {
    if (!party || !party->addMember(characterId)) return false;
    for (int i = 0; i < MyrParty::kSlots; ++i)
        if (party->getCharacterId(i) == characterId && party->getMember(i)) {
            WindowTreeLock lock(windowTreeMutex());
            addRow(u"");
            updateRows();
            updateBounds();
            return true;
        }
    return false;
}

MyrCharacter* PartyStatusWindow::getMember(int row) const {
    return party && row >= 0 && row < MyrParty::kSlots ? party->getMember(row) : nullptr;
}

std::u16string PartyStatusWindow::getRowText(int row, int column) {
    const MyrCharacter* member = getMember(row);
    if (!member) return {};
    switch (column) {
    case 0:
        return member->getName();
    case 1:
        return std::u16string(1, member->getAlignmentLetter()) + u"-" + member->getClassName();
    case 2: {
        const int a = member->getArmorClass();
        return a < -99 ? u"VL" : a < -9 ? u"LO" : formatted("%2d", a);
    }
    case 3:
        return formatted("%4d", member->getHP());
    case 4:
        return member->getStates() != 0 ? conditionText(*member) : formatted("%4d", member->getMaxHP());
    default:
        return {};
    }
}

std::u16string PartyStatusWindow::getCell(int row, int column) {
    if (!liveTexts) return GameTable::getCell(row, column);
    std::u16string value = getRowText(row, column);
    if (row >= 0 && row < getItemCount()) GameTable::setCell(value, row, column);
    return value;
}

void PartyStatusWindow::swapItems(int first, int second) {
    if (!party || first == second) return;
    const int a = party->getCharacterId(first), b = party->getCharacterId(second);
    if (a < 0 || b < 0) return;
    party->swapMembers(a, b);
    swapRows(first, second);
    updateRows();
}

void PartyStatusWindow::update() { GameTable::update(); }

void PartyStatusWindow::updateRows() {
    if (!party) return;
    StringTable& table = StringTable::getInstance();
    for (int i = 0; i < MyrParty::kSlots; ++i)
        if (const MyrCharacter* member = party->getMember(i)) {
            table.set(u"[pc" + toWide(std::to_string(i)) + u"]", member->getName());
            if (i == 0) table.set(u"[name]", member->getName());
        }
}

void PartyStatusWindow::updateBounds() {
    const LayoutMetrics& m = layoutMetrics();
    rowHeight = m.fontSize;
    const int n = party ? party->getMemberCount() : MyrParty::kSlots;
    const int h = n * m.fontSize + m.marginTop + m.marginBottom;
    setBounds(m.standardWindowX, m.screenHeight - h, m.standardWindowWidth, h);
    cursorIndex = 0;
}

void registerPartyStatusWindowType() {
    registerWindowType(
        kPartyStatusWindowId, WindowTypeScope::Container,
        [](GameWindow&) -> GameWindow* { return &PartyStatusWindow::getInstance(); }, true);
}

}  // namespace game
