#pragma once
// What the battle and the in-game menus ask of the player on the map and of the scene
// machine: the bound party, its cell and facing, the maze level, stepping back after an escape,
// random teleports, the pending event, the room areas, the party's marker on a drawn map and
// scene requests. One process-wide current instance; the default has no map (the bound party or
// else the active party's cell, maze level 0, the moves do nothing). The exploring part of the
// game installs its player behind it.
#include <memory>

class Graphics;
class MyrParty;

namespace game {

class FieldServices {
public:
    // Kinds of the pending event.
    static constexpr int kPendingStepBack = 2;
    static constexpr int kPendingRoomEncounter = 7;

    virtual ~FieldServices() = default;
    // Binds the party the player moves (always: even when it is bound already).
    virtual void bindParty(MyrParty* party, bool always) = 0;
    virtual MyrParty* getParty() = 0;
    virtual int getX() = 0;
    virtual int getY() = 0;
    // 1 north, 2 east, 4 south, 8 west.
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
    // The party's marker in the cell (column, row) of a map drawn from (originColumn, originRow)
    // with square cells of the given size, offset by (offsetX, offsetY).
    virtual void drawPartyMarker(Graphics& g, int originColumn, int originRow, int cell, int offsetX, int offsetY) = 0;
    virtual void requestScene(int id) = 0;
};

class DefaultFieldServices : public FieldServices {
public:
    void bindParty(MyrParty* party, bool always) override;
    // The bound party, else the active one.
    MyrParty* getParty() override;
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
    void drawPartyMarker(Graphics& g, int originColumn, int originRow, int cell, int offsetX, int offsetY) override;
    // Passed on to the scene state.
    void requestScene(int id) override;
    // The last scene requested, 0 for none.
    int getRequestedScene() const { return requestedScene; }
    int getRequestCount() const { return requestCount; }

private:
    MyrParty* bound = nullptr;
    int pendingEvent = 0;
    int requestedScene = 0;
    int requestCount = 0;
};

FieldServices& fieldServices();
std::shared_ptr<FieldServices> setFieldServices(std::shared_ptr<FieldServices> services);

}  // namespace game
