/*
 * Runs the dungeon screen: it builds the map pane, the party table and the message window, loads
 * the maze script, and then advances one mode per frame (exploring, camp, found party, automap or
 * debug). Script threads come first in a frame, then a waiting maze script, then an open message,
 * and the mode's own step last. The party table is shared with other windows that may borrow it,
 * so its parent is checked before it is shown, updated or deleted. placeParty starts a test play
 * by storing the floor in a party and asking for this scene.
 */
#include "game/app/map_scene.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <typeinfo>

#include "database/character.h"
#include "database/class_database.h"
#include "database/map_history.h"
#include "database/party.h"
#include "database/system_database.h"
#include "foundation/file_logger.h"
#include "foundation/game_resource_file.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/debug_window.h"
#include "game/app/delveran.h"
#include "game/app/effect_areas.h"
#include "game/app/player.h"
#include "game/app/save_manager.h"
#include "game/app/scenes.h"
#include "game/menus/list_events.h"
#include "game/menus/map_history_pane.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/input_state.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "map/direction.h"
#include "map/map2d.h"
#include "map/map_file_paths.h"
#include "map/myr_map.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/read_file.h"
#include "rules/battle_rules.h"

namespace game::app {

namespace {

// The debug key L: the floor shows one cell further, starting again at 1 past its limit.
void widenVisibleDistance(Player& player) {
    MyrMap& floor = player.getFloor();
    // One more cell per press, back to 1 past the floor's limit.
    if (!floor.setVisibleDistance(floor.getVisibleDistance() + 1)) floor.setVisibleDistance(1);
    // The floor takes in the new distance before the view is drawn from it.
    floor.refresh();
    player.refreshView();
    platform::currentClock().sleepMs(50);
}

// The order in which senseSecretDoors tries the four sides. Each direction is a single bit, and
// the map history's mark for a side is that bit doubled: 2, 16, 8 and 4 here.
constexpr int kDirectionOrder[] = {1, 8, 4, 2};

// Entries in the resource archive mean the game runs from packed data; handleInput then ignores
// its debug keys.
bool archiveInUse() { return !GameResourceFile::getInstance().getEntries().empty(); }

// The visible door for each kind of secret door. Other kinds come back unchanged.
int foundDoorKind(int secretKind) {
    switch (secretKind) {
    case WallSecretDoor: return WallDoor;
    case WallSWSecretDoor: return WallSWDoor;
    case WallNESecretDoor: return WallNEDoor;
    default: return secretKind;
    }
}

}  // namespace

MapPane::MapPane(Player& player) : player(player) { setOpacity(0); }

// Snow must not go on falling over the next scene once the map view is gone.
MapPane::~MapPane() { removeEffect(Effect::Snow); }

// The exact type is compared because a derived pane could draw something that moves. A 2D map
// never counts as still.
bool MapPane::isStill() {
    return typeid(*this) == typeid(MapPane) && player.getMapKind() == Player::kMaze && areVisibleChildrenStill();
}

void MapPane::paint(Graphics& g) {
    const LayoutMetrics& metrics = layoutMetrics();
    const int mx = metrics.marginLeft;
    const int my = metrics.marginTop;
    if (player.getMapKind() == Player::kMaze) {
        // The frame covers the whole pane; the view starts inside it by the layout's margins.
        drawSkinFrame(g, getAbsoluteX(), getAbsoluteY(), width, height);
        player.getFloor().blitView(g, getAbsoluteX() + mx, getAbsoluteY() + my);
    } else if (player.getMapKind() == Player::kMap2D) {
        player.getMap2D().drawView(g);
    }
    // The weather over the view only; the frame's own pass then leaves it alone.
    drawEffectAreasOnce(g, Rect(getAbsoluteX() + mx, getAbsoluteY() + my, width - 2 * mx, height - 2 * my));
}

MapScene::MapScene() : player(Player::getInstance()), script(std::make_unique<Script>()) {}

MapScene::~MapScene() {
    // The table may outlive this scene, so it has to forget the pane's area before the pane is
    // deleted.
    if (statusWindow) statusWindow->setFrameArea(Rect());
    // The script is stopped and destroyed before the windows it may be using.
    if (script) script->stop();
    script.reset();
    container.deleteComponent(mapPane);
    container.deleteComponent(messageWindow);
    // A table that stands in another window belongs to that window and is not deleted here.
    if (statusWindow && statusWindow->getParent() == &container) container.deleteComponent(statusWindow);
    // The floor's ambience (a cave's drip) stays below: the next scene starts without it.
    gameAudio().stopBGS();
}

// The view lifts a picture ahead clear of the party table while the table stands over it.
static void coverView(Player& player, const MapPane* pane, const PartyStatusWindow& table) {
    int cover = 0;
    if (pane && table.isVisible() && table.getParent() && player.getMapKind() == Player::kMaze) {
        const int viewBottom = pane->getY() + pane->getHeight() - layoutMetrics().marginBottom;
        // With the view's lower edge at 456 and the table's top at 360, 96 pixels are covered. A
        // table wholly below the view gives a negative number, which becomes 0.
        cover = std::max(0, viewBottom - table.getY());
    }
    player.setViewCover(cover);
}

void MapScene::setStatusVisible(bool flag) {
    if (!statusWindow) return;
    // The camp or a fight that borrowed the table left it without a parent when it was deleted.
    if (flag && !statusWindow->getParent()) container.addComponent(statusWindow, kPartyStatusWindowId);
    statusWindow->setVisible(flag);
    coverView(player, mapPane, *statusWindow);
}

// Ties the table to the map pane's rectangle on a maze floor and releases it on a 2D map. It runs
// every frame because the kind of map can change while the scene goes on.
void MapScene::frameStatusWindow() {
    if (!statusWindow || !mapPane) return;
    const bool framed = player.getMapKind() == Player::kMaze;
    statusWindow->setFrameArea(framed ? Rect(mapPane->getX(), mapPane->getY(), mapPane->getWidth(), mapPane->getHeight())
                                      : Rect());
    coverView(player, mapPane, *statusWindow);
}

void MapScene::followShowStatus() {
    if (!statusWindow) return;
    setStatusVisible(showStatus);
    // A window that borrowed the status window and focused it (a chest asking who acts) updates
    // it as its own child: updating it here too would read that frame's key press a second time.
    GameWindow* owner = statusWindow->getParent();
    if (owner && owner != &container && owner->getFocusedComponent() == statusWindow) return;
    statusWindow->update();
}

bool MapScene::scriptWaiting() const { return hasScript && script->isWaiting(); }

// Whether nothing on the screen can change without input. Each source of movement rules it out:
// another mode, a 2D map, a running or waiting script, an open message that has the focus, or a
// party that can no longer act.
bool MapScene::isStill() {
    if (typeid(*this) != typeid(MapScene) || mode != kExploring || player.getMapKind() != Player::kMaze) return false;
    if (!ScriptThreadList::getInstance().isEmpty() || scriptWaiting()) return false;
    return !(messageWindow && messageWindow->isVisible() && messageWindow->isFocused()) && player.canPartyAct();
}

// Another script may start when no script thread is alive and the maze script is neither running
// nor waiting. Without a maze script the threads alone decide.
bool MapScene::canRunScript() {
    if (!ScriptThreadList::getInstance().isEmpty()) return false;
    if (!hasScript) return true;
    return !script->isRunning() && !script->isWaiting();
}

// Returns false when there is no program, which lets callers such as openCamp fall back to
// built-in behaviour. withArgument is separate from the text because an empty room name is still
// passed as an argument.
bool MapScene::callScript(std::u16string_view function, std::u16string_view argument, bool withArgument) {
    if (!hasScript) return false;
    std::vector<OperandData> arguments;
    if (withArgument) arguments.emplace_back(argument);
    return script->callFunction(function, arguments, true);
}

// The order matters: the windows come first, then a party that can act, then the script, and last
// the party's place on the floor, which the script may set itself.
void MapScene::enter() {
    const LayoutMetrics& metrics = layoutMetrics();
    const int line = metrics.fontSize;
    auto* pane = new MapPane(player);
    // One line of text is left free on each side. A 640 by 480 screen with font size 16 gives a
    // pane of 608 by 448 at (16, 16).
    const int paneWidth = metrics.screenWidth - 2 * line;
    const int paneHeight = metrics.screenHeight - 2 * line;
    pane->setBounds((metrics.screenWidth - paneWidth) / 2, (metrics.screenHeight - paneHeight) / 2, paneWidth, paneHeight);
    pane->setStyle(kStyleFramed);
    player.setViewSize(paneWidth - 2 * metrics.marginLeft, paneHeight - metrics.marginTop - metrics.marginBottom);
    container.addComponent(pane, 1);
    mapPane = pane;
    // The cast gives null if the registered window is of another type, so later uses of
    // statusWindow test it.
    statusWindow = dynamic_cast<PartyStatusWindow*>(container.getComponent(kPartyStatusWindowId));
    frameStatusWindow();
    setStatusVisible(true);
    showStatus = true;
    messageWindow = new MessageWindow();
    messageWindow->setVisible(false);
    container.addComponent(messageWindow, 1014);

    party = statusWindow ? statusWindow->getParty() : getActiveParty();
    // Without a usable party the first one in the list is made active and put into the table, so
    // that the scene, the table and the player share the same party.
    if (!party || party->getMemberCount() == 0) {
        ClearSelection();
        MyrPartyList& parties = MyrPartyList::getInstance();
        party = parties.get(0);
        if (party) party->setActive(true);
        if (statusWindow) statusWindow->setParty(party);
        logGameLine("ERROR",
                    u"Exception: Attempting to enter a dungeon without forming a party so selected  alternative one.");
    }
    player.bindParty(party);
    mode = kExploring;
    // Checked before the script is compiled, so no floor script runs for a party that is already
    // beaten.
    if (!player.canPartyAct()) {
        setStatusVisible(false);
        goToGameOverOrTown();
        return;
    }
    // The stored place is copied and then cleared, so it serves one entry. A later entry without a
    // newly stored place runs onEnterMaze instead.
    const std::u16string location = party ? party->getLocation() : std::u16string();
    if (party && !location.empty()) party->setLocation(u"");
    hasScript = false;
    try {
        // A script that does not compile is logged, and the scene goes on without it.
        hasScript = script->compileFile(u"Scripts/Maze.txt") && script->hasProgram();
    } catch (const std::exception& error) {
        logGameLine("ERROR", toWide(error.what()));
    }
    if (hasScript) {
        script->start();
        script->waitForSuspension();
        // If the script's main part stops to wait, entry ends here and update resumes it in the
        // following frames.
        if (script->isWaiting()) return;
    }
    if (location.empty()) {
        if (party) party->reset();
        callScript(u"onEnterMaze");
        return;
    }
    // A party with a stored place and nothing pending resumes its adventure: it is placed by the
    // script's onRestartAdventure, or directly if that cannot be called, and the camp opens.
    if (player.getPending() == Player::kNothing) {
        if (party) party->reset();
        std::vector<OperandData> arguments{OperandData(location), OperandData(int32_t(party->getX())),
                                           OperandData(int32_t(party->getY()))};
        // The floor's music starts silent while the party is placed; the camp's music follows.
        const int volume = gameAudio().getMusicVolume();
        gameAudio().setMusicVolume(0);
        if (!hasScript || !script->callFunction(u"onRestartAdventure", arguments, true)) {
            player.setLocation(location, party->getX(), party->getY(), party->getDirection());
        }
        gameAudio().setMusicVolume(volume);
        openCamp();
        return;
    }
    // With something still pending the party is only put back in its place, without the camp.
    player.setLocation(location, party->getX(), party->getY(), party->getDirection());
}

void MapScene::goToGameOverOrTown() {
    // The result tells whether the party had members: if so the game is over, otherwise the town
    // follows.
    const bool hadMembers = player.wipeOutParty();
    requestScene(hadMembers ? kSceneGameOver : kSceneTown);
}

void MapScene::pumpScript() {
    script->resumeAndWait();
}

// A stage that takes the frame returns at once, so that one key press is not acted on twice by
// different stages.
void MapScene::update() {
    // The 2D map's corner read-out belongs to the debug mode.
    player.getMap2D().setReadoutShown(mode == kDebug);
    frameStatusWindow();
    ScriptThreadList& threads = ScriptThreadList::getInstance();
    if (!threads.isEmpty()) {
        threads.step();
        // When the last thread ends in this step, the table takes back the player's choice of
        // shown or hidden in the same frame.
        if (threads.isEmpty()) followShowStatus();
        return;
    }
    if (scriptWaiting()) {
        pumpScript();
        // During the camp the table stays hidden, even while a script waits.
        if (mode != kCamp) followShowStatus();
        return;
    }
    if (messageWindow && messageWindow->isFocused()) {
        if (messageWindow->nextPage()) return;
    }
    // The focused window moves before the mode's step, so a window that closes now is noticed by
    // campCheck or debugCheck in the same frame.
    if (container.getFocusedComponent()) container.updateFocusedComponent();
    switch (mode) {
    case kExploring: handleInput(); break;
    case kCamp: campCheck(); break;
    case kFoundParty: foundPartyStep(); break;
    case kAutomap: automapCheck(); break;
    case kDebug: debugCheck(); break;
    default: mode = kExploring; break;
    }
}

// One frame of walking. Keys that open something end the frame; otherwise the player moves, and
// what the move led to decides which script or fight follows.
void MapScene::handleInput() {
    if (!player.canPartyAct()) {
        setStatusVisible(false);
        goToGameOverOrTown();
        return;
    }
    GameInputState& input = gameInputState();
    // Slots 2 and 9 are the actions named Y and Start in the settings.
    if (input.isKeyTyped(input.getActionKey(2)) || input.isKeyTyped(input.getActionKey(9))) {
        showStatus = !showStatus;
        setStatusVisible(showStatus);
        // Hidden, the table takes its style's row height again (a fight may have changed it).
        if (!showStatus && statusWindow) statusWindow->onStyleChanged();
        return;
    }
    if (input.isKeyTyped(input.getActionKey(0))) {
        openCamp();
        return;
    }
    if (input.isKeyTyped(input.getActionKey(3))) {
        // Tried in turn until one applies: the events of this spot, a secret door ahead, a party
        // waiting nearby. The frame then goes on to the player's own update.
        if (!player.runEvents(false, 1) && !searchSecretDoor()) openFoundParty();
    }
    // The debug keys work with loose project files and not with a packed game. 0x11 is Ctrl.
    if (!archiveInUse()) {
        if (isKeyStateDown(0x11) && isKeyStateDown('D')) {
            mode = kDebug;
            return;
        }
        if (input.isKeyTyped('M')) {
            mode = kAutomap;
            return;
        }
        if (input.isKeyTyped('L') && player.getMapKind() == Player::kMaze) {
            widenVisibleDistance(player);
            return;
        }
        if (input.isKeyTyped('B')) {
            startEncounterHere();
            return;
        }
    }
    // The parity flips with a step, so comparing it before and after the update shows whether the
    // party moved.
    const uint8_t parity = player.getStepParity();
    player.update();
    const bool stepped = parity != player.getStepParity();
    if (stepped && statusWindow) statusWindow->update();
    if (const std::u16string fallen = player.takeFallenMessages(); !fallen.empty()) showMessage(fallen);
    // The move started an event script. The table is hidden now, and update brings it back when
    // the last thread ends.
    if (!ScriptThreadList::getInstance().isEmpty()) {
        setStatusVisible(false);
        return;
    }
    switch (player.getPending()) {
    case Player::kBumped: callScript(u"onOutch"); break;
    case Player::kInvisibleWall: callScript(u"onCollisionWithInvisibleWall"); break;
    case Player::kShutter: callScript(u"onShutter"); break;
    case Player::kStepEncounter:
    case Player::kRoomEncounter: startEncounterHere(); break;
    default:
        // Secret doors are sensed after a step that led to nothing else, and not while the party
        // stands still.
        if (stepped) senseSecretDoors();
        break;
    }
}

bool MapScene::searchSecretDoor() {
    const int facing = player.getFacing();
    if (!player.isSecretDoorAt(player.getX(), player.getY(), facing)) return false;
    showMessage(StringTable::getInstance().get(u"Found a secret door!"));
    // The same doubled bit is tested by senseSecretDoors, so a door that was found is not sensed
    // again.
    MapHistoryList::getInstance().markCurrent(player.getX(), player.getY(), uint8_t(facing * 2));
    MyrMap& floor = player.getFloor();
    // The wall itself becomes a visible door, and the view is drawn anew to show it.
    floor.setWall(foundDoorKind(floor.getWall(player.getX(), player.getY(), facing)), facing, player.getX(),
                  player.getY());
    player.refreshView();
    return true;
}

void MapScene::openFoundParty() {
    // findPartyNear gives null when nobody waits here, and the mode then stays as it was.
    foundParty = findPartyNear(player.getMapName(), player.getX(), player.getY());
    if (!foundParty) return;
    foundMenu = new MenuWindow();
    for (int slot = 0; slot < foundParty->getMemberCount(); ++slot) {
        const MyrCharacter* member = foundParty->getMember(slot);
        // An empty slot still gets a row, with an empty name, so that row numbers and party slots
        // stay equal. foundPartyStep relies on this.
        foundMenu->addItem(member ? member->getName() : std::u16string(), slot);
    }
    foundMenu->setTitle(StringTable::getInstance().get(u"Found:"));
    foundMenu->fitToItems();
    foundMenu->fitHeight();
    foundMenu->centerOnScreen();
    foundMenu->setVisible(true);
    container.addComponent(foundMenu, kMenuWindowId);
    container.setFocusedComponent(foundMenu);
    reportMenuItems(*foundMenu);
    mode = kFoundParty;
}

// Moves one chosen member per call from the waiting party into the player's, and closes the menu
// on cancel or when no rows are left. A choice made while the own party is full moves nobody.
void MapScene::foundPartyStep() {
    MenuWindow& menu = *foundMenu;
    const bool chosen = menu.cursor.state == 1 && !menu.cursor.cancelled;
    const int row = menu.getFocusedIndex();
    if (chosen && party && party->getMemberCount() < MyrParty::kSlots && row >= 0 &&
        row < foundParty->getMemberCount()) {
        // The rows follow the waiting party's slots, which move up with every member taken.
        const int32_t id = foundParty->getCharacterId(row);
        // The id is read before the removal, because afterwards the slot holds the next member.
        foundParty->removeMemberAt(row);
        if (statusWindow) {
            statusWindow->addCharacter(id);
            statusWindow->update();
        } else {
            party->addMember(id);
        }
        // The row goes together with the slot, which keeps the two lists aligned.
        menu.deleteComponent(menu.getComponents()[size_t(row)]);
        menu.fitHeight();
        // Taking row 3 of rows 0 to 3 leaves three, so the focus moves to min(3, 2) = 2.
        if (menu.getItemCount() > 0) menu.focusItem(std::min(row, menu.getItemCount() - 1));
        if (party->getMemberCount() >= MyrParty::kSlots) menu.cursor.visible = false;
    }
    if (chosen) {
        // The choice is used up here. Left set, it would take another member in the next frame.
        menu.cursor.state = 0;
        menu.cursor.cancelled = false;
    }
    // The pointers are cleared with the menu because it is deleted and the waiting party is no
    // longer of interest.
    if (gameInputState().isButtonBTyped() || menu.cursor.cancelled || menu.getItemCount() == 0) {
        container.deleteComponent(foundMenu);
        foundMenu = nullptr;
        foundParty = nullptr;
        mode = kExploring;
        setStatusVisible(showStatus);
    }
}

// Gives the party a chance to notice a secret door on the sides of its cell. Members roll in turn
// and the first success stops the rolling; the party's light rolls if all of them fail. At most
// one sign is reported per step, and the door itself stays hidden until it is searched for.
void MapScene::senseSecretDoors() {
    if (!party) return;
    const MapHistory* record = MapHistoryList::getInstance().getCurrent();
    for (int direction : kDirectionOrder) {
        if (!player.isSecretDoorAt(player.getX(), player.getY(), direction)) continue;
        // This side's door is already marked in the map history.
        if (record && (record->getCell(player.getX(), player.getY()) & (direction * 2))) continue;
        const std::vector<MyrCharacter*> members = party->getMovableMembers();
        if (members.empty()) return;
        MyrCharacter* sensed = nullptr;
        for (MyrCharacter* member : members) {
            const MyrCharClassData* charClass = MyrCharClassList::getInstance().getById(member->getClassId());
            const int detection = charClass ? charClass->getDetectionLevel() : 0;
            // A class without the skill gets no roll, or the lower limit below would give it 5
            // percent.
            if (detection * 5 == 0) continue;
            // Detection 6 at level 4 on a level 2 maze gives 30 + 3 * 2 = 36 percent. Detection 1
            // at level 1 on level 5 gives 5 - 12 = -7, raised to 5.
            const int chance = std::clamp(detection * 5 + 3 * (member->getLevel() - player.getMazeLevel()), 5, 95);
            if (rules::rollPercent(chance)) {
                sensed = member;
                break;
            }
        }
        if (!sensed) {
            if (const PartyLight* light = party->getLightSource();
                light && rules::rollPercent(light->secretDoorDetection)) {
                // The light noticed the door, so a member picked at random is named in the
                // message.
                sensed = members[randomBelow(uint32_t(members.size()))];
            }
        }
        if (sensed) {
            StringTable& strings = StringTable::getInstance();
            strings.set(u"[name]", sensed->getName());
            showMessage(strings.get(u"[name] detects a sign"));
            return;
        }
    }
}

void MapScene::showMessage(const std::u16string& text) {
    if (!messageWindow) return;
    reportPlayEvent("message", text);
    messageWindow->clear();
    messageWindow->setText(text);
    // Sized to its text as a menu's message is: as wide as the text, at least the screen less
    // eight lines, and as high as its lines (a one-line notice filled a third of the view).
    const LayoutMetrics& metrics = layoutMetrics();
    // On a screen 640 wide with font size 16 the message is at least 512 wide. The width is
    // settled first because the height of the wrapped text depends on it.
    const int width = std::max(messageWindow->getPreferredWidth(), metrics.screenWidth - 8 * metrics.fontSize);
    messageWindow->setBounds(0, 0, width, messageWindow->getContentHeight(width));
    messageWindow->layout();
    messageWindow->centerOnScreen();
    messageWindow->setVisible(true);
    // With the focus on the message, update gives it the following frames until its pages have
    // been read.
    container.setFocusedComponent(messageWindow);
}

void MapScene::startEncounterHere() {
    const int enemy = player.pickEncounterEnemy(player.getX(), player.getY());
    // The table is hidden only if the fight really starts. A null script tells the encounter that
    // the floor has no program.
    if (player.startEncounter(enemy, hasScript ? script.get() : nullptr, player.getCurrentRoomName())) setStatusVisible(false);
}

void MapScene::onDebugEncounter(int enemyId) {
    // The debug window names the enemy itself, and no room name is passed.
    if (player.startEncounter(enemyId, hasScript ? script.get() : nullptr, u"")) setStatusVisible(false);
}

void MapScene::autoSave() {
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    // Bit 0 of the flags turns on automatic saving, which uses slot 0. Without settings or a save
    // manager nothing is saved.
    if (settings && (settings->getAutoSaveFlags() & 1) && getSaveManager()) getSaveManager()->save(0);
}

// Sets the mode first, so campCheck takes over whichever way the camp is run. If the script
// handles onCamp, no window is opened here and campCheck ends the camp once the script is done.
void MapScene::openCamp() {
    mode = kCamp;
    reportPlayEvent("camp");
    setStatusVisible(false);
    if (callScript(u"onCamp", player.getCurrentRoomName(), true)) return;
    autoSave();
    // With no window type registered no camp opens, and the next campCheck goes back to exploring.
    if (findChildOfType(container, kCommandWindowId) || !isWindowTypeRegistered(kCommandWindowId)) return;
    if (GameWindow* camp = container.getComponent(kCommandWindowId)) {
        container.setFocusedComponent(camp);
        gameAudio().playMusic(u"Audio/BGM/camp", 1);
    }
}

// Waits while the camp window is open; once it is closed or was never made, it restores the
// floor's music, saves and returns to exploring.
void MapScene::campCheck() {
    if (GameWindow* camp = findChildOfType(container, kCommandWindowId)) {
        if (!camp->isClosed()) return;
        container.deleteComponent(camp);
        const std::u16string bgm = player.getMapBgm();
        if (!bgm.empty()) gameAudio().playMusic(bgm, 1);
    }
    autoSave();
    mode = kExploring;
    if (statusWindow) statusWindow->update();
    // The events of the party's cell run on leaving the camp. If they start a script, the table
    // stays hidden until the threads have ended.
    if (player.runEvents(false, 0) && !ScriptThreadList::getInstance().isEmpty()) return;
    setStatusVisible(showStatus);
}

// The first call opens the map and gives it the focus; later calls wait until it has lost the
// focus, then delete it.
void MapScene::automapCheck() {
    GameWindow* pane = findChildOfType(container, MapHistoryPane::kChildId);
    if (!pane) {
        pane = new MapHistoryPane(0);
        container.addComponent(pane, MapHistoryPane::kChildId);
        container.setFocusedComponent(pane);
        return;
    }
    if (pane->isFocused()) return;
    container.deleteComponent(pane);
    mode = kExploring;
}

void MapScene::draw(Graphics& g) {
    container.paint(g);
    // The script's pictures are drawn last, over the windows.
    if (hasScript) drawDisplayList(*script, g);
}

// Gives the form in which a floor's path is stored: relative to Project, else to Project2D, else
// to the project folder. With the project at /p, /p/Project/Cave/F1.map becomes Cave/F1.map and
// /p/Maps/A.map becomes Maps/A.map. A file outside the project keeps its full path.
std::u16string storedMapPath(const std::filesystem::path& file, const std::filesystem::path& project) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    const std::filesystem::path root = std::filesystem::weakly_canonical(project, error);
    for (const char* folder : {"Project", "Project2D", ""}) {
        const std::filesystem::path base = *folder ? root / folder : root;
        const std::filesystem::path relative = canonical.lexically_relative(base);
        // A relative path that starts with ".." leaves the base folder, so the next base is tried.
        if (relative.empty() || relative.native().rfind("..", 0) == 0) continue;
        return toWide(relative.generic_string());
    }
    return toWide(canonical.string());
}

