// The party rules: members, gold, items, the end of a battle, the light and the free
// functions over the party list.
#include <gtest/gtest.h>

#include <vector>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/party.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "foundation/random.h"

namespace {

// Loads three states and three characters into the global lists, on top of the data folder set up
// by the base class. A state's place in the list is its bit in a character's states: 1 << 0 is
// Dead, 1 << 1 Stone, 1 << 2 Sleep. Characters 0, 1 and 2 are A, B and C, in no party, with levels
// 3, 4, 5 and gold 1, 0, 10. Parties hold only character ids and find the characters through the
// list, so TearDown must clear the lists for the next test.
class PartyRulesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\"/>"
                            u"<data name=\"Stone\" actionRestriction=\"1\" removalConditions=\"2\"/>"
                            u"<data name=\"Sleep\" actionRestriction=\"1\" recoverRateOnAttack=\"50\"/></States>");
        fillList<MyrCharacterList>(u"<CharacterList><Character name=\"A\" party=\"-1\" HP=\"5\" maxHP=\"5\" level=\"3\" gold=\"1\"/>"
                               u"<Character name=\"B\" party=\"-1\" HP=\"5\" maxHP=\"5\" level=\"4\" gold=\"0\"/>"
                               u"<Character name=\"C\" party=\"-1\" HP=\"5\" maxHP=\"5\" level=\"5\" gold=\"10\"/>"
                               u"</CharacterList>");
    }
    void TearDown() override {
        StateDatabase::getInstance().clear();
        MyrCharacterList::getInstance().clear();
        MyrPartyList::getInstance().clear();
        DataFolderTest::TearDown();
    }
    static MyrCharacter& character(int id) { return *MyrCharacterList::getInstance().getById(id); }
    // Builds party 0 by real joins, so each character's own party index is set as well. A refused
    // member is reported as a test failure but does not stop the building.
    static MyrParty partyOf(std::initializer_list<int32_t> ids) {
        MyrParty party(0);
        for (int32_t id : ids) EXPECT_TRUE(party.addMember(id));
        return party;
    }
};

TEST_F(PartyRulesTest, MembersJoinLeaveAndSwap) {
    MyrParty party(1);
    EXPECT_FALSE(party.addMember(9));  // names no character, like a full party
    // A new party is active before anyone has joined, and the refused join leaves it so.
    EXPECT_TRUE(party.isActive());
    EXPECT_TRUE(party.addMember(2));
    EXPECT_TRUE(party.addMember(0));
    // Joining also writes the party's id into the character, so both sides of the link must change
    // together.
    EXPECT_EQ(character(2).getPartyIndex(), 1);
    EXPECT_EQ(party.indexOfMember(&character(0)), 1);
    EXPECT_EQ(party.indexOfMember(&character(1)), -1);
    // The slots hold 2, 0 and slot 2 is empty. Swapping slot 0 with an empty one leaves no gap:
    // the members end up as 0, 2.
    party.swapMembers(0, 2);
    EXPECT_EQ(party.getCharacterId(0), 0);
    EXPECT_EQ(party.getCharacterId(1), 2);
    EXPECT_EQ(party.getTotalLevel(), 3 + 5);

    // Negative and empty slots change nothing.
    for (int bad : {-1, 6, 4}) party.removeMemberAt(bad);
    EXPECT_EQ(party.getMemberCount(), 2);
    // Removal closes the gap, so character 2 moves up to slot 0, and it cuts the link on the
    // character's side with -1.
    party.removeMemberAt(0);
    EXPECT_EQ(party.getCharacterId(0), 2);
    EXPECT_EQ(character(0).getPartyIndex(), -1);
    party.setDirection(4);
    // When the last member leaves, the party turns inactive and its direction goes from 4 back to
    // 1.
    party.removeMemberAt(0);
    EXPECT_FALSE(party.isActive());
    EXPECT_EQ(party.getDirection(), 1);

    // A party id that does not fit the character's byte is refused without a change.
    MyrParty wide(200);
    EXPECT_FALSE(wide.addMember(1));
    EXPECT_FALSE(wide.isActive());
    EXPECT_EQ(character(1).getPartyIndex(), -1);

    MyrParty full(0);
    // setCharacterId fills slots directly, without the checks of a join, so one character can take
    // all six. addMember then refuses because no slot is free, however few different characters
    // there are.
    for (int i = 0; i < 6; ++i) full.setCharacterId(i, 0);
    EXPECT_FALSE(full.addMember(1));
    EXPECT_TRUE(full.isActive());

    MyrParty ghosts(0);
    ghosts.setCharacterId(0, 1);
    ghosts.setCharacterId(1, 7);
    std::vector<Battler*> members;
    ghosts.getMembers(members);
    // Id 7 names no character and yields a null entry in its place, while empty slots yield
    // nothing. Users of this list have to expect null pointers.
    EXPECT_EQ(members, (std::vector<Battler*>{&character(1), nullptr}));
}

