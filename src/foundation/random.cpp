/*
 * Keeps one generator for the process and draws from it with xorshiftStep. Each draw passes
 * through nextDraw, which seeds the fourth word first unless a draw, getRandomState or
 * setRandomState has already settled the state. The observer sees draws after they are made and
 * does not influence them.
 */
#include "foundation/random.h"

#include "platform/clock.h"

namespace {

struct Generator {
    RandomState state{123456789, 362436069, 521288629, 0};
    bool seeded = false;
    // State of the seeding step, kept across calls.
    uint64_t seedState = 0x1234ABCD330EULL;
    int32_t lastDiceRoll = 0;
    RandomDrawObserver observer = nullptr;
};

Generator& generator() {
    static Generator instance;
    return instance;
}

// A 15-bit linear congruential generator of our own, so the seed never depends on (or
// disturbs) the C library's shared rand() state.
uint32_t drawFifteenBits(uint32_t seed) {
    // Unsigned arithmetic wraps at 32 bits by definition; seed 1 gives 16838.
    const uint32_t next = seed * 1103515245u + 12345u;
    return (next >> 16) & 0x7FFF;
}

void seedIfNeeded(Generator& g) {
    if (g.seeded) return;
    g.state.w = seedRandomNumber();
    g.seeded = true;
}

}  // namespace

uint32_t seedRandomNumber() {
    Generator& g = generator();
    const uint64_t r = drawFifteenBits(platform::currentClock().nowMs());
    g.seedState *= r;
    g.seedState = g.seedState * 0x5DEECE66DULL + 11;
    // Takes bits 17 to 47. The 64-bit products need no mask, since higher bits never affect lower
    // ones.
    return static_cast<uint32_t>((g.seedState >> 17) & 0x7FFFFFFF);
}

uint32_t xorshiftStep(uint32_t& x, uint32_t& y, uint32_t& z, uint32_t& w) {
    // Four zero words would yield 0 forever; the non-zero starting constants rule that out
    // whatever the seed is.
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

namespace {

uint32_t nextDraw(Generator& g) {
    seedIfNeeded(g);
    RandomState& s = g.state;
    return xorshiftStep(s.x, s.y, s.z, s.w);
}

}  // namespace

uint32_t getRandomNumber() {
    Generator& g = generator();
    const uint32_t value = nextDraw(g);
    if (g.observer) g.observer(value, 0, value);
    return value;
}

uint32_t randomBelow(uint32_t n) {
    Generator& g = generator();
    const uint32_t value = nextDraw(g);
    const uint32_t result = n ? value % n : value;
    if (g.observer) g.observer(value, n, result);
    return result;
}

void setRandomDrawObserver(RandomDrawObserver observer) { generator().observer = observer; }

double randomDouble() {
    return getRandomNumber() * (1.0 / 4294967295.0);
}

RandomState getRandomState() {
    Generator& g = generator();
    // Seeding first makes the returned state the one the next draw really uses.
    seedIfNeeded(g);
    return g.state;
}

void setRandomState(const RandomState& state) {
    Generator& g = generator();
    g.state = state;
    // Without this the next draw would overwrite w with a clock seed and the replay would differ.
    g.seeded = true;
}

uint32_t rollDice(int32_t count, int32_t sides) {
    uint32_t sum = 0;
    if (count >= 1 && sides >= 1) {
        for (int32_t i = 0; i < count; ++i) {
            // A draw of 10 on six sides gives 10 % 6 + 1 = 5.
            sum += randomBelow(static_cast<uint32_t>(sides)) + 1;
        }
    }
    generator().lastDiceRoll = static_cast<int32_t>(sum);
    return sum;
}

int32_t getLastDiceRoll() { return generator().lastDiceRoll; }
void setLastDiceRoll(int32_t value) { generator().lastDiceRoll = value; }
