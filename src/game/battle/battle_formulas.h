#pragma once
// The pure formulas of a battle and of its treasure chest, apart from the windows: each takes
// its numbers (and draws from the process-wide generator where it rolls), so a seed replays
// it. The draw order of each is listed in docs/battle.md.
#include <cstdint>

class Battler;
class ItemTableData;
class MyrParty;
struct BattleAction;

namespace game {

// The target kinds of a skill.
constexpr int kSkillRangeOneEnemy = 0;
constexpr int kSkillRangeEnemyGroup = 1;
constexpr int kSkillRangeEnemyParty = 2;
constexpr int kSkillRangeOneCharacter = 3;
constexpr int kSkillRangeGroup = 4;
constexpr int kSkillRangeParty = 5;
constexpr int kSkillRangeSelf = 6;

// Surprise at the encounter: a = d100, a <= 20 gives 1 (the party surprised the enemies);
// otherwise b = d100 (drawn only then), b <= 16 gives 2 (the enemies surprised the party);
// else 0. Both rolls are stored as the last dice roll.
int rollSurprise();
// The greeting test of an enemy kind's friendly rate: always from 100, never at 0 (neither
// draws), else one percent test.
bool isFriendlyGreeting(int rate);
// The chance in percent to run: 100 after a party surprise (surprise 1); otherwise, with
// k = min(members, 4), 115 - 5k when the party's level is at least the enemies', else 95 - 5k.
int getEscapeChance(int surprise, int memberCount, int64_t partyLevel, int64_t enemyLevel);
// How many enemy groups, from the first, the member in the slot can hit with Fight: 3 without
// a party, for slot 6 and beyond or an empty slot; in the front row (fewer than three able
// members before the slot) weapon range + 2 (2 without a weapon); in the back row range + 1,
// 0 without a weapon or with a close-range one.
int getAttackReach(const MyrParty* party, int slot);
// The initiative modifier of an agility value c.
int getInitiativeModifier(int c);
// Rolls the record's initiative (one or two stored draws) and answers it.
int rollInitiative(const BattleAction& record);
// total / movable (0 without a movable member), limited to the experience limit.
int64_t getExperienceShare(int64_t total, int movable);
// 5 x (actor level + 10) - 10 x target level, at least 5.
int getDispellChance(int actorLevel, int targetLevel);
// trunc(trunc(hp x rate / 100 x 0.5) x max(0, 100 - resistance) / 100): negative rates heal.
int getBreathDamage(int hp, int rate, int resistance);
// (level + 10 x thief level - chest level - 7) x 100 / 70, at least 5.
int getDisarmChance(int level, int thiefLevel, int chestLevel);
// The chest's gold: without a table the extra gold; with one gold + 1d(variance + 1) - 1
// (gold - 1 for a negative variance, no draw), plus the extra gold; never below 0.
int64_t rollChestGold(const ItemTableData* table, int64_t extraGold);
// min(first, last) + trunc(randomDouble x (|last - first| + 1)), at most max(first, last).
int rollChestItemIndex(int first, int last);

}  // namespace game
