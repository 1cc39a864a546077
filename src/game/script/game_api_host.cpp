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

}  // namespace

bool HeadlessGameApiHost::setLocation(const std::u16string& file, int newX, int newY, int newDirection) {
    mapFile = file;
    cellX = newX;
    cellY = newY;
    setFacing(newDirection);
    return true;
}

void HeadlessGameApiHost::setFacing(int newDirection) {
    if (newDirection == 1 || newDirection == 2 || newDirection == 4 || newDirection == 8) facing = newDirection;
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
