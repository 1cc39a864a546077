/*
 * Turns the frame's key state into one step or one interaction of the figure. decideMove tries the
 * action key first, then a heading, and moves the cell position as soon as the step is allowed;
 * onStepEnd later reports the arrival. Walking, roof cover and events all need a Map2D, so on
 * another kind of map decideMove only resets the action and step duration.
 */
#include "map/player_character.h"

#include "foundation/runtime_settings.h"
#include "map/game_event.h"
#include "map/map2d.h"
#include "map/sprite_list.h"
#include "script/script_library.h"

namespace {

constexpr int kStepMs = 200;
constexpr int kDashStepMs = 100;
constexpr int kKeyHeld = 0x80;
constexpr int kKeyWentDown = 0x40;

// Key 0 means that no key is assigned, so it is never looked up.
bool isKeyStateDown(int key) { return key > 0 && (scriptInputState().getKeyState(key) & kKeyHeld) != 0; }

// Event-floor kinds that turn to face the figure and answer from the cell in front of it.
bool isPersonKind(int type) { return type == 1 || type == 3; }

void stepOf(Direction direction, int& dx, int& dy) {
    dx = direction == Direction::West ? -1 : direction == Direction::East ? 1 : 0;
    dy = direction == Direction::North ? -1 : direction == Direction::South ? 1 : 0;
}

}  // namespace

PlayerCharacter::PlayerCharacter() { initialize(); }

void PlayerCharacter::initialize() {
    GameObject::initialize();
    setPixelX(64);
    setPixelY(64);
    action = u"walk";
    setSpriteName(u"Hero");
    readAnimations(*this, u"Hero");
    type = 1;
    setDirection(Direction::South);
}

void PlayerCharacter::update() {
    // Cleared before the base update, so that a step ending during it leaves the flag set until
    // the next update.
    stepFinished = false;
    GameObject::update();
}

Map2D* PlayerCharacter::getMap2D() const { return dynamic_cast<Map2D*>(map); }

void PlayerCharacter::decideMove() {
    action = u"walk";
    stepDuration = kStepMs;
    Map2D* map2D = getMap2D();
    if (!map2D) return;
    const int actionState = actionKey > 0 ? scriptInputState().getKeyState(actionKey) : 0;
    // An action key held or pressed this frame takes the whole decision: the figure does not walk,
    // even with an arrow key down.
    if ((actionState & (kKeyHeld | kKeyWentDown)) != 0) {
        interact(*map2D);
        return;
    }
    Direction heading;
    if (isKeyStateDown(kKeyLeft)) heading = Direction::West;
    else if (isKeyStateDown(kKeyRight)) heading = Direction::East;
    else if (isKeyStateDown(kKeyUp)) heading = Direction::North;
    else if (isKeyStateDown(kKeyDown)) heading = Direction::South;
    else return;
    int stepX = 0;
    int stepY = 0;
    stepOf(heading, stepX, stepY);
    // Set before the collision check, so the figure turns towards a blocking cell even when it
    // cannot enter it.
    setDirection(heading);
    setVelocity(stepX, stepY);
    // Dashing only shortens the step: walls stop a dashing figure too.
    if (isKeyStateDown(kKeyLeftControl) || isKeyStateDown(dashKey)) stepDuration = kDashStepMs;
    if (map2D->checkCollision(*this)) {
        // With loose project files, W walks through blocking cells (a test aid), never off the map.
        int x = column + stepX;
        int y = row + stepY;
        if (RuntimeSettings::getInstance().isArchiveMode() || !isKeyStateDown(kKeyW) || !map2D->wrapCellPosition(x, y))
            return;
        setVelocity(stepX, stepY);
    }
    // The position changes at the start of the step: walking east from column 4, column is 5 while
    // the figure is still on its way.
    column += stepX;
    row += stepY;
}

void PlayerCharacter::onStepEnd() {
    if (Map2D* map2D = getMap2D()) map2D->setPlayerCovered(map2D->isCoveredCell(column, row));
    stepFinished = true;
}

GameEvent* PlayerCharacter::eventOn(const Map2D& map2D, int x, int y) const {
    if (!map2D.wrapCellPosition(x, y)) return nullptr;
    return map2D.getEventAt(x, y);
}

void PlayerCharacter::interact(Map2D& map2D) {
    int dx = 0;
    int dy = 0;
    stepOf(direction, dx, dy);
    GameEvent* found = eventOn(map2D, column + dx, row + dy);
    // Talking across a counter: the event two cells ahead.
    if (!found && map2D.isCounterCell(column + dx, row + dy)) found = eventOn(map2D, column + 2 * dx, row + 2 * dy);
    // Only a person kind answers from ahead, turned first to face the figure: one met while
    // heading east looks west. Direction::None is left as it is.
    if (found && isPersonKind(found->getType())) {
        if (found->getDirection() != Direction::None) found->setDirection(direction.reverse());
        found->run();
        return;
    }
    // Also reached when the event ahead is of another kind; such events run only from the figure's
    // own cell.
    GameEvent* own = eventOn(map2D, column, row);
    if (own && !isPersonKind(own->getType())) own->run();
}
