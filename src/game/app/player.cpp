/*
 * Moves the party through the loaded map and decides what each move sets off: map events, room
 * encounters, counted encounters and map changes. The map is held in floor or in map2D, and
 * mapKind says which one is valid. On a maze, update() turns a key into turn() or moveAttempt();
 * the latter goes through step(), then checkArrival(), then afterMove(). The result of a frame is
 * left in pending, which the next update() consumes, so callers have to read it in between. On a
 * 2D map the character object does the walking and update() only copies its cell.
 */
#include "game/app/player.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/map_history.h"
#include "database/state_database.h"
#include "foundation/exception.h"
#include "foundation/game_resource_file.h"
#include "foundation/language_setting.h"
#include "foundation/path_utilities.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/delveran.h"
#include "game/windows/game_audio.h"
#include "game/windows/input_state.h"
#include "game/windows/play_events.h"
#include "map/event_conditions.h"
#include "map/game_event.h"
#include "map/map2d.h"
#include "map/map_hierarchy.h"
#include "map/myr_map.h"
#include "map/player_character.h"
#include "media/effect.h"
#include "media/image_manager.h"
#include "media/script_threads.h"
#include "script/interpreter.h"
#include "script/string_literal.h"

namespace game::app {

namespace {

// The message of a member who fell outside a fight: its strongest state's message as the
// battle shows it ("[target] is killed!" without one), with the member as "[target]".
std::u16string fallMessage(const MyrCharacter& member) {
    // Placeholders are filled in the shared string table first and replaced by expand() at the
    // end, so both "[target]" and "[state]" must be set before that call.
    StringTable& strings = StringTable::getInstance();
    strings.set(u"[target]", member.getName());
    const StateDatabase& states = StateDatabase::getInstance();
    std::u16string text = strings.get(u"[target] is killed!");
    if (const StateModel* state = states.get(states.getDominantState(member.getStates()))) {
        strings.set(u"[state]", state->getLocalizedName());
        // A state may carry its own message text; when that is empty the generic "[target] is
        // [state]!" is used, which needs the "[state]" value set just above.
        const std::u16string own = state->getMessage(0, !LanguageSetting::getInstance().isSecondLanguage());
        text = own.empty() ? strings.get(u"[target] is [state]!") : strings.getAuthorText(own);
    }
    strings.expand(text);
    return text;
}

// The line break goes in only between lines, so a single message has no leading or trailing break.
void appendLine(std::u16string& lines, const std::u16string& line) {
    if (!lines.empty()) lines += u'\n';
    lines += line;
}

// Directions are single bits: 1 north, 2 east, 4 south, 8 west. Turning is therefore a shift by
// one bit, and a set of directions fits in one byte, as restoreFoundSecretDoors() uses.
constexpr int kDirections[] = {1, 8, 4, 2};

// A roll below n that records its 1-based value as the last dice roll.
uint32_t roll(uint32_t n) {
    // The value returned starts at 0 while the recorded dice roll starts at 1: roll(6) giving 5 is
    // recorded as 6.
    const uint32_t value = randomBelow(n);
    setLastDiceRoll(static_cast<int32_t>(value + 1));
    return value;
}

// Events of priority 1 are handled by touch in moveAttempt(), like those with a hitbox;
// runEvents() leaves both out for trigger 0, so they do not run a second time on arrival.
bool atPartyLevel(const GameEvent& event) { return event.getEffectivePriority() == 1; }

// One-way doors count as doors only when approached in a matching direction: a NE door for north
// (1) or east (2), a SW door for south (4) or west (8). From the other side the kind is not a
// door, so a blocking one just bumps.
bool isDoorKind(int kind, int direction) {
    const bool northEast = direction == 1 || direction == 2;
    switch (kind) {
    case WallDoor:
    case WallHalfDoor: return true;
    case WallNEDoor:
    case WallHalfNEDoor: return northEast;
    case WallSWDoor:
    case WallHalfSWDoor: return !northEast;
    default: return false;
    }
}

// Gives the ordinary door that stands in for a found secret door, keeping its one-way side; a kind
// that is not a secret door comes back unchanged.
int playerDoorKind(int secretKind) {
    switch (secretKind) {
    case WallSecretDoor: return WallDoor;
    case WallSWSecretDoor: return WallSWDoor;
    case WallNESecretDoor: return WallNEDoor;
    default: return secretKind;
    }
}

// The pass-through-walls key W works only while the resource file has no entries; update(),
// collectFacingEvents() and touchTargetEvents() apply the same test so that movement and event
// reach agree.
bool playerArchiveInUse() { return !GameResourceFile::getInstance().getEntries().empty(); }

}  // namespace

std::u16string directionLetter(int direction) {
    switch (direction) {
    case 1: return u"N";
    case 2: return u"E";
    case 4: return u"S";
    case 8: return u"W";
    default: return toWide(std::to_string(direction));
    }
}

// Halving walks the bits west, south, east, north (8, 4, 2, 1), and only north has to wrap, to 8.
// The result is meaningful only for 1, 2, 4 or 8.
int turnedLeft(int direction) { return direction == 1 ? 8 : direction / 2; }
int turnedRight(int direction) { return direction == 8 ? 1 : direction * 2; }
// Anything but a single direction gives 0, the same value that events use for having no facing.
int opposite(int direction) {
    switch (direction) {
    case 1: return 4;
    case 2: return 8;
    case 4: return 1;
    case 8: return 2;
    default: return 0;
    }
}

Player& Player::getInstance() {
    static Player player;
    return player;
}

Player::Player()
    : floor(std::make_unique<MyrMap>()), map2D(std::make_unique<Map2D>()),
      character(std::make_unique<PlayerCharacter>()) {}

// The party is not owned here and may live on, so it must stop pointing at this listener.
Player::~Player() {
    if (party) party->setDestructionListener(nullptr);
}

// Detaching the party comes first so that it no longer reports to this object. Neither floor nor
// map2D is unloaded; kNoMap is what makes the map queries ignore them.
void Player::reset() {
    bindParty(nullptr);
    x = y = previousX = previousY = 10;
    stepCount = stepsToEncounter = 0;
    facing = 1;
    stepParity = 0;
    mapName.clear();
    pending = kNothing;
    mapKind = kNoMap;
}

// Binding the same party again only rereads its position and direction. Binding another moves the
// destruction listener over, so that a destroyed party never leaves a stale pointer; binding null
// keeps the last coordinates.
void Player::bindParty(MyrParty* newParty) {
    if (party == newParty) {
        if (party) {
            x = party->getX();
            y = party->getY();
            facing = party->getDirection();
        }
        return;
    }
    if (party) party->setDestructionListener(nullptr);
    const bool changed = party != nullptr || newParty != nullptr;
    party = newParty;
    if (!party) return;
    party->setDestructionListener(this);
    x = party->getX();
    y = party->getY();
    facing = party->getDirection();
    // -1 marks that there is no earlier cell, so stepBack() does nothing until a step has been
    // taken.
    if (changed) previousX = previousY = -1;
}

// The comparison matters: a notice from a party other than the bound one must not clear the
// current pointer.
void Player::onPartyDestroyed(MyrParty* destroyed) {
    if (party == destroyed) party = nullptr;
}

void Player::reportPosition() const {
    if (!hasPlayEventSink()) return;
    // The payload is map name, column, row and direction letter separated by spaces, for example
    // "cave 3 7 N" for a map named cave.
    const std::u16string payload = mapName + u" " + toWide(std::to_string(x)) + u" " + toWide(std::to_string(y)) +
                                   u" " + directionLetter(facing);
    reportPlayEvent("position", payload);
}

// Map queries ------------------------------------------------------------------------------

namespace {

struct MapSize {
    int columns = 0;
    int rows = 0;
};

}  // namespace

// Without a map both sizes are 0, which neighbour() takes as no wrapping and teleportRandomly() as
// nothing to do.
static MapSize sizeOf(const Player& player, MyrMap& floor, Map2D& map2D) {
    if (player.getMapKind() == Player::kMaze) return {floor.getWidth(), floor.getHeight()};
    if (player.getMapKind() == Player::kMap2D) return {map2D.getColumnCount(), map2D.getRowCount()};
    return {};
}

// Maps wrap around at their edges: on 20 columns, going west from column 0 gives -1 and then 19,
// and going east from 19 gives 20 and then 0. On a single column the cell stays the same, which
// step() recognises as no move.
static void neighbour(const MapSize& size, int& cellX, int& cellY, int direction) {
    switch (direction) {
    case 1: --cellY; break;
    case 2: ++cellX; break;
    case 4: ++cellY; break;
    case 8: --cellX; break;
    default: break;
    }
    if (size.columns > 0) {
        if (cellX < 0) cellX = size.columns - 1;
        if (cellX >= size.columns) cellX = 0;
    }
    if (size.rows > 0) {
        if (cellY < 0) cellY = size.rows - 1;
        if (cellY >= size.rows) cellY = 0;
    }
}

bool Player::isSecretDoorAt(int cellX, int cellY, int direction) const {
    return mapKind == kMaze && floor->isSecretDoor(direction, cellX, cellY);
}

int Player::wallBetween(int direction) const { return mapKind == kMaze ? floor->getWall(x, y, direction) : 0; }

// An invisible wall separates whatever isBlocking() would say of it, so it is tested by kind. The
// direction is seen from the given cell, and 2D maps never separate cells here.
bool Player::wallSeparates(int cellX, int cellY, int direction, bool wallPass) const {
    if (mapKind != kMaze || wallPass) return false;
    const int kind = floor->getWall(cellX, cellY, direction);
    return kind == WallInvisible || floor->isBlocking(direction, kind) != 0;
}

int Player::getMazeLevel() const {
    if (mapKind != kMaze) return 0;
    if (floor->getLevel() != 0) return floor->getLevel();
    // A floor of level 0 counts by its place among the maps of its hierarchy folder (from 1).
    std::u16string name = mapName;
    // The folder list is compared without the ".map" ending, so a name such as "tower/b2.map" is
    // looked up as "tower/b2".
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, u".map") == 0) name.resize(name.size() - 4);
    const std::vector<std::u16string> maps = getFolderMaps(name);
    // The search starts at index 1, so the entry at 0 is not matched and a result of 0 means that
    // no level was found.
    for (size_t i = 1; i < maps.size(); ++i)
        if (maps[i] == name) return static_cast<int>(i);
    return 0;
}