// A project where nobody has formed a party yet (a new one has no save) still starts its test
// play on the edited floor: the characters in no party, up to six in roster order, form one,
// which stands at its own start cell. Null when no character is free.
static MyrParty* formTestPlayParty() {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    MyrParty* party = nullptr;
    for (int i = 0; i < characters.size(); ++i) {
        const MyrCharacter* character = characters.get(i);
        // An index of 0 or more means that the character already belongs to a party.
        if (!character || character->getPartyIndex() >= 0) continue;
        // A party is looked for only once a free character turns up, so none is set up in vain.
        if (!party) party = findOrCreateEmptyParty();
        if (!party->addMember(i)) break;
    }
    if (party && party->getMemberCount() == 0) return nullptr;
    if (party) logGameLine("INFO", u"test play party formed of " + toWide(std::to_string(party->getMemberCount())));
    return party;
}

// The first cell, row by row from (0, 0), inside a closed room of the floor at `path`: a cell
// from which walking through open sides (no wall, door or any other side kind) never leaves the
// grid. Cells open to the edge lie outside the floor's rooms, in the dark; (0, 0) when the file
// does not read or the floor has no room. The file is found where the floor reader finds it, and
// one larger than any floor is refused unread, with a warning naming it.
static std::pair<int, int> firstCellInARoom(const std::u16string& path) {
    std::filesystem::path file(toMultiByte(path));
    if (file.extension() != ".map") file.replace_extension(".map");
    const std::optional<std::filesystem::path> found = findStoredMapFile(toWide(file.string()));
    if (!found) return {0, 0};
    platform::ReadFailure failure;
    const std::optional<std::string> bytes = platform::readRegularFile(*found, &failure, MyrMap::kMaxFileBytes);
    if (!bytes) {
        if (failure.code == EFBIG) platform::warn(failure.message);
        return {0, 0};
    }
    if (bytes->size() < 4) return {0, 0};
    auto floor = std::make_unique<MyrMap>();
    floor->readCells(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), file.string());
    const int width = floor->getWidth();
    const int height = floor->getHeight();
    // The three arrays share one order, north, east, south, west, so (side + 2) % 4 is the
    // opposite side: 1 (east) gives 3 (west).
    const int dx[] = {0, 1, 0, -1};
    const int dy[] = {-1, 0, 1, 0};
    const int sides[] = {Direction::North, Direction::East, Direction::South, Direction::West};
    std::vector<char> outside(size_t(width * height), 0);
    std::vector<std::pair<int, int>> pending;
    // A cell is queued only when it is first marked, so the fill visits it once and must end.
    const auto markOutside = [&](int x, int y) {
        char& mark = outside[size_t(y * width + x)];
        if (!mark) mark = 1, pending.emplace_back(x, y);
    };
    // The fill starts from the cells at the edge whose outward side is open.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int side = 0; side < 4; ++side) {
                const int nx = x + dx[side], ny = y + dy[side];
                if ((nx < 0 || ny < 0 || nx >= width || ny >= height) && floor->getWall(x, y, sides[side]) == WallNone)
                    markOutside(x, y);
            }
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int side = 0; side < 4; ++side) {
            const int nx = x + dx[side], ny = y + dy[side];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            // Both cells hold a side of their shared edge, and a wall on either one blocks the
            // way.
            if (floor->getWall(x, y, sides[side]) == WallNone && floor->getWall(nx, ny, sides[(side + 2) % 4]) == WallNone)
                markOutside(nx, ny);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!outside[size_t(y * width + x)]) return {x, y};
    return {0, 0};
}

