#pragma once
// StateForm: what the state page's controls show of a state and what storing them writes.
// Values the controls cannot show are held until the author acts on their control: a priority
// or rate beyond its field's range, an HP change beyond its field, an action restriction past
// the choices, and a next-state mask that is not a single state of the first 16 (the choice
// then shows no entry). State 0 always counts as dead: showing it sets its death flag.
#include <array>
#include <string>

#include "database/state_database.h"
#include "editor/database/held_fields.h"

namespace editor {

struct StateValues {
    int icon = -1;
    int priority = 0;
    int templeBill = 0;
    // 0 for "None", n for state n - 1; -1 for no entry (held).
    int nextState = 0;
    bool dead = false;
    bool deadEnabled = true;
    int actionRestriction = 0;  // -1: no entry (held)
    int hpRate = 0;
    int hpValue = 0;
    int attackFailure = 0;
    int spellFailure = 0;
    int skillFailure = 0;
    int damageRecovery = 0;
    int actionRecovery = 0;
    int stepRecovery = 0;
    bool battleOver = false;
    bool town = false;
};

class StateForm {
public:
    // The next state offers "None" and states 0 to 15: the mask has 16 bits.
    static constexpr int kNextStates = 16;
    static constexpr int kPercentMax = 100;
    static constexpr int kHpRateMin = -100;
    static constexpr int kHpValueMin = -127;
    static constexpr int kHpValueMax = 127;
    enum Field {
        Priority,
        NextState,
        ActionRestriction,
        HpRate,
        HpValue,
        AttackFailure,
        SpellFailure,
        SkillFailure,
        DamageRecovery,
        ActionRecovery,
        StepRecovery,
    };

    // The number of "next state" entries after "None" for a list of stateCount states.
    static int nextStateEntries(int stateCount);

    // The values for the controls of the state at row; holds what they cannot show. Row 0 is
    // marked dead here (its box is shown disabled).
    StateValues show(StateModel& state, int row, int stateCount);
    // Writes the shown values (the names and messages are the page's).
    void store(const StateValues& shown, StateModel& state) const;
    // The author acted on the field's control.
    void release(int field) { held.release(field); }
    bool isHeld(int field) const { return held.isHeld(field); }

private:
    HeldFields held;
};

}  // namespace editor
