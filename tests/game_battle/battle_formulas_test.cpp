// The battle's pure formulas against the seeded generator: each expected draw is computed here
// from the generator's own next values.
#include "game/battle/battle_formulas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "database/battle_action.h"
#include "database/item_table_list.h"
#include "foundation/random.h"
#include "test_battler.h"

namespace {

// The next n raw draws, the generator left as it was.
std::vector<uint32_t> peekDraws(int n) {
    const RandomState state = getRandomState();
    std::vector<uint32_t> draws;
    for (int i = 0; i < n; ++i) draws.push_back(getRandomNumber());
    setRandomState(state);
    return draws;
}

int drawsUsed(const RandomState& before) {
    const RandomState after = getRandomState();
    RandomState probe = before;
    setRandomState(probe);
    for (int n = 0; n < 8; ++n) {
        if (getRandomState() == after) {
            setRandomState(after);
            return n;
        }
        getRandomNumber();
    }
    setRandomState(after);
    return -1;
}

TEST(BattleFormulas, SurpriseRollsTheSecondDieOnlyAfterAFirstAbove20) {
    std::set<int> seen;
    setRandomState({123456789, 362436069, 521288629, 1});
    for (int round = 0; round < 200; ++round) {
        const int seed = round;
        const std::vector<uint32_t> next = peekDraws(2);
        const int a = static_cast<int>(next[0] % 100) + 1;
        const int b = static_cast<int>(next[1] % 100) + 1;
        const RandomState before = getRandomState();
        const int surprise = game::rollSurprise();
        const int expected = a <= 20 ? 1 : b <= 16 ? 2 : 0;
        EXPECT_EQ(surprise, expected) << seed;
        EXPECT_EQ(drawsUsed(before), a <= 20 ? 1 : 2) << seed;
        EXPECT_EQ(getLastDiceRoll(), a <= 20 ? a : b) << seed;
        seen.insert(surprise);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(BattleFormulas, FriendlyGreeting) {
    setRandomState({1, 2, 3, 4});
    struct Case {
        int rate;
        int draws;
    } cases[] = {{0, 0}, {100, 0}, {255, 0}, {1, 1}, {99, 1}};
    for (const Case& c : cases) {
        const double next = peekDraws(1)[0] / 4294967295.0;
        const RandomState before = getRandomState();
        const bool friendly = game::isFriendlyGreeting(c.rate);
        EXPECT_EQ(drawsUsed(before), c.draws) << c.rate;
        EXPECT_EQ(friendly, c.rate >= 100 || (c.rate > 0 && next <= c.rate / 100.0)) << c.rate;
    }
}

TEST(BattleFormulas, EscapeChance) {
    struct Case {
        int surprise, members;
        int64_t partyLevel, enemyLevel;
        int chance;
    } cases[] = {
        {1, 1, 0, 99, 100}, {0, 1, 10, 10, 110}, {0, 1, 9, 10, 90},  {0, 3, 10, 10, 100},
        {0, 4, 10, 10, 95}, {0, 6, 10, 10, 95},  {0, 6, 9, 10, 75},  {2, 4, 3, 4, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::getEscapeChance(c.surprise, c.members, c.partyLevel, c.enemyLevel), c.chance)
            << c.surprise << " " << c.members << " " << c.partyLevel;
}

TEST(BattleFormulas, InitiativeModifiers) {
    const std::pair<int, int> cases[] = {{0, 5},  {1, 5},  {2, 3}, {3, 3}, {4, 2},   {5, 2},
                                         {6, 1},  {7, 1},  {8, 0}, {14, 0}, {15, -1}, {20, -6}};
    for (const auto& [c, modifier] : cases) EXPECT_EQ(game::getInitiativeModifier(c), modifier) << c;
}

TEST(BattleFormulas, InitiativeRolls) {
    setRandomState({123456789, 362436069, 521288629, 9});
    TestBattler member;
    member.abilities[4] = 10;
    BattleAction record;
    record.actor = &member;
    // A member: d10 + modifier(10) = d10, at most 10.
    uint32_t next = peekDraws(1)[0];
    EXPECT_EQ(game::rollInitiative(record), std::min(int(next % 10) + 1, 10));
    // A member with agility 20 may act before everybody: d10 - 6.
    member.abilities[4] = 20;
    next = peekDraws(1)[0];
    EXPECT_EQ(game::rollInitiative(record), int(next % 10) + 1 - 6);
    // An enemy without agility and buff: 2 .. 9 from one mod-8 draw.
    TestBattler enemy;
    enemy.enemy = true;
    enemy.abilities[4] = 0;
    record.actor = &enemy;
    for (int i = 0; i < 20; ++i) {
        next = peekDraws(1)[0];
        const RandomState before = getRandomState();
        const int initiative = game::rollInitiative(record);
        EXPECT_EQ(initiative, int(next % 8) + 2);
        EXPECT_EQ(drawsUsed(before), 1);
    }
    // An enemy whose agility and buff sum to 0 counts 7, then its buff again.
    enemy.abilities[4] = -4;
    enemy.getBuffs().add(Buff(parameter_id::kAgility, 4, 0, false));
    next = peekDraws(1)[0];
    EXPECT_EQ(game::rollInitiative(record), std::min(int(next % 10) + 1 + game::getInitiativeModifier(7 + 4), 10));
    // With agility 0 and the buff, c = buff twice.
    enemy.abilities[4] = 0;
    next = peekDraws(1)[0];
    EXPECT_EQ(game::rollInitiative(record), std::min(int(next % 10) + 1 + game::getInitiativeModifier(4 + 4), 10));
}

TEST(BattleFormulas, SharesAndChances) {
    EXPECT_EQ(game::getExperienceShare(90, 4), 22);
    EXPECT_EQ(game::getExperienceShare(90, 0), 0);
    EXPECT_EQ(game::getExperienceShare(int64_t{4'000'000'000}, 1), 99'999'999);
    EXPECT_EQ(game::getDispellChance(5, 1), 65);
    EXPECT_EQ(game::getDispellChance(1, 20), 5);  // the floor
    EXPECT_EQ(game::getDisarmChance(1, 0, 3), 5);  // (1 - 3 - 7) x 100 / 70 = -12
    EXPECT_EQ(game::getDisarmChance(10, 2, 1), 31);
}

TEST(BattleFormulas, BreathDamage) {
    EXPECT_EQ(game::getBreathDamage(100, 100, 0), 50);
    EXPECT_EQ(game::getBreathDamage(100, 100, 100), 0);  // full resistance never harms
    EXPECT_EQ(game::getBreathDamage(100, 100, 150), 0);
    EXPECT_EQ(game::getBreathDamage(100, 150, 50), 37);
    EXPECT_LT(game::getBreathDamage(100, -100, 0), 0);  // a negative rate heals
}

TEST(BattleFormulas, ChestGoldIsNeverTaken) {
    ItemTableData table;
    table.setGold(10);
    table.setGoldVariance(0);
    EXPECT_EQ(game::rollChestGold(&table, 36), 46);  // 10 + 1d1 - 1 + 36
    table.setGoldVariance(-1);
    EXPECT_EQ(game::rollChestGold(&table, 0), 9);  // a negative variance gives gold - 1
    table.setGold(0);
    table.setGoldVariance(-5);
    EXPECT_EQ(game::rollChestGold(&table, 0), 0);  // never below nothing
    EXPECT_EQ(game::rollChestGold(nullptr, 12), 12);
}

TEST(BattleFormulas, ChestItemIndexStaysInItsRange) {
    // The generator's step is linear in its fourth word: solve for the state whose next draw is
    // 4294967295, which makes randomDouble exactly 1.0.
    RandomState top{1, 2, 3, 0};
    {
        uint32_t x = 1, y = 2, z = 3, w = 0;
        const uint32_t base = xorshiftStep(x, y, z, w);  // with w = 0
        // The new word is w ^ (w >> 19) ^ t with t fixed by x: choose w with w ^ (w >> 19) = ~t.
        const uint32_t target = base ^ 0xFFFFFFFFu;
        uint32_t solved = 0;
        for (int bit = 31; bit >= 0; --bit) {
            const uint32_t high = bit + 19 <= 31 ? (solved >> (bit + 19)) & 1 : 0;
            solved |= (((target >> bit) & 1) ^ high) << bit;
        }
        top.w = solved;
    }
    setRandomState(top);
    ASSERT_EQ(peekDraws(1)[0], 0xFFFFFFFFu);
    EXPECT_EQ(game::rollChestItemIndex(3, 7), 7);
    setRandomState(top);
    EXPECT_EQ(game::rollChestItemIndex(7, 3), 7);
    setRandomState(top);
    EXPECT_EQ(game::rollChestItemIndex(5, 5), 5);
    setRandomState({1, 2, 3, 4});
    const uint32_t next = peekDraws(1)[0];
    EXPECT_EQ(game::rollChestItemIndex(3, 7), 3 + static_cast<int>(next / 4294967295.0 * 5));
}

}  // namespace