TEST_F(PartyRulesTest, GoldIsSharedAndPaid) {
    MyrParty party = partyOf({0, 1, 2});
    character(2).setGold(99999990);
    // 100 split three ways is 33 each, and that share is the result. A goes from 1 to 34; C would
    // reach 100000023 and is held at the purse limit of 99999999.
    EXPECT_EQ(party.divideGold(100, false), 33);
    EXPECT_EQ(character(0).getGold(), 34);
    EXPECT_EQ(character(2).getGold(), 99999999);

    character(0).setGold(1);
    character(1).setGold(0);
    character(2).setGold(10);
    // Members pay in turns, one piece at a time: A gives its only piece, B has none, and C covers
    // the other 4, ending at 6.
    EXPECT_TRUE(party.payGold(5));
    EXPECT_EQ(character(0).getGold(), 0);
    EXPECT_EQ(character(2).getGold(), 6);
    // The party owns only 6, so the payment is refused as a whole and no purse is touched.
    EXPECT_FALSE(party.payGold(7));
    EXPECT_EQ(character(2).getGold(), 6);

    // A negative amount is shared among those who can move; the sleeper moves but cannot act.
    character(1).setStates(1 << 2);
    character(2).setStates(1 << 1);
    // The share is 30 / 2 = 15, because A and the sleeping B are counted and the petrified C is
    // not. Only A is credited, as B cannot act.
    EXPECT_TRUE(party.payGold(-30));
    EXPECT_EQ(character(0).getGold(), 15);
    EXPECT_EQ(character(1).getGold(), 0);
    EXPECT_EQ(character(2).getGold(), 6);
    // Paying the most negative amount (a script's -1e300 saturates to it) shares out the most.
    EXPECT_TRUE(party.payGold(INT64_MIN));
    // INT64_MIN has no positive counterpart in int64_t, so the amount cannot simply be negated.
    // A's purse stops at the limit.
    EXPECT_EQ(character(0).getGold(), 99999999);
}

