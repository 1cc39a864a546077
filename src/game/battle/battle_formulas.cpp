/*
 * Works out the chances, rolls and shares of a battle and its chest from the arguments and the
 * objects passed in. The rolls share one random generator, so adding, dropping or reordering a
 * draw shifts the results that follow for the same seed. Rolls made through formulaStoredRoll also
 * replace the last dice roll.
 */
#include "game/battle/battle_formulas.h"

#include <algorithm>
#include <cstdlib>

#include "database/battler.h"
#include "database/character.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "foundation/random.h"
#include "rules/battle_rules.h"

namespace game {

namespace {

constexpr int64_t kExperienceLimit = 99'999'999;

// random mod n + 1, stored as the last dice roll.
int formulaStoredRoll(uint32_t sides) {
    const int roll = static_cast<int>(randomBelow(sides)) + 1;
    setLastDiceRoll(roll);
    return roll;
}

}  // namespace

int rollSurprise() {
    if (formulaStoredRoll(100) <= 20) return 1;
    // The second roll happens in the remaining 80% of cases, so the enemies surprise the party in
    // 0.80 x 0.16 = 12.8% of encounters.
    return formulaStoredRoll(100) <= 16 ? 2 : 0;
}

bool isFriendlyGreeting(int rate) { return rules::rollPercent(rate); }

int getEscapeChance(int surprise, int memberCount, int64_t partyLevel, int64_t enemyLevel) {
    if (surprise == 1) return 100;
    const int k = std::min(memberCount, 4);
    // Six members count as four: 115 - 20 = 95, or 75 against a higher enemy level.
    return (partyLevel >= enemyLevel ? 115 : 95) - 5 * k;
}

int getAttackReach(const MyrParty* party, int slot) {
    if (!party || slot < 0 || slot >= MyrParty::kSlots) return 3;
    const MyrCharacter* member = party->getMember(slot);
    if (!member) return 3;
    int ableBefore = 0;
    // Unable members do not count, so slot 3 stands in the front row as soon as one of slots 0 to
    // 2 cannot act.
    for (int s = 0; s < slot; ++s)
        if (const MyrCharacter* other = party->getMember(s); other && other->canAct()) ++ableBefore;
    const MyrItemModel* weapon = member->getEquippedWeapon();
    if (ableBefore < 3) return weapon ? weapon->getRange() + 2 : 2;
    return !weapon || weapon->getRange() == 0 ? 0 : weapon->getRange() + 1;
}

// A high c lowers the roll and a low one raises it: 18 gives -4, 5 gives 2, 0 gives 5.
int getInitiativeModifier(int c) {
    if (c >= 15) return 14 - c;
    if (c >= 8) return 0;
    if (c >= 6) return 1;
    if (c >= 4) return 2;
    if (c >= 2) return 3;
    return 5;
}

int rollInitiative(const BattleAction& record) {
    Battler* actor = record.actor;
    int c = 0;
    int buff = 0;
    if (actor) {
        buff = actor->getBuffTotal(parameter_id::kAgility);
        c = actor->getAbilityValue(parameter_id::kAgility) + buff;
    }
    if (actor && actor->isEnemy()) {
        // An enemy with neither agility nor buff skips the modifier and gets 2 to 9.
        if (c == 0 && buff == 0) return formulaStoredRoll(8) + 1;
        if (c == 0) c = 7;
        c += buff;
    }
    return std::min(formulaStoredRoll(10) + getInitiativeModifier(c), 10);
}

int64_t getExperienceShare(int64_t total, int movable) {
    if (movable < 1) return 0;
    // The division drops the remainder: 1000 among 6 gives 166 each.
    return std::clamp<int64_t>(total / movable, -kExperienceLimit, kExperienceLimit);
}

int getDispellChance(int actorLevel, int targetLevel) {
    // Actor level 10 against target level 5 gives 100 - 50 = 50.
    return std::max(5, 5 * (actorLevel + 10) - 10 * targetLevel);
}

int getBreathDamage(int hp, int rate, int resistance) {
    const int resist = std::max(0, 100 - resistance);
    // With hp 45, rate 50 and resistance 30 the base is 11.25, cut to 11, and 11 x 70 / 100 gives
    // 7. The wider types keep hp x rate from overflowing an int.
    const auto base = static_cast<int64_t>(static_cast<double>(hp) * rate / 100 * 0.5);
    return static_cast<int>(base * resist / 100);
}

int getDisarmChance(int level, int thiefLevel, int chestLevel) {
    // Multiplied before dividing to keep precision: level 5, thief level 3, chest level 10 give 18
    // x 100 / 70 = 25.
    const int g = (level + 10 * thiefLevel - chestLevel - 7) * 100 / 70;
    return std::max(g, 5);
}

int64_t rollChestGold(const ItemTableData* table, int64_t extraGold) {
    int64_t gold = 0;
    if (table) {
        const int variance = table->getGoldVariance();
        gold = table->getGold();
        // The cap keeps variance + 1 within int. Gold 100 with variance 20 rolls 1d21 - 1, so 100
        // to 120.
        gold += variance < 0 ? -1 : static_cast<int64_t>(rollDice(1, std::min(variance, INT32_MAX - 1) + 1)) - 1;
    }
    return std::max<int64_t>(0, gold + extraGold);
}

int rollChestItemIndex(int first, int last) {
    const int low = std::min(first, last);
    const int high = std::max(first, last);
    // For 5 and 8, in either order, the width is 4: a draw of 0.8 gives 5 + 3 = 8.
    const int index = low + static_cast<int>(randomDouble() * (std::abs(last - first) + 1));
    return std::min(index, high);
}

}  // namespace game