std::u16string Player::getMapBgm() const {
    if (mapKind == kMap2D) return map2D->getBgm();
    if (mapKind == kMaze) {
        std::u16string bgm = floor->getBgm();
        // The path may be stored with backslashes; callers get forward slashes, both for playing
        // the music and for the script text built in startEncounter().
        std::replace(bgm.begin(), bgm.end(), u'\\', u'/');
        return bgm;
    }
    return {};
}

std::u16string Player::getCurrentRoomName() {
    AreaManager* areas = mapKind == kMaze ? &floor->getAreaManager() : mapKind == kMap2D ? &map2D->getAreaManager() : nullptr;
    if (!areas) return {};
    const AreaModel* area = areas->getArea(areas->getCurrentIndex());
    return area ? area->getName() : std::u16string();
}

std::u16string Player::getCurrentMapName() const {
    if (mapKind == kMaze) return floor->getName(0);
    if (mapKind == kMap2D) return map2D->getName(0);
    return {};
}

// Party ------------------------------------------------------------------------------------

bool Player::canPartyAct() const {
    // One member able to act is enough. No party, or one with no such member, gives false.
    if (!party) return false;
    const int count = party->getMemberCount();
    for (int i = 0; i < count; ++i) {
        const MyrCharacter* member = party->getMember(i);
        if (!member) {
            // A dangling member id is reported and skipped, so it cannot make the whole party
            // count as unable to act (and be wiped out).
            logGameLine("ERROR", u"NullPointerException: Couldn't get character index:" + toWide(std::to_string(i)) +
                                     u"/" + toWide(std::to_string(count)));
            continue;
        }
        if (member->canAct()) return true;
    }
    return false;
}