// Puts the party on a given floor for a test play. If the maze already runs, its party moves to
// the new floor at once, keeping position and direction. Otherwise a party is chosen, the floor is
// stored in it and the maze scene is requested.
void placeParty(const std::u16string& path) {
    const std::u16string stored = storedMapPath(std::filesystem::path(toMultiByte(path)), std::filesystem::current_path());
    if (getCurrentSceneId() == kSceneMaze && Player::getInstance().getParty()) {
        MyrParty& party = *Player::getInstance().getParty();
        Player::getInstance().setLocation(stored, party.getX(), party.getY(), party.getDirection());
        return;
    }
    MyrParty* party = getActiveParty();
    // Without an active party the first one that has members is used, and a new one is formed only
    // after that.
    if (!party) {
        MyrPartyList& parties = MyrPartyList::getInstance();
        for (int i = 0; i < parties.size() && !party; ++i)
            if (parties.get(i)->getMemberCount() > 0) party = parties.get(i);
    }
    if (!party && (party = formTestPlayParty())) {
        const auto [x, y] = firstCellInARoom(path);
        party->setPosition(x, y);
    }
    if (!party) {
        logGameLine("WARN", u"map path ignored: no party");
        ::showMessage(StringTable::getNarrow("The test play needs a party, but no character is free to form one: add "
                                             "characters on the Chars page of the Database."));
        return;
    }
    MyrPartyList& parties = MyrPartyList::getInstance();
    // The other parties are switched off, so that the active party is the one just prepared.
    for (int i = 0; i < parties.size(); ++i)
        if (parties.get(i) != party && parties.get(i)->isActive()) parties.get(i)->setActive(false);
    party->setActive(true);
    // A stored place makes MapScene::enter resume there instead of running onEnterMaze.
    party->setLocation(stored);
    requestScene(kSceneMaze);
}

// Has to run before the maze scene is requested, because it registers the scene's builder as well
// as the hook that leads to placeParty.
void installMapScene() {
    registerSceneBuilder(kSceneMaze, [] { return std::make_unique<MapScene>(); });
    Delveran::setMapPlacementHook(placeParty);
}

// Opens the debug window on the first call, waits while it is open, and deletes it and returns to
// exploring once it is closed.
void MapScene::debugCheck() {
    GameWindow* debug = findChildOfType(container, DebugWindow::kTypeId);
    if (!debug) {
        debug = new DebugWindow(this);
        container.addComponent(debug, DebugWindow::kTypeId);
        container.setFocusedComponent(debug);
        return;
    }
    if (!debug->isClosed()) {
        // A facility the window's script opened leaves the focus with nobody when it closes.
        if (!debug->isFocused()) container.setFocusedComponent(debug);
        return;
    }
    container.deleteComponent(debug);
    mode = kExploring;
}

}  // namespace game::app
