// The training grounds' roster rules and the temple's fees and outcomes on the town fixture.
#include <gtest/gtest.h>

#include "database/state_database.h"
#include "db_test_support.h"
#include "game/menus/bonus_division_window.h"
#include "game/menus/temple_window.h"
#include "game/menus/training_grounds_window.h"
#include "town_fixture.h"

namespace {

using game::meetsClassRequirements;

class RosterRulesTest : public menus_test::TownTest {};

// An alignment passes when the class's flags are 0 or have the bit of that number. Flags 5 are
// binary 101, so alignments 0 and 2 pass and 1 fails. The two arrays differ in the third ability
// alone, the piety that class 1 wants at 11 or more.
TEST_F(RosterRulesTest, ClassRequirementsCheckAbilitiesAndAlignmentFlags) {
    const int8_t plain[6] = {8, 8, 8, 8, 8, 8};
    const int8_t pious[6] = {8, 8, 11, 8, 8, 8};
    const struct {
        int classIndex;
        const int8_t* abilities;
        int alignment;
        bool expected;
    } cases[] = {
        {0, plain, 0, true}, {0, plain, 1, true}, {0, plain, 2, true},    // flags 0: every alignment
        {1, pious, 0, true}, {1, pious, 1, false}, {1, pious, 2, true},   // flags 5: good and evil
        {1, plain, 0, false},                                              // piety below 11
        {3, plain, 0, false}, {-1, plain, 0, false},                       // no such class
    };
    for (const auto& c : cases)
        EXPECT_EQ(meetsClassRequirements(c.classIndex, c.abilities, c.alignment), c.expected)
            << c.classIndex << " " << c.alignment;
}

// An empty result is the refusal, given alike for a taken name and an empty one, and the
// comparison respects case. The last input is 15 letters and a surrogate pair, 17 units; a plain
// cut at 16 would keep the first half of the pair, so 15 letters come back.
TEST_F(RosterRulesTest, NewNamesAreTestedAsTheyWillBeStored) {
    character(2).setName(u"Abcdefghijklmnop");  // 16 units
    EXPECT_EQ(game::findCharacterByName(u"Gorm"), 0);
    EXPECT_EQ(game::findCharacterByName(u"gorm"), -1);
    EXPECT_EQ(game::newUniqueName(u"gorm"), u"gorm");
    EXPECT_EQ(game::newUniqueName(u"Gorm"), u"");
    EXPECT_EQ(game::newUniqueName(u""), u"");
    // A 17th unit is cut before the test: the cut name is taken.
    EXPECT_EQ(game::newUniqueName(u"Abcdefghijklmnopq"), u"");
    EXPECT_EQ(game::newUniqueName(u"Abcdefghijklmnoq!"), u"Abcdefghijklmnoq");
    // Half a surrogate pair is never stored.
    EXPECT_EQ(game::newUniqueName(u"abcdefghijklmno\U0001F600"), u"abcdefghijklmno");
}

TEST_F(RosterRulesTest, ClassChangeStartsOverAndAges) {
    MyrCharacter& odo = character(2);
    // Five years are added: 14 becomes 19 here, while 252 further down would give 257 and stops at
    // 255.
    odo.setAge(14);
    odo.setExp(5000);
    ASSERT_TRUE(odo.addItem(4, 0));  // the cursed ring comes off too
    ASSERT_TRUE(odo.equipItem(0));
    EXPECT_TRUE(game::changeCharacterClass(odo, 0));
    EXPECT_EQ(odo.getClassId(), 0);
    EXPECT_EQ(odo.getLevel(), 1);
    EXPECT_EQ(odo.getExp(), 0);
    EXPECT_EQ(odo.getAge(), 19);
    EXPECT_EQ(odo.getAbilities()[4], 8);
    EXPECT_FALSE(odo.isEquipped(0));

    MyrCharacter& lia = character(5);
    lia.setAge(252);
    EXPECT_TRUE(game::changeCharacterClass(lia, 0));
    EXPECT_EQ(lia.getAge(), 255);

    EXPECT_FALSE(game::changeCharacterClass(lia, 0));  // already of that class
    // Class 2 is asked for because the character is already of class 0, so the same-class rule
    // cannot be what refuses the change.
    lia.setStates(1);
    EXPECT_FALSE(game::changeCharacterClass(lia, 2));  // dead
    EXPECT_EQ(lia.getClassId(), 0);
}

// Party slots hold roster indices, so removing index 2 lowers the indices above it by one: 1, 3, 4
// becomes 1, 2, 3, and the active party's 0, 1, 4, 3 becomes 0, 1, 3, 2. A slot left unadjusted
// would point at the wrong character.
TEST_F(RosterRulesTest, DeletionRenumbersEveryParty) {
    MyrParty& waiting = *MyrPartyList::getInstance().get(1);
    waiting.setCharacterId(0, 1);
    waiting.setCharacterId(1, 3);
    waiting.setCharacterId(2, 4);
    EXPECT_TRUE(game::deleteRosterCharacter(2));
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 5);
    EXPECT_EQ(character(2).getName(), u"Tam");
    const int32_t expected[] = {1, 2, 3, -1};
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(waiting.getCharacterId(slot), expected[slot]);
    const int32_t active[] = {0, 1, 3, 2, -1};
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(party().getCharacterId(slot), active[slot]);