// Deals the largest int as damage to each living member, so that hit points cannot absorb it. The
// party made inactive is the one getActiveParty() returns, not necessarily the bound one. The
// result says whether there were members at all, not whether anyone was still alive.
bool Player::wipeOutParty() {
    if (!party) return false;
    const int count = party->getMemberCount();
    for (int i = 0; i < count; ++i) {
        MyrCharacter* member = party->getMember(i);
        if (member && member->isAlive()) member->damage(0x7FFFFFFF);
    }
    if (MyrParty* active = getActiveParty()) active->setActive(false);
    return count > 0;
}

// Movement ---------------------------------------------------------------------------------

void Player::update() {
    if (mapKind == kMap2D) {
        // The character object is the source of the position here, so the fields are overwritten
        // each frame. The previous cell is set to the same one, which leaves stepBack() with
        // nowhere to go on a 2D map.
        pending = kNothing;
        map2D->update();
        x = previousX = character->getColumn();
        y = previousY = character->getRow();
        if (party) party->setPosition(x, y);
        if (character->isStepFinished()) checkArrival();
        return;
    }
    if (mapKind != kMaze || !party || party->getMemberCount() == 0) return;
    // After passing a shutter, moveAttempt() leaves the arrival for this next update, and
    // afterMove() could not count the step because pending was set. Both are made up for here, and
    // if neither stops the frame, keys are read as usual.
    if (pending == kShutter) {
        pending = kNothing;
        if (checkArrival()) return;
        countStep();
        if (pending == kStepEncounter) return;
    } else {
        // pending is cleared before acting on it, because checkArrival() and runEvents() may set
        // it again for the next frame.
        const int taken = pending;
        pending = kNothing;
        if (taken == kWarpArrival) {
            checkArrival();
            return;
        }
        // After a random teleport only the events of the new cell run. checkArrival() is not used,
        // so landing in a room starts no room encounter.
        if (taken == kTeleported) {
            runEvents(false, 0);
            return;
        }
    }
    GameInputState& input = gameInputState();
    const bool shift = isKeyStateDown(ScriptInputState::kVkShift);
    const bool actionKey = input.isKeyTyped(input.getActionKey(ScriptInputState::kActionA)) ||
                           input.isKeyTyped(ScriptInputState::kVkReturn);
    const bool wallPass = !playerArchiveInUse() && isKeyStateDown('W');
    const bool l1 = input.isKeyTyped(input.getActionKey(ScriptInputState::kActionL1)) ||
                    (shift && input.isKeyTyped(ScriptInputState::kVkLeft));
    const bool r1 = input.isKeyTyped(input.getActionKey(ScriptInputState::kActionR1)) ||
                    (shift && input.isKeyTyped(ScriptInputState::kVkRight));
    // The sidestep tests come before the plain arrows: Shift with Left also counts as Left typed,
    // and would turn the party if the order were reversed.
    if (l1) {
        moveAttempt(turnedLeft(facing), actionKey, wallPass);
    } else if (r1) {
        moveAttempt(turnedRight(facing), actionKey, wallPass);
    } else if (input.isKeyTyped(ScriptInputState::kVkLeft)) {
        turn(turnedLeft(facing));
    } else if (input.isKeyTyped(ScriptInputState::kVkRight)) {
        turn(turnedRight(facing));
    } else if (input.isKeyTyped(ScriptInputState::kVkDown)) {
        if (shift) moveAttempt(opposite(facing), actionKey, wallPass);
        else turn(opposite(facing));
    } else if (input.isKeyTyped(ScriptInputState::kVkUp)) {
        moveAttempt(facing, actionKey, wallPass);
    } else if (actionKey) {
        // The action key first offers itself to the events in front with trigger 2, and every one
        // of them gets its turn. Only if none ran does it become a move forward, which is how it
        // opens a door.
        std::vector<GameEvent*> events;
        collectFacingEvents(x, y, facing, events);
        bool ran = false;
        for (GameEvent* event : events)
            if (event->getTrigger() == 2 && event->run()) ran = true;
        if (ran) return;
        moveAttempt(facing, actionKey, wallPass);
    }
}

