/*
 * Keeps the process-wide host through which script natives reach the game. Both the getter and the
 * setter go through one function-local static, so they work on the same instance. The headless
 * host moves its player only in memory, and logs a line and returns null where a window would be
 * opened.
 */
#include "game/script/game_api_host.h"

#include "foundation/file_logger.h"
#include "game/windows/current_instance.h"
#include "game/windows/game_window.h"

namespace game {

namespace {

CurrentInstance<GameApiHost, HeadlessGameApiHost>& current() {
    static CurrentInstance<GameApiHost, HeadlessGameApiHost> instance;
    return instance;
}

bool isDirection(int value) { return value == 1 || value == 2 || value == 4 || value == 8; }

}  // namespace

bool HeadlessGameApiHost::setLocation(const std::u16string& file, int newX, int newY, int newDirection) {
    mapFile = file;
    cellX = newX;
    cellY = newY;
    // Zero or a combined value such as 3 leaves the old facing, though the map and cell are
    // already replaced.
    if (isDirection(newDirection)) facing = newDirection;
    return true;
}

void HeadlessGameApiHost::setFacing(int newDirection) {
    if (isDirection(newDirection)) facing = newDirection;
}

std::unique_ptr<GameWindow> HeadlessGameApiHost::openNpcWindow(int) {
    FileLogger::getInstance().info(u"The NPC window not available");
    return nullptr;
}

GameWindow* HeadlessGameApiHost::openBattle(int, bool) {
    FileLogger::getInstance().info(u"The battle window not available");
    return nullptr;
}

GameApiHost& gameApiHost() { return current().get(); }

std::shared_ptr<GameApiHost> setGameApiHost(std::shared_ptr<GameApiHost> host) { return current().set(std::move(host)); }

}  // namespace game