    // A member is taken out of its party; the later members move up.
    EXPECT_TRUE(game::deleteRosterCharacter(1));
    // Index 1 drops out of 0, 1, 3, 2 and the two behind it are lowered to 2 and 1. Four
    // characters remain, indices 0 to 3, so deleting 4 is refused.
    const int32_t after[] = {0, 2, 1, -1};
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(party().getCharacterId(slot), after[slot]);
    EXPECT_FALSE(game::deleteRosterCharacter(4));
}

TEST_F(RosterRulesTest, DonationIsTheFeesTimesTheLevel) {
    // 12 is the bits 4 and 8, states 2 and 3, whose fees add up to 30; the donation of 180 is six
    // times that.
    EXPECT_EQ(game::sumStateFees(12), 30);
    EXPECT_EQ(game::templeDonation(character(3)), 180);
    EXPECT_TRUE(game::needsTemple(character(3)));
    character(0).setStates(2);  // asleep: no fee
    EXPECT_FALSE(game::needsTemple(character(0)));
    EXPECT_EQ(game::templeDonation(character(0)), 0);
    // 64 bits: a fee of 65535 at level 65535 does not wrap.
    StateDatabase::getInstance().get(2)->setBaseFee(65535);
    // State set 4 holds state 2 alone, the one whose fee was just raised. The product, 4294836225,
    // is above the largest signed 32-bit value, 2147483647.
    character(3).setStates(4);
    character(3).setLevelValue(65535);
    EXPECT_EQ(game::templeDonation(character(3)), int64_t{65535} * 65535);
}

TEST_F(RosterRulesTest, OnlyTheThirtyTwoBitsOfAStateSetCount) {
    std::u16string states = u"<States><data name=\"Dead\" deathState=\"1\"/>";
    for (int i = 1; i < 33; ++i) states += u"<data name=\"S\"/>";
    states += u"<data name=\"Costly\" baseFee=\"50\"/></States>";
    fillList<StateDatabase>(states);
    // Bit 0 must not charge state 32.
    EXPECT_EQ(game::sumStateFees(1), 0);
    character(0).setStates(1);
    EXPECT_FALSE(game::needsTemple(character(0)));
}

TEST_F(RosterRulesTest, CureAndFailureChangeTheStates) {
    MyrCharacter& tam = character(3);
    // The set is 14. The cure takes off bits 4 and 8, which cost a fee, and leaves 2.
    tam.setStates(12 | 2);  // poison, paralysis and a fee-less sleep
    game::applyTempleCure(tam);
    EXPECT_EQ(tam.getStates(), 2);

    MyrCharacter& gorm = character(0);
    gorm.setStates(1);
    gorm.setHPValue(0);
    game::applyTempleCure(gorm);
    EXPECT_EQ(gorm.getStates(), 0);
    EXPECT_EQ(gorm.getHP(), 30);

    // A failure moves to the top state's next state set; none named changes nothing.
    tam.setStates(8);
    game::applyTempleFailure(tam);
    EXPECT_EQ(tam.getStates(), 8);
    // The next state is a set, not a state number: 1 is stored as it stands and means bit 0. Read
    // as a number it would have given the set 2.
    StateDatabase::getInstance().get(3)->setNextStateId(1);
    game::applyTempleFailure(tam);
    EXPECT_EQ(tam.getStates(), 1);
}

TEST(BonusPoints, TableOfDrawsAndRolls) {
    // The columns are draw, roll and points. The draw picks a base of 7, 17, 27, 37, 47 or 57 and
    // the roll of 0 to 3 is added: 35448 with 1 is 37 + 1 = 38. At 35516 and 35534 the result is a
    // flat 60. A draw of -1 or 35535, or a roll of -1 or 4, gives -1.
    const int32_t cases[][3] = {
        {0, 0, 7},      {32207, 3, 10}, {32208, 0, 17}, {35363, 3, 20}, {35364, 0, 27}, {35448, 1, 38},
        {35478, 2, 49}, {35515, 2, 59}, {35516, 0, 60}, {35534, 3, 60}, {35535, 0, -1}, {-1, 0, -1},
        {5, 4, -1},     {5, -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(game::bonusPointsFor(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    // The draw is random, so only the shape of the result can be checked. Less the 7, the last
    // digit is the roll, 0 to 3; the flat 60 fits as well, since 53 ends in 3.
    for (int i = 0; i < 50; ++i) {
        const int32_t points = game::rollBonusPoints();
        EXPECT_GE(points, 7);
        EXPECT_LE(points, 60);
        EXPECT_LE((points - 7) % 10, 3) << points;
    }
}

}  // namespace