// Turning on the spot runs only events that have a facing, so those without one do not repeat at
// every turn. It goes through afterMove() and therefore counts towards the next encounter like a
// step.
void Player::turn(int newFacing) {
    facing = newFacing;
    stepParity ^= 1;
    runEvents(true, 0);
    afterMove();
}

// The checks run in a fixed order: events on the own cell facing the move, events on the target
// cell, then the wall. Each may end the move before the party leaves its cell, and direction may
// differ from facing for sidesteps and walking backwards.
void Player::moveAttempt(int direction, bool actionKey, bool wallPass) {
    EventManager& events = mapKind == kMaze ? floor->getEventManager() : map2D->getEventManager();
    // Events of the own cell that face the move.
    std::vector<GameEvent*> here;
    events.getEventsAt(x, y, here);
    bool blocked = false;
    bool ran = false;
    for (GameEvent* event : here) {
        const int eventFacing = event->getFacing();
        if (eventFacing != direction) continue;
        if (!event->hasHitbox() && !atPartyLevel(*event)) continue;
        if (event->hasHitbox()) blocked = true;
        if (event->getTrigger() == 0 && event->run()) {
            ran = true;
            // An event that blocks and has run ends the move without a bump; pending stays
            // whatever the run left in it.
            if (event->hasHitbox()) return;
        }
    }
    if (blocked) {
        if (!ran) pending = kBumped;
        return;
    }
    bool eventRan = false;
    // A blocked target cell gives a bump only when no event ran, so an event's own effect is not
    // followed by a bump as well.
    if (touchTargetEvents(x, y, direction, actionKey, eventRan)) {
        if (!eventRan) pending = kBumped;
        return;
    }
    // An event without a hitbox does not block, but if its run has left something pending, such as
    // a teleport, the step must not be taken on top of it.
    if (eventRan && pending != kNothing) return;
    int kind = 0;
    bool door = false;
    if (mapKind == kMaze && !wallPass) {
        kind = floor->getWall(x, y, direction);
        if (kind == WallInvisible || floor->isBlocking(direction, kind) != 0) {
            // A blocking door is passed only when the action key was typed in this frame; walking
            // into it just bumps. An invisible wall is reported apart from a normal bump.
            if (kind != WallInvisible && isDoorKind(kind, direction)) {
                if (!actionKey) {
                    pending = kBumped;
                    return;
                }
                door = true;
            } else {
                pending = kind == WallInvisible ? kInvisibleWall : kBumped;
                return;
            }
        }
    }
    const bool shutter = kind == WallSWShutter || kind == WallNEShutter;
    // step() moves along facing, so the move direction is put there for the call and the real
    // facing restored afterwards. Without this a sidestep would also turn the view.
    const int kept = facing;
    facing = direction;
    step(true);
    facing = kept;
    if (door && mapKind == kMaze && !floor->getDoorSe().empty()) {
        gameAudio().playSound(u"Audio/SE/" + getFileTitleWide(floor->getDoorSe(), false), false);
    }
    // With a shutter the arrival waits for the next update(). Otherwise it is handled before
    // afterMove(), which then skips the encounter count if the arrival started a script or left
    // something pending.
    if (shutter) pending = kShutter;
    else checkArrival();
    afterMove();
}

// The direction is written to the party here, after the move, because moveAttempt() changes facing
// for a moment during step().
void Player::afterMove() {
    if (party) party->setDirection(facing);
    MapHistoryList::getInstance().markCurrent(x, y, 1);
    refreshView();
    reportPosition();
    if (ScriptThreadList::getInstance().isEmpty() && pending == kNothing) countStep();
}

// Handing the messages over also empties the store, so each fall is given out once.
std::u16string Player::takeFallenMessages() { return std::exchange(fallenMessages, std::u16string()); }

void Player::countStep() {
    if (mapKind != kMaze || floor->getEncounterSteps() <= 0) return;
    // The counter is compared before it is raised: with stepsToEncounter at 3, three calls pass
    // with counts 0, 1 and 2, and the fourth sets off the encounter. A new distance is rolled at
    // once for the next one.
    if (stepCount++ >= stepsToEncounter) {
        pending = kStepEncounter;
        stepsToEncounter = getEncounterSteps();
        stepCount = 0;
    }
}

