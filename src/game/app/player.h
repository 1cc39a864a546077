#pragma once
// The party's place in the world: the map it is on, its cell and facing, the steps towards the
// next random encounter and what its last move left to do (the pending kind the maze scene
// turns into a script callback or an encounter). One object for the whole game; it owns the
// game's 3D floor and 2D map.
//
// Directions are bits: 1 north, 2 east, 4 south, 8 west. A step north decreases the row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/party.h"

class AreaModel;
class GameEvent;
class Interpreter;
class Map2D;
class MyrMap;
class PlayerCharacter;

namespace game::app {

class Player : public PartyDestructionListener {
public:
    enum MapKind : int { kNoMap = 0, kMap2D = 1, kMaze = 2 };
    enum Pending : int {
        kNothing = 0,
        kWarpArrival = 1,
        kTeleported = 2,
        kBumped = 3,
        kInvisibleWall = 4,
        kShutter = 5,
        kStepEncounter = 6,
        kRoomEncounter = 7,
    };

    static Player& getInstance();
    Player();
    ~Player() override;

    // Binds the party (its cell and facing are taken); another party than before makes the
    // previous cell (-1, -1). Null unbinds.
    void bindParty(MyrParty* newParty);
    MyrParty* getParty() const { return party; }
    void onPartyDestroyed(MyrParty* destroyed) override;

    // The frame's movement in the maze scene's exploring mode.
    void update();
    // One cell forward in the facing (wrapping around the map).
    void step(bool withFootstep);
    bool checkArrival();
    bool runEvents(bool directionalOnly, int trigger);
    bool collectFacingEvents(int cellX, int cellY, int direction, std::vector<GameEvent*>& out);
    bool touchTargetEvents(int cellX, int cellY, int direction, bool actionKey, bool& eventRan);
    // A threshold drawn as two rolls below r plus 1; -1 when the floor has no encounters.
    int getEncounterSteps();
    int pickEncounterEnemy(int cellX, int cellY);
    // The maze script's "onEncounter" (or "onEncount") when vm has it, else a generated battle
    // script. False when no enemy has that id.
    bool startEncounter(int enemyId, Interpreter* vm, const std::u16string& roomName);
    void clearRoomEncounter();
    bool removeMapArea(const AreaModel* area);
    // The living members of the bound party are killed; true when it had members.
    bool wipeOutParty();
    bool isSecretDoorAt(int cellX, int cellY, int direction) const;
    // Whether a member of the bound party can act (false without a party). A member id without
    // a character is logged and skipped.
    bool canPartyAct() const;

    // Places the party on the map (loading it when it is not the party's map).
    bool setLocation(const std::u16string& name, int cellX, int cellY, int direction);
    bool loadMap(const std::u16string& name);
    void teleportRandomly();
    virtual void refreshView();

    int getMazeLevel() const;
    std::u16string getMapBgm() const;
    std::u16string getCurrentRoomName();
    std::u16string getCurrentMapName() const;

    // The script functions of the class Player (no wall checks).
    void goForward();
    void stepBack();
    void turnLeft();
    void turnRight();

    // The view surface's size (the pane minus its insets).
    void setViewSize(int width, int height);
    // Rows at the view's bottom that the party table covers; the view is drawn anew when they change.
    void setViewCover(int rows);

    int getX() const { return x; }
    int getY() const { return y; }
    int getPreviousX() const { return previousX; }
    int getPreviousY() const { return previousY; }
    void setPosition(int cellX, int cellY) { x = cellX, y = cellY; }
    void setPreviousPosition(int cellX, int cellY) { previousX = cellX, previousY = cellY; }
    int getFacing() const { return facing; }
    void setFacing(int value) { facing = value; }
    int getStepCount() const { return stepCount; }
    int getStepsToEncounter() const { return stepsToEncounter; }
    void setStepsToEncounter(int value) { stepsToEncounter = value; }
    uint8_t getStepParity() const { return stepParity; }
    int getPending() const { return pending; }
    void setPending(int value) { pending = value; }
    int getMapKind() const { return mapKind; }
    const std::u16string& getMapName() const { return mapName; }
    MyrMap& getFloor() { return *floor; }
    Map2D& getMap2D() { return *map2D; }

    // Back to the start: no party, no map, cell (10, 10), facing north.
    void reset();
    // What the steps since the last call did to members who fell on the way (a poisoned one
    // losing its last hit points), a line each; empty when nobody fell.
    std::u16string takeFallenMessages();

private:
    void moveAttempt(int direction, bool actionKey, bool wallPass);
    void afterMove();
    void countStep();
    void turn(int newFacing);
    int wallBetween(int direction) const;
    // A wall the party cannot pass (or an invisible one) stands on the cell's side `direction`;
    // never on a 2D map or while walls are passed.
    bool wallSeparates(int cellX, int cellY, int direction, bool wallPass) const;
    void reportPosition() const;
    void restoreFoundSecretDoors();
    bool isCellDark();

    int x = 10;
    int y = 10;
    int previousX = 10;
    int previousY = 10;
    int stepCount = 0;
    int stepsToEncounter = 0;
    int facing = 1;
    uint8_t stepParity = 0;
    MyrParty* party = nullptr;
    std::u16string mapName;
    int pending = 0;
    int mapKind = kNoMap;
    bool dark = false;
    std::u16string fallenMessages;
    std::unique_ptr<MyrMap> floor;
    std::unique_ptr<Map2D> map2D;
    std::unique_ptr<PlayerCharacter> character;
};

// "N", "E", "S" or "W" (else the number).
std::u16string directionLetter(int direction);
// Turning: left halves (1 becomes 8), right doubles (8 becomes 1).
int turnedLeft(int direction);
int turnedRight(int direction);
int opposite(int direction);

}  // namespace game::app
