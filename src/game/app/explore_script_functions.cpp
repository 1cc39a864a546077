/*
 * Runs script calls that put a window on screen or change the scene. Opening a window follows one
 * path: it joins the shared container, takes the focus, and the calling script is suspended round
 * by round until the window is done with, after which it is deleted. A stopping or synchronous
 * interpreter ends the wait as well. Scene changes are requested through requestScene, and each
 * call leaves 0 as the script's value.
 */
#include "game/app/explore_script_functions.h"

#include <cstdio>

#include "database/character.h"
#include "database/party.h"
#include "database/save_id_list.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/menus/party_status_window.h"
#include "game/windows/facility_registry.h"
#include "game/windows/game_list.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "map/map_lookup.h"
#include "script/script_library.h"
#include "foundation/text_conversion.h"
#include "game/app/delveran.h"
#include "game/windows/scene.h"
#include "script/operand_data.h"

namespace game::app {

namespace {

// The script's value travels through setReturnValue; the int returned here is 0 whatever that
// value is.
int answer(Interpreter& vm, int32_t value) {
    vm.setReturnValue(OperandData(value));
    return 0;
}

// Opens the facility registered under the name as the newest, focused window and keeps the
// calling script waiting, a frame at a time, until the window gives up its focus (or the script
// is asked to stop); then deletes it. A facility nobody registered answers at once.
int openFacility(Interpreter& vm, std::u16string_view name) {
    GameWindow* window = createFacility(name);
    if (!window) {
        logGameLine("WARN", std::u16string(name) + u" is not available");
        return answer(vm, 0);
    }
    GameWindowContainer& container = GameWindowContainer::getInstance().getContainer();
    container.addComponent(window, 0);
    // The loop below ends once the window is unfocused, so the focus is given before it starts. A
    // synchronous interpreter skips the loop, and the window is then opened and deleted within
    // this one call.
    container.setFocusedComponent(window);
    while (!vm.isStopping() && !vm.isSynchronous() && window->isFocused()) vm.suspend();
    container.deleteComponent(window);
    return answer(vm, 0);
}

}  // namespace

int scriptGotoTavern(Interpreter& vm) { return openFacility(vm, u"Tavern"); }
int scriptGotoInn(Interpreter& vm) { return openFacility(vm, u"Inn"); }
int scriptGotoTemple(Interpreter& vm) { return openFacility(vm, u"Temple"); }
int scriptGotoShop(Interpreter& vm) { return openFacility(vm, u"Shop"); }
int scriptGotoTrainingGrounds(Interpreter& vm) { return openFacility(vm, u"TrainingGrounds"); }

// Without a party, or with an empty one, no scene is requested, yet the script still gets 0.
int scriptGotoMaze(Interpreter& vm) {
    const MyrParty* party = PartyStatusWindow::getShared().getParty();
    if (party && party->getMemberCount() > 0) requestScene(kSceneMaze);
    return answer(vm, 0);
}

namespace {

// "(%02d, %02d) %-18s" with the party's cell and its map's display name.
std::u16string partyLocationText(const MyrParty& party) {
    std::u16string name;
    std::u16string name2;
    readMapDisplayNames(party.getMapName(), name, name2);
    const std::u16string& shown = LanguageSetting::getInstance().isSecondLanguage() ? name2 : name;
    char cell[32];
    std::snprintf(cell, sizeof cell, "(%02d, %02d) ", int(party.getX()), int(party.getY()));
    std::u16string text = toWide(cell) + shown;
    // Pads to a fixed column width: a name of 5 units gets 13 spaces. A name of 18 or more is
    // neither padded nor cut.
    if (shown.size() < 18) text.append(18 - shown.size(), u' ');
    return text;
}

}  // namespace

// Detaches the current party, lists the parties that have a first member, and waits for a choice.
// A chosen party is made active before the maze scene is requested.
int scriptRestartAdventure(Interpreter& vm) {
    PartyStatusWindow::getShared().setParty(nullptr);
    ClearSelection();
    auto* table = new GameTable();
    constexpr int kUnit = 10;
    const LayoutMetrics& metrics = layoutMetrics();
    const int unit = static_cast<int>(kUnit * metrics.uiScale);
    table->addColumn(StringTable::getInstance().get(u"ID"), 2 * unit);
    table->addColumn(StringTable::getInstance().get(u"Name"), 9 * unit);
    table->addColumn(StringTable::getInstance().get(u"Location"), 12 * unit);
    // A whole unit from the top: the column titles stand on the table's top edge, half a font
    // above it, and keep clear of the screen's edge.
    table->setBounds(0, unit, metrics.screenWidth, metrics.screenHeight / 2);
    table->setVisible(true);
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i) {
        const MyrParty& party = *parties.get(i);
        // Skipped parties leave no gap in the table, so the row comes from the table's item count
        // and not from i.
        if (!party.getMember(0)) continue;
        const int row = table->getItemCount();
        // The id stands in column 0 as text; the choice below reads it back from there.
        table->addRow(toWide(std::to_string(party.getId())));
        table->setCell(party.getLeaderName(), row, 1);
        table->setCell(partyLocationText(party), row, 2);
    }
    GameWindowContainer& container = GameWindowContainer::getInstance().getContainer();
    container.addComponent(table, kGameTableId);
    container.setFocusedComponent(table);
    while (!vm.isStopping() && !vm.isSynchronous()) {
        // Tested ahead of the choice, so cancelling wins when both come in one round. A table
        // without rows ends the wait at once, as there is nothing to choose.
        if (scriptInputState().isButtonBTyped() || table->getItemCount() == 0) break;
        if (table->hasChoice()) {
            const int index = readSaturatedDecimal(table->getCell(table->getFocusedIndex(), 0));
            ClearSelection();
            // When no party is found for the number, the list still closes and no scene is
            // requested.
            if (MyrParty* party = parties.get(index)) {
                party->setActive(true);
                requestScene(kSceneMaze);
            }
            break;
        }
        vm.suspend();
    }
    container.deleteComponent(table);
    return answer(vm, 0);
}

// Answers at once when a command window is already open or its type is not registered, so a
// repeated call does not stack a second camp.
int scriptCamp(Interpreter& vm) {
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    if (findChildOfType(root, kCommandWindowId) || !isWindowTypeRegistered(kCommandWindowId)) return answer(vm, 0);
    GameWindow* camp = root.getComponent(kCommandWindowId);
    if (!camp) return answer(vm, 0);
    root.setFocusedComponent(camp);
    // Waits for the window to be closed, not unfocused as openFacility does, because another
    // window may take the focus while camp is open. In such rounds the camp is updated from here.
    while (!vm.isStopping() && !vm.isSynchronous() && !camp->isClosed()) {
        if (!camp->isFocused()) camp->update();
        vm.suspend();
    }
    root.deleteComponent(camp);
    return answer(vm, 0);
}

}  // namespace game::app