// Moves one cell along facing with no test for walls or events; callers must have decided that the
// move is allowed. A move that ends on the same cell returns early, so it costs no light and
// recovers no states.
void Player::step(bool withFootstep) {
    previousX = x;
    previousY = y;
    const MapSize size = sizeOf(*this, *floor, *map2D);
    neighbour(size, x, y, facing);
    if (x == previousX && y == previousY) return;
    if (withFootstep) {
        if (mapKind == kMaze) {
            if (!floor->getFootstep().empty())
                gameAudio().playSound(u"Audio/SE/" + getFileTitleWide(floor->getFootstep(), false), false);
        }
    }
    if (party) {
        // Darkness is read for the cell just entered, before the light burns down below, because
        // it decides how much is used.
        if (mapKind == kMaze) dark = floor->isDarkAt(x, y);
        party->setPosition(x, y);
        int count = party->getMemberCount();
        for (int i = 0; i < count; ++i)
            if (MyrCharacter* member = party->getMember(i)) {
                // Whether the member lived is noted before recoverStates(), so that only a fall
                // caused by this step is reported and not one from earlier.
                const bool alive = member->isAlive();
                member->recoverStates(2);
                if (alive && !member->isAlive()) appendLine(fallenMessages, fallMessage(*member));
            }
        if (const PartyLight* light = party->getLightSource(); light && light->active) {
            // The party's light is read as const, so a changed copy replaces it.
            auto updated = std::make_unique<PartyLight>(*light);
            if (updated->strength > 0) {
                // A dark cell costs decreaseInDarkness; elsewhere a strength up to 254 loses 1 and
                // a higher one loses nothing. The result stops at 0 and the light is then removed:
                // strength 3 with a decrease of 5 gives -2, then 0, and the light goes out.
                if (dark) updated->strength -= updated->decreaseInDarkness;
                else if (updated->strength <= 254) updated->strength -= 1;
                updated->strength = std::max(updated->strength, 0);
            }
            if (updated->strength < 1) party->setLightSource(nullptr);
            else party->setLightSource(std::move(updated));
        }
    }
    stepParity ^= 1;
    MapHistoryList::getInstance().markCurrent(x, y, 1);
}

// Gathers events within reach in a fixed order: the floor event of the cell, the cell's own events
// that face the direction or none, then those of the neighbouring cell. It appends to out without
// clearing it.
bool Player::collectFacingEvents(int cellX, int cellY, int direction, std::vector<GameEvent*>& out) {
    if (mapKind == kNoMap) return false;
    const bool maze = mapKind == kMaze;
    EventManager& events = maze ? floor->getEventManager() : map2D->getEventManager();
    if (maze) {
        if (GameEvent* cellEvent = floor->getCellFloorEvent(cellX, cellY)) out.push_back(cellEvent);
    }
    std::vector<GameEvent*> here;
    events.getEventsAt(cellX, cellY, here);
    for (GameEvent* event : here) {
        const int eventFacing = event->getFacing();
        if (eventFacing == 0 || eventFacing == direction) out.push_back(event);
    }
    int nx = cellX;
    int ny = cellY;
    neighbour(sizeOf(*this, *floor, *map2D), nx, ny, direction);
    const bool separated = wallSeparates(cellX, cellY, direction, !playerArchiveInUse() && isKeyStateDown('W'));
    std::vector<GameEvent*> there;
    events.getEventsAt(nx, ny, there);
    for (GameEvent* event : there) {
        const int eventFacing = event->getFacing();
        if (eventFacing != 0 && eventFacing != opposite(direction)) continue;
        const bool hasDirection = eventFacing != 0;
        const bool levelOne = atPartyLevel(*event);
        // A neighbour's party-level event with a facing is reached even through a wall. Without a
        // facing it needs a maze and no wall between, and so does a hitbox event, which counts
        // here only if it has no facing or is at party level.
        if ((levelOne && (hasDirection || (maze && !separated))) ||
            (maze && !separated && event->hasHitbox() && !hasDirection)) {
            out.push_back(event);
        }
    }
    return !out.empty();
}

// Returns whether the target cell is blocked, and eventRan tells separately whether something
// happened; a cell can be free and still have run an event.
bool Player::touchTargetEvents(int cellX, int cellY, int direction, bool actionKey, bool& eventRan) {
    eventRan = false;
    const bool maze = mapKind == kMaze;
    EventManager& events = maze ? floor->getEventManager() : map2D->getEventManager();
    int nx = cellX;
    int ny = cellY;
    neighbour(sizeOf(*this, *floor, *map2D), nx, ny, direction);
    const bool separated = wallSeparates(cellX, cellY, direction, !playerArchiveInUse() && isKeyStateDown('W'));
    std::vector<GameEvent*> there;
    events.getEventsAt(nx, ny, there);
    bool blocked = false;
    for (GameEvent* event : there) {
        const int eventFacing = event->getFacing();
        if (eventFacing != 0 && eventFacing != opposite(direction)) continue;
        const bool levelOne = atPartyLevel(*event);
        if (!event->hasHitbox() && !levelOne) continue;
        // Blocking is noted before the reach test, so a hitbox behind a wall still stops the move
        // although its event cannot run.
        if (event->hasHitbox()) blocked = true;
        const bool levelFacing = levelOne && eventFacing != 0;
        const bool touchable = maze ? (!separated || levelFacing) : levelFacing;
        if (!touchable) continue;
        const int trigger = event->getTrigger();
        // Trigger 0 runs on touch, trigger 2 only with the action key. The first hitbox event that
        // runs ends the loop, while events without a hitbox let the following ones run too.
        if (trigger == 0 || (trigger == 2 && actionKey)) {
            if (event->run()) {
                eventRan = true;
                if (event->hasHitbox()) return true;
            }
        }
    }
    return blocked;
}

