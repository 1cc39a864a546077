/*
 * Prices the temple's cures and applies their outcome to a character. Fees are looked up in the
 * state database for each bit of the character's state set, and a state with a fee of 0 neither
 * costs anything nor is healed in a living patient.
 */
#include <algorithm>

#include "database/character.h"
#include "database/state_database.h"
#include "game/menus/temple_window.h"

namespace game {

namespace {

constexpr int kStateBits = 32;

// Keeps the shifts below inside the 32-bit set, however many states the database holds.
int countedStates() { return std::min(StateDatabase::getInstance().size(), kStateBits); }

}  // namespace

int64_t sumStateFees(int32_t stateSet) {
    const StateDatabase& states = StateDatabase::getInstance();
    int64_t sum = 0;
    for (int i = 0; i < countedStates(); ++i)
        if ((static_cast<uint32_t>(stateSet) >> i) & 1u) sum += states.get(i)->getBaseFee();
    return sum;
}

bool needsTemple(const MyrCharacter& patient) { return patient.getStates() != 0 && sumStateFees(patient.getStates()) != 0; }

int64_t templeDonation(const MyrCharacter& patient) {
    if (!needsTemple(patient)) return 0;
    return sumStateFees(patient.getStates()) * int64_t{patient.getLevel()};
}

void applyTempleCure(MyrCharacter& patient) {
    // The living keep their free states; the dead get full HP and lose every state.
    if (patient.isAlive()) {
        const StateDatabase& states = StateDatabase::getInstance();
        uint32_t kept = static_cast<uint32_t>(patient.getStates());
        for (int i = 0; i < countedStates(); ++i)
            if (states.get(i)->getBaseFee() != 0) kept &= ~(1u << i);
        patient.setStates(static_cast<int32_t>(kept));
        return;
    }
    patient.setHPValue(patient.getMaxHP());
    patient.setStates(0);
}

void applyTempleFailure(MyrCharacter& patient) {
    const StateDatabase& states = StateDatabase::getInstance();
    const StateModel* top = states.get(states.getDominantState(patient.getStates()));
    // Without a dominant state or a different successor, failure changes nothing.
    if (!top || top->getNextStateId() == 0 || top->getNextStateId() == patient.getStates()) return;
    patient.setStates(top->getNextStateId());
}

}  // namespace game