// Checks payGold against a slow model that takes the pieces one by one, over 300 random cases. The
// fixed random state makes a failing round repeatable.
TEST_F(PartyRulesTest, PayingMatchesTakingOnePieceAtATime) {
    MyrParty party = partyOf({0, 1, 2});
    setRandomState({7, 8, 9, 10});
    for (int round = 0; round < 300; ++round) {
        int32_t gold[3];
        for (int32_t& g : gold) g = int32_t(randomBelow(12));
        const int64_t amount = randomBelow(30);
        for (int i = 0; i < 3; ++i) character(i).setGold(gold[i]);
        // The literal rule.
        const int64_t total = int64_t{gold[0]} + gold[1] + gold[2];
        // An amount below 1 needs no funds; otherwise the three purses together must cover it.
        const bool enough = amount < 1 || total >= amount;
        // Walks the members in a circle and skips empty purses. The loop ends only because the
        // total is known to cover the amount. Purses 1, 0, 10 and amount 5 become 0, 0, 6.
        if (enough && amount >= 1)
            for (int64_t left = amount, i = 0; left > 0; i = (i + 1) % 3)
                if (gold[i] > 0) --gold[i], --left;
        if (amount < 1) continue;  // shared out instead
        ASSERT_EQ(party.payGold(amount), enough) << round;
        for (int i = 0; i < 3; ++i) ASSERT_EQ(character(i).getGold(), gold[i]) << round << " member " << i;
    }
    // Amounts this large would take a hundred million single steps, so the result must be computed
    // rather than counted out. 150000000 less 100000000 leaves 50000000.
    for (int i = 0; i < 3; ++i) character(i).setGold(50000000);
    EXPECT_TRUE(party.payGold(100000000));
    EXPECT_EQ(character(0).getGold() + character(1).getGold() + character(2).getGold(), 50000000);
}

TEST_F(PartyRulesTest, BattleEndTownAndLight) {
    MyrParty party = partyOf({0, 1});
    party.getBuffs().add(Buff(parameter_id::kStrength, 2, 0, false));
    character(0).getBuffs().add(Buff(parameter_id::kStrength, 1, 0, false));
    // The defend command is what makes isGuard() true, so endBattle has to reset the command as
    // well as the buffs and drained levels.
    character(0).getCommand().kind = BattleAction::kDefend;
    character(1).setStates(1 << 1);
    character(1).setDrainedLevels(2);
    party.endBattle();
    EXPECT_EQ(party.getBuffs().getTotal(parameter_id::kStrength), 0);
    EXPECT_EQ(character(0).getBuffs().getTotal(parameter_id::kStrength), 0);
    EXPECT_FALSE(character(0).isGuard());
    EXPECT_EQ(character(1).getDrainedLevels(), 0);
    EXPECT_EQ(character(1).getStates(), 1 << 1);  // stone ends in town only

    struct Recorder : PartyLightListener, PartyDestructionListener {
        void onLightChanged(MyrParty&) override { ++lights; }
        void onPartyDestroyed(MyrParty*) override { ++destroyed; }
        int lights = 0, destroyed = 0;
    } recorder;
    party.setLightListener(&recorder);
    auto light = std::make_unique<PartyLight>();
    light->strength = 5;
    // The party takes ownership of the light and notifies the listener once. Only strength was
    // set, so the 100 read below is the default of a new PartyLight.
    party.setLightSource(std::move(light));
    EXPECT_EQ(recorder.lights, 1);
    EXPECT_EQ(party.getLightSource()->halfDoorDetection, 100);
    party.setLocation(u"B1F.map");
    // The map name is the location without its ".map" ending.
    EXPECT_EQ(party.getMapName(), u"B1F");
    // Returning to town drops the light and the location, and it lifts the Stone state that the
    // end of the battle left in place.
    party.returnToTown();
    EXPECT_EQ(party.getLightSource(), nullptr);
    EXPECT_EQ(party.getLocation(), u"");
    EXPECT_EQ(character(1).getStates(), 0);
    {
        // The inner block ends this party's life while the recorder still exists, so the notice
        // sent on destruction can be counted.
        MyrParty gone(3);
        gone.setDestructionListener(&recorder);
    }
    EXPECT_EQ(recorder.destroyed, 1);

    character(0).setHPValue(0);
    setRandomState({1, 2, 3, 4});
    // A has no hit points left, so B is the only candidate and each draw must return it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(party.getRandomAbleMember(), &character(1));
    EXPECT_EQ(party.addItemToMembers(-1, false), -1);
    // Item -1 is refused with -1. Item 3 goes to A, who can still carry things with no hit points,
    // and the true argument leaves it unidentified.
    EXPECT_EQ(party.addItemToMembers(3, true), 0);
    EXPECT_TRUE(character(0).isUnidentified(0));
}