bool Player::runEvents(bool directionalOnly, int trigger) {
    std::vector<GameEvent*> events;
    collectFacingEvents(x, y, facing, events);
    bool ran = false;
    for (GameEvent* event : events) {
        if (directionalOnly && event->getFacing() == 0) continue;
        if (trigger == 0) {
            // Party-level and hitbox events are skipped because moveAttempt() runs them when they
            // are touched.
            if (event->getTrigger() != 0 || atPartyLevel(*event) || event->hasHitbox()) continue;
            // A warp asks the next update() to run checkArrival() at the destination. It is set
            // before run(), so a value that the run itself puts into pending is kept.
            if (event->isWarp()) pending = kWarpArrival;
        } else if (event->getTrigger() != trigger) {
            continue;
        }
        if (event->run()) ran = true;
    }
    return ran;
}

// Events come first, and if one ran, rooms are not looked at. The result is true when an event, a
// room script or a room encounter took over.
bool Player::checkArrival() {
    if (runEvents(false, 0)) return true;
    AreaManager* areas = mapKind == kMaze ? &floor->getAreaManager() : mapKind == kMap2D ? &map2D->getAreaManager() : nullptr;
    if (!areas) return false;
    EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    std::vector<int> candidates;
    std::vector<int64_t> sums;
    int64_t total = 0;
    for (int i = 0; i < areas->getAreaCount(); ++i) {
        const AreaModel* area = areas->getArea(i);
        // Rooms may overlap, so each room over this cell with a known enemy table becomes a
        // candidate, weighted by the sum of its table's priorities.
        if (!area->isRoom() || !area->contains(x, y)) continue;
        const EnemyTableModel* table = tables.getById(area->getEnemyTableID());
        if (!table) continue;
        int64_t sum = 0;
        for (int k = 0; k < table->getEntryCount(); ++k) sum += table->getPriority(k);
        candidates.push_back(i);
        sums.push_back(sum);
        total += sum;
    }
    if (candidates.empty()) return false;
    int chosen = -1;
    // Picks in proportion to weight by rolling again for each candidate. With sums 30 and 70, a
    // roll of 1 to 30 out of 100 takes the first; otherwise the total drops to 70 and any roll
    // takes the second. Rooms of weight 0 are passed over.
    for (size_t c = 0; c < candidates.size() && total > 0; ++c) {
        if (sums[c] == 0) continue;
        const int64_t d = int64_t(roll(uint32_t(std::min<int64_t>(total, 0xFFFFFFFF)))) + 1;
        if (sums[c] >= d) {
            chosen = candidates[c];
            break;
        }
        total -= sums[c];
    }
    // Reached when all weights are 0: the last candidate is taken rather than none.
    if (chosen < 0) chosen = candidates.back();
    // pickEncounterEnemy() and clearRoomEncounter() find the room through this index, so it is set
    // before the encounter is announced.
    areas->setCurrentIndex(chosen);
    AreaModel* room = areas->getArea(chosen);
    if (!room->getDescription().empty()) {
        startScript(room->getDescription());
        // A description script still running takes the frame, so no encounter is set while it
        // shows.
        if (!ScriptThreadList::getInstance().isEmpty()) return true;
    }
    // roll(100) gives 0 to 99, so once in a hundred the room is removed without a fight. Otherwise
    // the step count restarts, so that a counted encounter does not follow right after the room's.
    if (roll(100) == 76) {
        removeMapArea(room);
        pending = kNothing;
    } else {
        stepCount = 0;
        pending = kRoomEncounter;
    }
    return true;
}

bool Player::removeMapArea(const AreaModel* area) {
    AreaManager* areas = mapKind == kMaze ? &floor->getAreaManager() : mapKind == kMap2D ? &map2D->getAreaManager() : nullptr;
    if (!areas || !area) return false;
    // The area is found by its address, so the pointer must come from the current map's manager;
    // one from elsewhere matches nothing and gives false.
    for (int i = 0; i < areas->getAreaCount(); ++i) {
        if (areas->getArea(i) == area) return areas->removeArea(i);
    }
    return false;
}

// Must be called before the next update(), which clears pending; after that the room would stay
// and could start its encounter again.
void Player::clearRoomEncounter() {
    if (pending != kRoomEncounter) return;
    AreaManager* areas = mapKind == kMaze ? &floor->getAreaManager() : mapKind == kMap2D ? &map2D->getAreaManager() : nullptr;
    if (areas) removeMapArea(areas->getCurrentArea());
}

// Adds two rolls so that distances cluster around the map's value: with 10, each roll gives 0 to 9
// and the result runs from 1 to 19, averaging 10. A maze with a value below 1 gives -1, and
// countStep() ignores such a maze.
int Player::getEncounterSteps() {
    int r = 100;
    if (mapKind == kMaze) {
        r = floor->getEncounterSteps();
        if (r < 1) return -1;
    } else {
        logGameLine("ERROR", u"NotImplementedException at getEncounterSteps");
    }
    const uint32_t first = roll(uint32_t(r));
    const uint32_t second = roll(uint32_t(r));
    return int(first + second + 1);
}

