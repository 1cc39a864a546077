#pragma once
// What the battle and the in-game menus ask of the player on the map and of the scene
// machine: the party's cell and facing, the maze level, stepping back after an escape, random
// teleports, the pending event and the room areas. One process-wide current instance; the
// default has no map (the active party's cell, maze level 0, the moves do nothing). The
// exploring part of the game installs its player behind it.
#include <memory>

namespace game {

class FieldServices {
public:
    // Kinds of the pending event.
    static constexpr int kPendingStepBack = 2;
    static constexpr int kPendingRoomEncounter = 7;

    virtual ~FieldServices() = default;
    virtual int getX() = 0;
    virtual int getY() = 0;
    virtual int getFacing() = 0;
    // 0 on a 2D field.
    virtual int getMazeLevel() = 0;
    // After an escape: the step count 0, back to the previous cell when it is known (the step
    // flag and marker follow), the view refreshed, and pending kind 2 when the cell changed.
    virtual void stepBack() = 0;
    // Moves the party to a random free cell of the current map.
    virtual void teleportRandomly() = 0;
    virtual int getPendingEvent() = 0;
    virtual void setPendingEvent(int kind) = 0;
    // Removes the room area whose encounter started the battle, if any.
    virtual void clearRoomEncounter() = 0;
    // Removes the map area at the cell (a friendly group left alone in a room).
    virtual void removeAreaAt(int x, int y) = 0;
    virtual void refreshView() = 0;
};

// No map: the active party's cell and facing, level 0, nothing moves.
class DefaultFieldServices : public FieldServices {
public:
    int getX() override;
    int getY() override;
    int getFacing() override;
    int getMazeLevel() override { return 0; }
    void stepBack() override {}
    void teleportRandomly() override {}
    int getPendingEvent() override { return pendingEvent; }
    void setPendingEvent(int kind) override { pendingEvent = kind; }
    void clearRoomEncounter() override {}
    void removeAreaAt(int, int) override {}
    void refreshView() override {}

private:
    int pendingEvent = 0;
};

FieldServices& fieldServices();
// Null restores the default. Returns the previous one.
std::shared_ptr<FieldServices> setFieldServices(std::shared_ptr<FieldServices> services);

}  // namespace game
