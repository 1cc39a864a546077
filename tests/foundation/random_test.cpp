#include "foundation/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/dice.h"

namespace {

constexpr RandomState marsaglia{123456789, 362436069, 521288629, 88675123};

// Puts the process-wide generator back after each test.
class Random : public ::testing::Test {
protected:
    void SetUp() override { saved = getRandomState(); }
    void TearDown() override { setRandomState(saved); }
    RandomState saved;
};

}  // namespace

TEST_F(Random, ReferenceSequenceOfTheXorshiftGenerator) {
    setRandomState(marsaglia);
    EXPECT_EQ(getRandomNumber(), 3701687786u);
    EXPECT_EQ(getRandomNumber(), 458299110u);
    EXPECT_EQ(getRandomNumber(), 2500872618u);
    // The state read back continues the same sequence.
    const RandomState middle = getRandomState();
    const uint32_t next = getRandomNumber();
    setRandomState(middle);
    EXPECT_EQ(getRandomNumber(), next);
}

std::vector<std::array<uint32_t, 3>> observedDraws;

TEST_F(Random, TheObserverSeesEveryDrawWithItsModulus) {
    observedDraws.clear();
    setRandomDrawObserver([](uint32_t value, uint32_t modulus, uint32_t result) {
        observedDraws.push_back({value, modulus, result});
    });
    setRandomState(marsaglia);
    getRandomNumber();
    EXPECT_EQ(randomBelow(100), 458299110u % 100);
    EXPECT_EQ(rollDice(1, 6), 2500872618u % 6 + 1);
    setRandomDrawObserver(nullptr);
    getRandomNumber();
    const std::vector<std::array<uint32_t, 3>> expected = {
        {3701687786u, 0, 3701687786u}, {458299110u, 100, 10}, {2500872618u, 6, 2500872618u % 6}};
    EXPECT_EQ(observedDraws, expected);
}

TEST_F(Random, RandomDoubleReachesBothEnds) {
    // With x = 0 the next draw is w ^ (w >> 19).
    setRandomState({0, 0, 0, 0xFFFFE000u});
    EXPECT_EQ(randomDouble(), 1.0);
    setRandomState({0, 0, 0, 0});
    EXPECT_EQ(randomDouble(), 0.0);
}

TEST_F(Random, DiceWithoutCountOrSidesGiveZeroAndDrawNothing) {
    setRandomState(marsaglia);
    const struct {
        int32_t count, sides;
    } cases[] = {{0, 6}, {3, 0}, {-1, 6}, {2, -4}};
    for (const auto& c : cases) {
        setLastDiceRoll(99);
        EXPECT_EQ(rollDice(c.count, c.sides), 0u) << c.count << "d" << c.sides;
        EXPECT_EQ(getLastDiceRoll(), 0);
    }
    EXPECT_EQ(getRandomState(), marsaglia);
    EXPECT_EQ(Dice(0, 6, 5).roll(), 5);
}

TEST_F(Random, RollsStayInRangeAndAreKeptAsTheLastRoll) {
    setRandomState(marsaglia);
    for (int i = 0; i < 500; ++i) {
        const uint32_t r = rollDice(3, 6);
        ASSERT_GE(r, 3u);
        ASSERT_LE(r, 18u);
        EXPECT_EQ(getLastDiceRoll(), static_cast<int32_t>(r));
        EXPECT_EQ(rollDice(1, 1), 1u);
        const int32_t d = Dice(2, 4, 3).roll();
        ASSERT_GE(d, 5);
        ASSERT_LE(d, 11);
    }
    // The first roll of the reference sequence: 3701687786 % 6 + 1.
    setRandomState(marsaglia);
    EXPECT_EQ(rollDice(1, 6), 3701687786u % 6 + 1);
}

TEST(Dice, DefaultsToOneEachAndClampsToBytes) {
    EXPECT_EQ(Dice(), Dice(1, 1, 1));
    const Dice d(-5, 300, 7);
    EXPECT_EQ(d.number, 0);
    EXPECT_EQ(d.sides, 255);
    EXPECT_EQ(d.bonus, 7);
}
