#pragma once
// The walking figure of the party on a 2D map: reads the arrow keys of the frame, walks cell by
// cell (100 ms a step while dashing, else 200 ms), stops at blocking cells, talks to or
// triggers the event in front of it with the action key (across a counter tile too), and tells
// its map when it stands under a roof. It moves and acts only on a Map2D.
#include "map/sprite.h"

class Map2D;
class GameEvent;

class PlayerCharacter : public GameObject {
public:
    // Key codes (the system's virtual-key numbers).
    static constexpr int kKeyLeft = 0x25;
    static constexpr int kKeyUp = 0x26;
    static constexpr int kKeyRight = 0x27;
    static constexpr int kKeyDown = 0x28;
    static constexpr int kKeyLeftControl = 0xA2;
    static constexpr int kKeyW = 0x57;
    static constexpr int kKeyEnter = 0x0D;

    PlayerCharacter();

    // GameObject's, then pixel (64, 64), action "walk", the "Hero" sprite, type 1, facing south.
    void initialize() override;
    // Clears the step-finished flag, then GameObject's update.
    void update() override;
    void decideMove() override;
    // Tells the map whether the figure's cell is covered; the step is finished.
    void onStepEnd() override;

    // The figure has just arrived on a cell in this frame's update.
    bool isStepFinished() const { return stepFinished; }
    // The key that talks and examines (held or typed this frame), and a further dash key
    // besides left Ctrl (0: none).
    void setActionKey(int key) { actionKey = key; }
    void setDashKey(int key) { dashKey = key; }

private:
    Map2D* getMap2D() const;
    void interact(Map2D& map2D);
    // The active event on a cell (wrapped by the map's loop mode), or null outside the map.
    GameEvent* eventOn(const Map2D& map2D, int x, int y) const;

    int actionKey = kKeyEnter;
    int dashKey = 0;
    bool stepFinished = false;
};
