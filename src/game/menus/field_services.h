#pragma once
// What the menus and the battle ask of the party's place in the world and of the scene
// machine: binding the party the player moves, its cell and facing, a pending cell event, the
// party's marker on a map, and scene requests. One process-wide current instance; the game
// installs its own (the player object, the scene state). The default answers from the bound
// party, keeps no pending event, draws a blue square with a white arrow and stores the last
// requested scene (also passed to the scene state).
#include <memory>

class Graphics;
class MyrParty;

namespace game {

class FieldServices {
public:
    virtual ~FieldServices() = default;
    // Binds the party the player moves (always: even when it is bound already).
    virtual void bindParty(MyrParty* party, bool always) = 0;
    virtual MyrParty* getParty() = 0;
    virtual int getX() = 0;
    virtual int getY() = 0;
    // 1 north, 2 east, 4 south, 8 west.
    virtual int getFacing() = 0;
    virtual void setPendingEvent(int kind) = 0;
    // The party's marker in the cell (column, row) of a map drawn from (originColumn, originRow)
    // with square cells of the given size, offset by (offsetX, offsetY).
    virtual void drawPartyMarker(Graphics& g, int originColumn, int originRow, int cell, int offsetX, int offsetY) = 0;
    virtual void requestScene(int id) = 0;
};

class DefaultFieldServices : public FieldServices {
public:
    void bindParty(MyrParty* party, bool always) override;
    MyrParty* getParty() override { return bound; }
    int getX() override;
    int getY() override;
    int getFacing() override;
    void setPendingEvent(int kind) override { pendingEvent = kind; }
    void drawPartyMarker(Graphics& g, int originColumn, int originRow, int cell, int offsetX, int offsetY) override;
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
// Installs the services (null restores a fresh default); answers the previous ones.
std::shared_ptr<FieldServices> setFieldServices(std::shared_ptr<FieldServices> services);

}  // namespace game