int Player::pickEncounterEnemy(int cellX, int cellY) {
    AreaManager* areas = mapKind == kMaze ? &floor->getAreaManager() : mapKind == kMap2D ? &map2D->getAreaManager() : nullptr;
    int tableId = mapKind == kMaze ? floor->getEnemyTableID() : mapKind == kMap2D ? map2D->getEnemyTableID() : -1;
    EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    if (areas) {
        int candidate = -1;
        const AreaModel* current = areas->getArea(areas->getCurrentIndex());
        // The current room wins over the cell, so that a room encounter draws from the room
        // checkArrival() chose even where areas overlap. Otherwise the first area containing the
        // cell decides.
        if (current && current->isRoom()) {
            candidate = current->getEnemyTableID();
        } else {
            for (int i = 0; i < areas->getAreaCount(); ++i) {
                if (areas->getArea(i)->contains(cellX, cellY)) {
                    candidate = areas->getArea(i)->getEnemyTableID();
                    break;
                }
            }
        }
        // The area's table replaces the map's only if it exists, so a bad id in an area falls back
        // to the map.
        if (candidate >= 0 && tables.getById(candidate)) tableId = candidate;
    }
    const EnemyTableModel* table = tables.getById(tableId);
    if (!table) return tableId;
    const int n = table->getEntryCount();
    int64_t sum = 0;
    for (int j = 0; j < n; ++j) sum += table->getPriority(j);
    int remembered = -1;
    // The same weighted draw as for rooms: priorities 1 and 3 give a sum of 4, so a roll of 1
    // takes the first entry; otherwise the sum falls to 3 and the second is certain. With all
    // priorities at 0 nothing is remembered and the result is -1.
    for (int j = 0; j < n && sum >= 1; ++j) {
        const int priority = table->getPriority(j);
        if (priority == 0) continue;
        const int64_t d = int64_t(roll(uint32_t(std::min<int64_t>(sum, 0xFFFFFFFF)))) + 1;
        remembered = j;
        if (d <= priority) break;
        sum -= priority;
    }
    return remembered < 0 ? -1 : table->getEnemyId(remembered);
}

bool Player::startEncounter(int enemyId, Interpreter* vm, const std::u16string& roomName) {
    if (!MyrEnemyList::getInstance().getById(enemyId)) return false;
    reportPlayEvent("encounter", toWide(std::to_string(enemyId)));
    // The map's music is read beforehand so that it can be handed to the script, or restarted
    // after the battle by the fallback script below.
    const std::u16string bgm = getMapBgm();
    if (vm) {
        const OperandData arguments[] = {OperandData(int32_t(enemyId)), OperandData(roomName), OperandData(bgm)};
        // The game's own script may take over the encounter under either function name; the
        // built-in battle script is used only if neither call succeeds.
        if (vm->callFunction(u"onEncounter", arguments, true)) return true;
        if (vm->callFunction(u"onEncount", arguments, true)) return true;
    }
    const std::u16string script = u"playBGM(\"battle\");\nbattle(" + toWide(std::to_string(enemyId)) + u");\nplayBGM(" +
                                  scriptStringLiteral(bgm) + u");\n";
    startScript(script);
    return true;
}

// Location -----------------------------------------------------------------------------------

bool Player::setLocation(const std::u16string& name, int cellX, int cellY, int direction) {
    // Any other value, such as the 0 that teleportRandomly() passes, keeps the present facing.
    if (direction == 1 || direction == 2 || direction == 4 || direction == 8) {
        facing = direction;
        if (party) party->setDirection(direction);
    }
    if (party) party->setPosition(cellX, cellY);
    x = cellX;
    y = cellY;
    MapHistoryList& history = MapHistoryList::getInstance();
    // On the same map nothing is reloaded, so removed rooms, opened secret doors and the encounter
    // count are kept. Without a party this shortcut is not taken and the map loads again.
    if (party && party->getLocation() == name && mapName == name && mapKind != kNoMap) {
        refreshView();
        history.markCurrent(x, y, 1);
        reportPosition();
        return true;
    }
    ImageManager::getInstance().eraseWithPrefix(u"Graphics/Enemies");
    if (!loadMap(name)) return false;
    if (party) party->setLocation(name);
    mapName = name;
    // The former cell belongs to another map, so stepBack() must not return to it.
    previousX = previousY = -1;
    // Has to follow loadMap(), because the distance is rolled from the new floor's value.
    stepsToEncounter = getEncounterSteps();
    stepCount = 0;
    const MapSize size = sizeOf(*this, *floor, *map2D);
    // The history record must be entered before the cell is marked and the doors are restored,
    // since both work on the current record. The view comes last so that it shows those doors.
    history.enter(name, size.columns, size.rows);
    history.markCurrent(x, y, 1);
    restoreFoundSecretDoors();
    refreshView();
    reportPosition();
    return true;
}

void Player::restoreFoundSecretDoors() {
    if (mapKind != kMaze) return;
    const MapHistory* record = MapHistoryList::getInstance().getCurrent();
    if (!record) return;
    for (int row = 0; row < floor->getHeight(); ++row) {
        for (int column = 0; column < floor->getWidth(); ++column) {
            const uint8_t bits = record->getCell(column, row);
            // Found secret doors are kept as the direction times 2: north 2, east 4, south 8, west
            // 16, together 0x1E. Cells with none of these bits are skipped at once.
            if ((bits & 0x1E) == 0) continue;
            for (int direction : kDirections) {
                // The wall is checked again, so a bit on a wall that is no longer a secret door
                // changes nothing.
                if ((bits & (direction * 2)) && floor->isSecretDoor(direction, column, row)) {
                    floor->setWall(playerDoorKind(floor->getWall(column, row, direction)), direction, column, row);
                }
            }
        }
    }
}

