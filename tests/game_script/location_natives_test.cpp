// Moves by map, by hierarchy and by cell, turns, pits and battles, as the host sees them.
#include <gtest/gtest.h>

#include <fstream>

#include "database/character.h"
#include "foundation/random.h"
#include "game/windows/game_window.h"
#include "game_api_test_support.h"
#include "script/script_library.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

// Gives the moves a small project on disk. Castle holds B1, B2 and B3 in that order, and the
// relative moves of setLocation step through that order.
class LocationTest : public GameApiTest {
protected:
    void SetUp() override {
        GameApiTest::SetUp();
        std::filesystem::create_directories(folder / "Project");
        std::ofstream(folder / "Project" / "MapHierarchy.ini") << "1 8192 Project\n3 8192 Castle\n0 0 B1\n0 0 B2\n0 0 B3\n";
        setScriptProjectFolder(folder);
    }
    void TearDown() override {
        // The folder setting is reached through a free function and outlasts the fixture, so it is
        // pointed back at the current directory for later tests.
        setScriptProjectFolder(std::filesystem::current_path());
        GameApiTest::TearDown();
    }
};

// The calls build on each other: each move starts from the map and cell the previous one left, so
// their order matters.
TEST_F(LocationTest, MovesByMapHierarchyAndDirection) {
    // A name without an extension gets ".map". The last number is 1 here, where no cell is given,
    // and 0 below, where the cell is passed.
    EXPECT_EQ(eval(u"setLocation(\"B2\")"), "true");
    EXPECT_EQ(host->take(), Lines{"setLocation B2.map 3 4 1"});
    run(u"setLocation(\"B2.map\", 7, 8);");
    EXPECT_EQ(host->take(), Lines{"setLocation B2.map 7 8 0"});
    // A negative step goes down the folder and a positive one up it: from B2 to B3, back to B2,
    // then B1. The cell 7 8 is carried along.
    run(u"setLocation(-1); setLocation(1); setLocation(1);");
    EXPECT_EQ(host->take(), (Lines{"setLocation B3.map 7 8 1", "setLocation B2.map 7 8 1", "setLocation B1.map 7 8 1"}));
    // B1 is the first map of the folder, so one more step up has no map to go to. The host gets a
    // status refresh and scene 7 instead of a setLocation, and the answer is still true. The call
    // without arguments does the same.
    EXPECT_EQ(eval(u"setLocation(1)"), "true");
    EXPECT_EQ(host->take(), (Lines{"partyStatus refresh", "scene 7"}));
    run(u"setLocation();");
    EXPECT_EQ(host->take(), (Lines{"partyStatus refresh", "scene 7"}));

    // Of the three calls, just the 4 reaches the host as a facing; 3 and the empty call produce a
    // view call.
    run(u"setDirection(3); setDirection(4); setDirection();");
    EXPECT_EQ(host->take(), (Lines{"view", "facing 4", "view"}));
    // warp stays on the current map, B1 after the moves above, and passes 0 when no direction is
    // given.
    run(u"warp(5, 6); Player.warp(1, 2, 8); Player.stepBack(); Player.goForward();");
    EXPECT_EQ(host->take(), (Lines{"setLocation B1.map 5 6 0", "setLocation B1.map 1 2 8", "move stepBack", "move goForward"}));
    EXPECT_EQ(eval(u"\"\" + save() + \" \" + System.load(2)"), "true true");
    EXPECT_EQ(host->take(), (Lines{"save 0", "load 2"}));
}

// The first number the host receives is the enemy id and the second is the call's second argument,
// 1 by default. A number, digits in a text and a name all lead to an id, while no argument or -1
// takes the host's encounter enemy.
TEST_F(LocationTest, BattleChoosesItsEnemy) {
    struct Case {
        std::u16string call;
        int encounter;
        Lines calls;
    };
    const Case cases[] = {
        {u"battle(\"0\")", -1, {"battle 0 1", "finishBattle none"}},
        {u"battle(5, 0)", -1, {"battle 5 0", "finishBattle none"}},
        {u"battle(\"コウモリ\")", -1, {"battle 5 1", "finishBattle none"}},
        {u"battle(\"5\")", -1, {"battle 5 1", "finishBattle none"}},
        {u"battle()", 5, {"battle 5 1", "finishBattle none"}},
        {u"battle(-1)", 0, {"battle 0 1", "finishBattle none"}},
        {u"SceneManager.battle(\"\")", 5, {"battle 5 1", "finishBattle none"}},
    };
    for (const Case& c : cases) {
        host->encounterEnemy = c.encounter;
        // No battle window is set yet, so finishBattle gets none and the result is LOSE.
        EXPECT_EQ(eval(c.call), "0:LOSE") << toMultiByte(c.call);
        EXPECT_EQ(host->take(), c.calls) << toMultiByte(c.call);
    }
    // With nothing to pick and no argument, the report names an empty text.
    host->encounterEnemy = -1;
    run(u"battle();");
    // The error comes before the host is asked for anything, so its record stays empty.
    EXPECT_EQ(messages(), Lines{"GlobalFunctionCallException: battle()\r\n <- Coundn't find this enemyID."});
    EXPECT_EQ(host->take(), Lines{});

    // The window's result comes back; finishBattle gets the window once.
    GameWindow window;
    host->battleWindow = &window;
    EXPECT_EQ(eval(u"battle(\"Slime\") == BattleManager.RESULT_VICTORY"), "true");
    EXPECT_EQ(host->take(), (Lines{"battle 0 1", "finishBattle window"}));
}

TEST_F(LocationTest, PitRollsAgainstAgility) {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    for (int id = 0; id < 3; ++id) characters.getById(id)->getAbilities()[4] = 10;
    const RandomState seed{1, 2, 3, 4};

    // On a field (level 0) members roll but take no damage.
    setRandomState(seed);
    EXPECT_EQ(eval(u"pit()"), "true");
    for (int id = 0; id < 3; ++id) EXPECT_EQ(characters.getById(id)->getHP(), 20);

    // At level 3 the same draws: each member rolls 1..25 against agility - 3, a faller takes 3d8.
    setRandomState(seed);
    std::vector<int> expected;
    for (int id = 0; id < 3; ++id) {
        // The draws must come in the same order as in pit(): one roll, then three damage draws for
        // a faller only. A member who stays up uses a single draw, which shifts the numbers the
        // next member gets.
        const int roll = static_cast<int>(getRandomNumber() % 25) + 1;
        int damage = 0;
        // With agility 10 at level 3, a roll of 7 holds (10 < 10 is false) and 8 falls. Damage
        // runs from 3 to 24, so the 20 points are clamped at 0.
        if (10 < 3 + roll)
            for (int i = 0; i < 3; ++i) damage += static_cast<int>(getRandomNumber() & 7) + 1;
        expected.push_back(std::max(0, 20 - damage));
    }
    // Working out the expected values used up draws, so the generator is rewound before the real
    // call.
    setRandomState(seed);
    host->level = 3;
    run(u"pit();");
    for (int id = 0; id < 3; ++id) EXPECT_EQ(characters.getById(id)->getHP(), expected[size_t(id)]) << id;
}

}  // namespace
}  // namespace game
