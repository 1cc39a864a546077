#pragma once
// The one process-wide random source: a 128-bit xorshift generator whose fourth word is seeded
// from the current clock on the first draw. Its state can be read and set, so tests and replays
// are deterministic. Like every piece of state shared by the main thread and script threads, it
// relies on the hand-over between them rather than on a lock.
//
// The name random() belongs to the C library in the global namespace; getRandomNumber() is the
// one to call.
#include <cstdint>

struct RandomState {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
    bool operator==(const RandomState&) const = default;
};

// One step of the 128-bit xorshift generator over its four words (also the scripts' own
// generator's step); answers the new fourth word.
uint32_t xorshiftStep(uint32_t& x, uint32_t& y, uint32_t& z, uint32_t& w);

// Next value of the generator; seeds it on the first call.
uint32_t getRandomNumber();
// One draw taken modulo n (0 .. n - 1); n of 0 answers the draw itself.
uint32_t randomBelow(uint32_t n);

// Told of every draw: the value, the modulus it was taken by (0 for a plain draw) and the
// result. Null by default; `dkit rules ... --trace` prints the draws of a rule.
using RandomDrawObserver = void (*)(uint32_t value, uint32_t modulus, uint32_t result);
void setRandomDrawObserver(RandomDrawObserver observer);
// getRandomNumber() / 4294967295: both 0 and 1 can occur.
double randomDouble();
// The seeding step: one multiply-add step of a 48-bit linear congruential generator, on a
// number drawn from a 15-bit generator seeded with the current clock.
uint32_t seedRandomNumber();
// The state the next draw continues from (seeding first when no draw happened yet).
RandomState getRandomState();
// Replaces the state; no seeding happens afterwards.
void setRandomState(const RandomState& state);

// Sum of count rolls of a die with sides faces; 0, drawing nothing, when either is below 1.
// Every call also stores its result as the last dice roll.
uint32_t rollDice(int32_t count, int32_t sides);
// The last dice roll, shared by the battle rules and the texts that show it.
int32_t getLastDiceRoll();
void setLastDiceRoll(int32_t value);