bool Player::loadMap(const std::u16string& name) {
    bool loaded = false;
    const std::string path = toMultiByte(name);
    // The 2D format is tried first and reports failure by returning false; the maze loader throws
    // instead, and its error text is shown through a script message.
    if (map2D->load(path)) {
        mapKind = kMap2D;
        // map2D gets a plain pointer, while ownership of the character stays with this object.
        map2D->setPlayer(character.get());
        loaded = true;
    } else {
        mapKind = kMaze;
        try {
            floor->load(path);
            loaded = true;
        } catch (const std::exception& error) {
            startScript(u"msg(" + scriptStringLiteral(toWide(error.what())) + u");");
        }
    }
    if (loaded) refreshEventConditions(mapKind == kMaze ? floor->getEventManager() : map2D->getEventManager());
    const std::u16string bgm = getMapBgm();
    const std::u16string bgs = mapKind == kMaze ? floor->getBgs() : map2D->getBgs();
    // A map without music or ambience silences that channel rather than asking for no file.
    if (bgm.empty()) gameAudio().stopMusic();
    else gameAudio().playMusic(bgm, 1);
    if (bgs.empty()) gameAudio().stopBGS();
    else gameAudio().playBGS(bgs, 1);
    return loaded;
}

void Player::teleportRandomly() {
    const MapSize size = sizeOf(*this, *floor, *map2D);
    if (size.columns < 1 || size.rows < 1) return;
    AreaManager& areas = mapKind == kMaze ? floor->getAreaManager() : map2D->getAreaManager();
    auto blocked = [&](int cellX, int cellY) {
        for (int i = 0; i < areas.getAreaCount(); ++i) {
            const AreaModel* area = areas.getArea(i);
            if (area->getTeleportIntrusionBlock() && area->contains(cellX, cellY)) return true;
        }
        return false;
    };
    // The first roll covers the whole map, and only a blocked cell leads to building the list of
    // free ones. Each free cell stays equally likely, since the second roll is even as well. If no
    // cell is free the party stays put.
    int column = int(roll(uint32_t(size.columns)));
    int row = int(roll(uint32_t(size.rows)));
    if (blocked(column, row)) {
        std::vector<std::pair<int, int>> free;
        for (int r = 0; r < size.rows; ++r)
            for (int c = 0; c < size.columns; ++c)
                if (!blocked(c, r)) free.emplace_back(c, r);
        if (free.empty()) return;
        const auto& cell = free[roll(uint32_t(free.size()))];
        column = cell.first;
        row = cell.second;
    }
    setLocation(mapName, column, row, 0);
    // Set after setLocation(), so that the next update() runs the events of the new cell.
    pending = kTeleported;
}

void Player::setViewSize(int width, int height) { floor->setBackBufferSize(width, height); }

void Player::setViewCover(int rows) {
    if (floor->getCoveredRows() == rows) return;
    floor->setCoveredRows(rows);
    // The cover is stored for any map but redrawn at once only for a maze.
    if (mapKind == kMaze) floor->drawView(facing, x, y, stepParity != 0);
}

void Player::refreshView() {
    // A new view: the screen effects place their near pieces anew (the near snowflakes).
    for (const auto& effect : EffectList::getInstance().getEffects()) effect->scatter();
    // Cleared first because the early returns for other maps never compute it; only a maze has
    // dark cells.
    dark = false;
    if (mapKind == kMap2D) {
        character->setColumn(x);
        character->setRow(y);
        return;
    }
    if (mapKind != kMaze) return;
    // Without a party or a light the default values are passed on, which replaces any light the
    // floor held before.
    LightSource light;
    if (const PartyLight* partyLight = party ? party->getLightSource() : nullptr) {
        light.lit = partyLight->active;
        light.strength = partyLight->strength;
        light.secretDoorDetection = partyLight->secretDoorDetection;
        light.halfDoorDetectionProbability = partyLight->halfDoorDetection;
        light.lightSourceDecreaseInDarkness = partyLight->decreaseInDarkness;
    }
    // The old state has to be read before the new light is set, since refresh() is called only
    // when the light went on or off, not when its strength changed.
    const bool wasLit = floor->getLightSource().lit;
    floor->setLightSource(light);
    if (wasLit != light.lit) floor->refresh();
    floor->drawView(facing, x, y, stepParity != 0);
    dark = floor->isDarkAt(x, y);
}

// Script functions ---------------------------------------------------------------------------

void Player::goForward() {
    // A scripted step ignores walls and blocking events, makes no footstep sound and does not
    // count towards an encounter. checkArrival() comes last, when view and reported position
    // already match the new cell.
    if (mapKind == kNoMap) return;
    step(false);
    refreshView();
    reportPosition();
    checkArrival();
}

void Player::stepBack() {
    if (previousX == -1 || previousY == -1) return;
    // The parity flips only if the cell really changes; a second call in a row finds the same cell
    // and just redraws.
    if (previousX != x || previousY != y) stepParity ^= 1;
    x = previousX;
    y = previousY;
    if (party) party->setPosition(x, y);
    refreshView();
    reportPosition();
}

// Unlike turn(), the scripted turns run no events and count no step; they only update the party's
// direction and the view.
void Player::turnLeft() {
    facing = turnedLeft(facing);
    stepParity ^= 1;
    if (party) party->setDirection(facing);
    refreshView();
    reportPosition();
}

void Player::turnRight() {
    facing = turnedRight(facing);
    stepParity ^= 1;
    if (party) party->setDirection(facing);
    refreshView();
    reportPosition();
}

}  // namespace game::app
