#pragma once
// A small battle world for the tests: states, classes, races, items, skills, enemies, item
// tables, traps, characters and parties in a scratch data folder, and the harness run over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_support.h"
#include "game/battle/battle_harness.h"

class MyrCharacter;

namespace battle_test {

// Enemy ids of the world.
enum Enemy : int {
    kSlime = 0,    // three, HP 5, level 0, exp 30, gold 12, item table 0
    kSprite = 1,   // friendly rate 100
    kGhoul = 2,    // two, HP 8, undead
    kBat = 3,      // partner Rat, whose partner is Newt: three groups of two
    kImp = 6,      // nine, calls for help
    kOgre = 7,     // HP 999, attack 99: a lost battle
    kGoblin = 8,   // one, HP 1, item table 1 (Poison Needle)
    kGnoll = 12,   // one, HP 1, gold 0, item table 5 (no allowed trap)
};

class BattleWorldTest : public DataFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes party id the active one (the others inactive).
    void activateParty(int id);
    MyrCharacter& member(int characterIndex);
    // The harness over the world with a fixed measurer and the seed's fourth word.
    game::BattleHarnessRun play(game::BattleHarnessOptions options, uint32_t seed = 1);
    // The transcript lines whose event word (after the frame number) is `word`.
    static std::vector<std::string> events(const game::BattleHarnessRun& run, const std::string& word);
    // The transcript, one line each, for failure messages.
    static std::string dump(const game::BattleHarnessRun& run);
    // Whether the lines hold the texts in this order (each as a substring of a later line).
    static bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts);
};

}  // namespace battle_test
