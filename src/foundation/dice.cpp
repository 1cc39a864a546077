/*
 * Rolls a record's dice, adding in 32 bits so totals may pass 255.
 */
#include "foundation/dice.h"

#include "foundation/random.h"

int32_t Dice::roll() const {
    return bonus + static_cast<int32_t>(rollDice(number, sides));
}
