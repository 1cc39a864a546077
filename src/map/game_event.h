#pragma once
// Map events: named objects on a cell of a 2D map or a dungeon floor, each with an event-floor
// kind, a facing, a trigger, a way of moving, a hitbox, a display priority, an appearance
// condition and a script. Maps store each one as an "Event" element of their companion XML.
#include <memory>
#include <string>

#include "map/sprite.h"

class Element;

class BaseGameEvent : public GameObject {
public:
    const std::u16string& getScript() const { return script; }
    void setScript(std::u16string text) { script = std::move(text); }

protected:
    std::u16string script;
};

class GameEvent : public BaseGameEvent {
public:
    // Default event: empty script, then initialize().
    GameEvent();
    // initialize(), then names, script, cell, type, trigger, direction and move; action "walk";
    // the kind's sprite is applied.
    GameEvent(std::u16string name, std::u16string name2, int column, int row, std::u16string script,
              int type, int trigger, int move, int direction);

    // GameObject::initialize, then move 0, treasure box id 0, active, priority 0, no direction,
    // conditions -1.
    void initialize() override;
    // Random walk (move 1): four moves out of 300 rolls of the program's generator; a solid
    // event asks its map whether the step is blocked.
    void decideMove() override;
    // The one-look description of the event (names, cell, direction, kind, trigger, priority,
    // conditions, hitbox).
    std::u16string toString() const override { return dump(); }
    std::u16string dump() const;
    // The text the event runs: the kind's first script text + LF + script + LF + the kind's
    // second text (empty texts without a kind).
    std::u16string getFramedScript() const;
    // Starts getFramedScript() as a game script, after setting the user-visible text "[event]"
    // to dump(). True.
    virtual bool run();
    // The "Event" element (attributes in file order, the script as text child).
    virtual std::unique_ptr<Element> toXML() const;

    int getTreasureBoxID() const { return treasureBoxID; }
    void setTreasureBoxID(int id) { treasureBoxID = id; }
    int getMove() const { return move; }
    void setMove(int value) { move = value; }
    int getTrigger() const { return trigger; }
    void setTrigger(int value) { trigger = value; }
    int getPriority() const { return priority; }
    void setPriority(int value) { priority = value; }
    int getConditions() const { return conditions; }
    // The index argument is not used.
    void setConditions(int /*index*/, int value) { conditions = value; }
    void setConditions(int value) { conditions = value; }
    // A condition is a flag id; -1 (any negative value) is none. Disabling sets -1, enabling
    // keeps the stored value.
    bool isConditionEnabled() const { return conditions >= 0; }
    void setConditionEnabled(bool on) {
        if (!on) conditions = -1;
    }
    // The kind's display position when the kind exists and either the priority is -1 or the
    // kind does not use the edit dialog; otherwise the event's own priority.
    int getEffectivePriority() const;
    // The facing as stored when it is one of 0, 1, 2, 4, 8; any other stored value counts as
    // no facing.
    Direction getFacing() const;

protected:
    int treasureBoxID = 0;
    int move = 0;
    int trigger = 0;
    int priority = 0;
    int conditions = -1;
};

// 0 "On Collision", 1 "Search Button", 2 "Action Button", others "Undefined". The first three
// go through the user-visible text table when trigger names are translated (the game's setting).
std::u16string getTriggerName(int trigger);
// Off at start; the game turns it on.
void setTriggerNamesTranslated(bool on);