TEST_F(PartyRulesTest, PartiesOfTheList) {
    fillList<MyrPartyList>(u"<PartyList><Party id=\"0\" location=\"B1F.map\" active=\"1\" characterIDs=\"0\"/>"
                       u"<Party id=\"1\" location=\"B1F.map\" x=\"5\" y=\"6\" characterIDs=\"1\"/>"
                       u"<Party id=\"2\" location=\"\" active=\"0\" characterIDs=\"2,-1\"/></PartyList>");
    auto& parties = MyrPartyList::getInstance();
    EXPECT_EQ(parties.get(2)->getCharacterId(0), 2);
    EXPECT_FALSE(parties.get(2)->isActive());
    EXPECT_EQ(getActiveParty(), parties.get(0));
    // Party 1 stands at 5,6. Cells one step away along a row or column find it; the diagonal 6,7
    // and the cell two steps off at 5,8 do not.
    const std::tuple<int, int, bool> cells[] = {{5, 7, true}, {5, 5, true}, {4, 6, true}, {6, 7, false}, {5, 8, false}};
    for (const auto& [x, y, found] : cells) EXPECT_EQ(findPartyNear(u"B1F.map", x, y) == parties.get(1), found) << x << "," << y;
    // Map names are compared with their case, so "b1f.map" is a different map.
    EXPECT_EQ(findPartyNear(u"b1f.map", 5, 6), nullptr);
    character(0).setParty(0);
    // The character stores only the party's number, and getParty() looks it up in the party list.
    EXPECT_EQ(character(0).getParty(), parties.get(0));
    ClearSelection();
    EXPECT_EQ(getActiveParty(), nullptr);
    EXPECT_EQ(parties.get(0)->getMemberCount(), 1);  // it has a location: it waits there
}

}  // namespace

namespace {

// Finding a record by id relies on a remembered lookup that must follow inserts, moves and
// removals. The test asks between the changes, so a lookup left over from before would show.
TEST(ListLookup, FollowsEveryChangeOfTheList) {
    auto& enemies = MyrEnemyList::getInstance();
    fillList<MyrEnemyList>(u"<Enemies><data id=\"5\"/><data id=\"7\"/><data id=\"9\"/></Enemies>");
    EXPECT_EQ(enemies.indexOf(7), 1);
    EXPECT_EQ(enemies.indexOf(8), -1);
    auto later = std::make_unique<MyrEnemyData>();
    later->setId(7);
    enemies.insert(std::move(later), enemies.size());
    EXPECT_EQ(enemies.indexOf(7), 3);  // the last record of the id
    // The ids go from 5, 7, 9, 7 to 7, 5, 7, 9, so the last 7 is now at index 2. Removing that one
    // leaves 7, 5, 9, and the remaining 7 is found at index 0.
    enemies.move(3, 0);
    EXPECT_EQ(enemies.indexOf(7), 2);
    enemies.remove(2);
    EXPECT_EQ(enemies.indexOf(7), 0);
    EXPECT_EQ(enemies.indexOf(9), 2);
    // An id changed in place: a stale hit is noticed, a new id after invalidateLookup.
    enemies.get(2)->setId(11);
    EXPECT_EQ(enemies.indexOf(9), -1);
    enemies.invalidateLookup();
    EXPECT_EQ(enemies.indexOf(11), 2);
    // Very sparse ids are scanned.
    enemies.get(0)->setId(2000000000);
    enemies.invalidateLookup();
    // A table with one entry per id up to 2000000000 would be far too large, yet the answers must
    // stay the same.
    EXPECT_EQ(enemies.indexOf(2000000000), 0);
    EXPECT_EQ(enemies.indexOf(5), 1);
    // Also leaves the shared list empty for later tests, since no fixture cleans up here.
    enemies.clear();
    EXPECT_EQ(enemies.indexOf(5), -1);
}

}  // namespace
