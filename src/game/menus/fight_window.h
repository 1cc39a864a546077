#pragma once
// The fight a non-player character's window starts: the window of type 1017, taken by
// getComponent, driven through this interface (the battle library ranks above the menus).
#include <cstdint>
#include <string>

namespace game {

class FightWindow {
public:
    virtual ~FightWindow() = default;
    // Builds the enemy side of the id and enters the command input directly.
    virtual void startNpcFight(int32_t enemyId) = 0;
    // True once the closing message has been read.
    virtual bool isClosed() = 0;
    // "1:VICTORY", "2:ESCAPE", "0:LOSE", "3:TELEPORT" or "-1:LEAVE".
    virtual std::u16string getResultName() const = 0;
};

}  // namespace game
