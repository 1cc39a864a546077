/*
 * Drives the debug menu as a small state machine. A chosen menu item carries its state number,
 * which enterState turns into an opened tool window, a started script or an action done on the
 * spot. Tool states last until their window closes; the others fall back to the menu at the next
 * update that finds no script running. One tool at most is open, and the menu is hidden while it
 * is.
 */
#include "game/app/debug_window.h"

#include <string>
#include <utility>

#include "database/character.h"
#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/app/character_settings_dialog.h"
#include "game/app/npcs_window.h"
#include "game/app/player.h"
#include "game/menus/list_events.h"
#include "game/menus/map_history_pane.h"
#include "game/menus/menu_texts.h"
#include "game/windows/menu_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "media/script_threads.h"

namespace game::app {

namespace {

// The state is stored as the menu item's id, and update reads it back through getTypeId, so the
// order of the entries affects only the display.
struct MenuEntry {
    const char16_t* text;
    int state;
};

constexpr MenuEntry kEntries[] = {
    {u"Teleporter", DebugWindow::kTeleporter},
    {u"Battle Test", DebugWindow::kBattleTest},
    {u"Full Recovery", DebugWindow::kFullRecovery},
    {u"Flag Management", DebugWindow::kFlags},
    {u"Stock Management", DebugWindow::kStock},
    {u"Shop", DebugWindow::kShop},
    {u"Inn", DebugWindow::kInn},
    {u"Temple", DebugWindow::kTemple},
    {u"Scene Selection", DebugWindow::kSceneSelection},
    {u"Character Settings", DebugWindow::kCharacterSettings},
    {u"Message Table", DebugWindow::kMessageTable},
    {u"NPCs", DebugWindow::kNpcs},
    {u"Novel Scripts", DebugWindow::kNovels},
    {u"Event List", DebugWindow::kEventList},
};

// An array literal cannot be indexed: the names are a variable's.
constexpr const char16_t* kSceneSelectionScript =
    u"var scenes = [\"Title\", \"Town\", \"GameOver\", \"Ending\"];\n"
    u"var i = menu(\"Title\\nTown\\nGameOver\\nEnding\");\n"
    u"if (i >= 0) changeScene(scenes[i]);";

// Empty until setDebugDialogRunner installs a runner; unlike the script runner it has no fallback,
// so Character Settings does nothing until then.
DebugDialogRunner& dialogRunner() {
    static DebugDialogRunner runner;
    return runner;
}

// States that keep a tool open. A state whose tool is opened by enterState has to be listed here,
// or the next update would return to the menu and delete the tool at once.
bool isToolWindowState(int state) {
    switch (state) {
    case DebugWindow::kTeleporter:
    case DebugWindow::kEventList:
    case DebugWindow::kFlags:
    case DebugWindow::kStock:
    case DebugWindow::kMessageTable:
    case DebugWindow::kNpcs:
    case DebugWindow::kNovels:
    case DebugWindow::kBattleTest: return true;
    default: return false;
    }
}

}  // namespace

DebugDialogRunner setDebugDialogRunner(DebugDialogRunner runner) { return std::exchange(dialogRunner(), std::move(runner)); }

DebugWindow::DebugWindow(DebugEventListener* listener) : sceneListener(listener) {
    setClassName("DebugWindow");
    setTypeId(kTypeId);
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    menu = new MenuWindow();
    menu->setLocalized(true);
    for (const MenuEntry& entry : kEntries) menu->addItem(entry.text, entry.state);
    menu->fitToItems();
    menu->fitHeight();
    menu->focusItem(0);
    menu->setLocation(0, 0);
    appendComponent(menu);
    reportPlayEvent("open", u"debug");
    // Comes last because entering the menu state uses the finished menu: it shows it, focuses it
    // and reports its items.
    enterState(kMenu);
}

DebugWindow::~DebugWindow() = default;

// Callers build the tool before this call, so its constructor, which may take the window tree lock
// itself, runs before the lock is taken here.
void DebugWindow::openTool(GameWindow* window, std::string_view name) {
    WindowTreeLock lock(windowTreeMutex());
    // The old tool is closed before toolName is overwritten, so its close event carries its own
    // name.
    closeTool();
    tool = window;
    toolName = name;
    menu->setVisible(false);
    appendComponent(tool);
    setFocusedComponent(tool);
    reportPlayEvent("open", toWide(std::string(name)));
}

// Takes no lock itself; openTool and enterState already hold it. With no tool open it does nothing
// and reports nothing.
void DebugWindow::closeTool() {
    if (!tool) return;
    deleteComponent(tool);
    tool = nullptr;
    reportPlayEvent("close", toWide(std::string(toolName)));
}

void DebugWindow::enterState(int next) {
    state = next;
    switch (next) {
    case kMenu: {
        WindowTreeLock lock(windowTreeMutex());
        closeTool();
        menu->setVisible(true);
        // Clears the last choice or cancel, which update would otherwise act on again in the next
        // frame.
        menu->cursor.state = 0;
        menu->cursor.cancelled = false;
        setFocusedComponent(menu);
        reportMenuItems(*menu);
        break;
    }
    case kTeleporter: openTool(new MapHistoryPane(2), "teleporter"); break;
    case kFullRecovery: recoverParty(); break;
    case kEventList: openTool(new EventWindow(), "events"); break;
    case kFlags: openTool(new FlagManagerWindow(), "flags"); break;
    case kStock: openTool(new ShopManagerWindow(), "stock"); break;
    case kShop: runDebugScript(u"gotoShop();"); break;
    case kInn: runDebugScript(u"gotoInn();"); break;
    case kTemple: runDebugScript(u"gotoTemple();"); break;
    case kCharacterSettings: editCharacters(); break;
    case kSceneSelection: runDebugScript(kSceneSelectionScript); break;
    case kMessageTable: openTool(new MessageListWindow(), "messages"); break;
    case kNpcs: openTool(new NPCsWindow(), "npcs"); break;
    case kNovels: openTool(new NovelsWindow(), "novels"); break;
    case kBattleTest: openTool(new BattleManagerWindow(sceneListener), "battle-test"); break;
    default: state = kMenu; break;
    }
}

// Slots are taken as filled from the front: with ids 3, 7, -1, 5 the loop stops at the third slot.
// The message is started even when there is no party.
void DebugWindow::recoverParty() {
    if (const MyrParty* party = Player::getInstance().getParty()) {
        for (int slot = 0; slot < MyrParty::kSlots && party->getCharacterId(slot) != -1; ++slot) {
            MyrCharacter* member = party->getMember(slot);
            if (!member) continue;
            member->setHPValue(member->getMaxHP());
            member->setStates(0);
            member->restoreAllMp();
            reportPlayEvent("recover", formatText("%d", party->getCharacterId(slot)));
        }
    }
    runDebugScript(u"msg(\"The party has fully recovered\");");
}

void DebugWindow::editCharacters() {
    if (!dialogRunner()) return;
    reportPlayEvent("open", u"character-settings");
    // The dialog lives only in this call, so the runner must not return before it is done with it.
    CharacterSettingsDialog dialog(Player::getInstance().getParty());
    dialogRunner()(dialog);
    reportPlayEvent("close", u"character-settings");
}

void DebugWindow::update() {
    // While a script runs, neither the menu nor a tool gets input. This also holds back the return
    // to the menu after Shop, Inn or Full Recovery until their script has ended.
    if (!ScriptThreadList::getInstance().isEmpty()) return;
    updateFocusedComponent();
    if (state == kMenu) {
        if (menu->cursor.cancelled) {
            closed = true;
            setFocused(false);
            reportPlayEvent("close", u"debug");
        } else if (menu->cursor.state == 1) {
            if (const GameWindow* item = menu->getFocusedComponent()) {
                enterState(item->getTypeId());
            } else {
                // With no focused item there is nothing to enter, so the choice is dropped instead
                // of being seen again each frame.
                menu->cursor.state = 0;
            }
        }
        return;
    }
    if (isToolWindowState(state)) {
        if (!tool || tool->isClosed()) enterState(kMenu);
        return;
    }
    // Reached by the states without a window, such as Temple or Character Settings, whose work was
    // done or started in enterState.
    enterState(kMenu);
}

}  // namespace game::app
