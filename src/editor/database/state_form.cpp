/*
 * Translates a state record into values the page's controls can display, and back into the record.
 * Loading notes in the held set which stored values have no faithful display, and saving consults
 * the same set so that those values return unchanged. A save therefore belongs after a load of the
 * same record, with releases in between for the controls the author touched.
 */
#include "editor/database/state_form.h"

#include <algorithm>

#include "editor/database/form_numbers.h"

namespace editor {

// A list of 20 states gives 16 and one of 3 gives 3, so an index below the result fits both the
// list and the mask.
int StateForm::nextStateEntries(int stateCount) { return std::clamp(stateCount, 0, kNextStates); }

StateValues StateForm::show(StateModel& state, int row, int stateCount) {
    // Holds left from the previously shown state would otherwise keep this one's edits from being
    // stored.
    held.clear();
    if (row == 0) state.setDeathState(true);
    StateValues values;
    values.icon = state.getIcon();
    values.priority = showWithin(held, Priority, state.getPriority(), 0, kPercentMax);
    values.templeBill = state.getBaseFee();
    const uint16_t mask = state.getNextStateId();
    // -1 stays unless the mask is empty or equals one offered bit: 4 matches i = 2 and gives entry
    // 3, while 6 has two bits and matches nothing. A single bit at or past stateCount also finds
    // no entry and is held.
    values.nextState = -1;
    if (mask == 0) {
        values.nextState = 0;
    } else {
        for (int i = 0; i < nextStateEntries(stateCount); ++i) {
            if (mask == (1u << i)) values.nextState = i + 1;
        }
    }
    if (values.nextState < 0) held.hold(NextState);
    values.dead = state.isDeathState();
    values.deadEnabled = row != 0;
    values.actionRestriction = state.getActionRestriction() <= 1 ? state.getActionRestriction() : -1;
    if (values.actionRestriction < 0) held.hold(ActionRestriction);
    values.hpRate = showWithin(held, HpRate, state.getHpChangeRateOnAction(), kHpRateMin, kPercentMax);
    values.hpValue = showWithin(held, HpValue, state.getHpChangeValueOnAction(), kHpValueMin, kHpValueMax);
    values.attackFailure = showWithin(held, AttackFailure, state.getFailureRateOnAttack(), 0, kPercentMax);
    values.spellFailure = showWithin(held, SpellFailure, state.getFailureRateOnMagic(), 0, kPercentMax);
    values.skillFailure = showWithin(held, SkillFailure, state.getFailureRateOnSkill(), 0, kPercentMax);
    values.damageRecovery = showWithin(held, DamageRecovery, state.getRecoverRateOnAttack(), 0, kPercentMax);
    values.actionRecovery = showWithin(held, ActionRecovery, state.getRecoverRateOnAction(), 0, kPercentMax);
    values.stepRecovery = showWithin(held, StepRecovery, state.getRecoverRateOnStep(), 0, kPercentMax);
    values.battleOver = state.isRemovedAfterBattle();
    values.town = state.isRemovedInTown();
    return values;
}

void StateForm::store(const StateValues& shown, StateModel& state) const {
    state.setIcon(shown.icon);
    state.setPriority(static_cast<uint8_t>(held.pick(Priority, int(state.getPriority()), shown.priority)));
    state.setBaseFee(static_cast<uint16_t>(shown.templeBill));
    // The range check also bounds the shift: entry 3 writes 1 << 2 = 4 and entry 16 writes the top
    // bit, 32768.
    if (!held.isHeld(NextState) && shown.nextState >= 0 && shown.nextState <= kNextStates) {
        state.setNextStateId(shown.nextState == 0 ? 0 : static_cast<uint16_t>(1u << (shown.nextState - 1)));
    }
    // -1 must not reach the cast, where it would become 255.
    if (!held.isHeld(ActionRestriction) && shown.actionRestriction >= 0) {
        state.setActionRestriction(static_cast<uint8_t>(shown.actionRestriction));
    }
    state.setDeathState(shown.dead);
    // Only the low two bits have check boxes; the rest pass through. A stored 13 with just the
    // town box ticked becomes 12 | 2 = 14.
    const uint8_t others = state.getRemovalConditions() & ~3;
    state.setRemovalConditions(static_cast<uint8_t>(others | (shown.battleOver ? 1 : 0) | (shown.town ? 2 : 0)));
    state.setHpChangeRateOnAction(static_cast<int8_t>(held.pick(HpRate, int(state.getHpChangeRateOnAction()), shown.hpRate)));
    state.setHpChangeValueOnAction(
        static_cast<int8_t>(held.pick(HpValue, int(state.getHpChangeValueOnAction()), shown.hpValue)));
    state.setFailureRateOnAttack(
        static_cast<uint8_t>(held.pick(AttackFailure, int(state.getFailureRateOnAttack()), shown.attackFailure)));
    state.setFailureRateOnMagic(
        static_cast<uint8_t>(held.pick(SpellFailure, int(state.getFailureRateOnMagic()), shown.spellFailure)));
    state.setFailureRateOnSkill(
        static_cast<uint8_t>(held.pick(SkillFailure, int(state.getFailureRateOnSkill()), shown.skillFailure)));
    state.setRecoverRateOnAttack(
        static_cast<uint8_t>(held.pick(DamageRecovery, int(state.getRecoverRateOnAttack()), shown.damageRecovery)));
    state.setRecoverRateOnAction(
        static_cast<uint8_t>(held.pick(ActionRecovery, int(state.getRecoverRateOnAction()), shown.actionRecovery)));
    state.setRecoverRateOnStep(
        static_cast<uint8_t>(held.pick(StepRecovery, int(state.getRecoverRateOnStep()), shown.stepRecovery)));
}

}  // namespace editor
