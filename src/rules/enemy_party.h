#pragma once
// The enemy side of a battle: groups of enemies of one kind, the side that holds them, and the
// building of the side for a battle (the first group and up to three partner groups).
//
// A group that replaces a defeated enemy (a call for help) does not delete it: queued battle
// actions may still point at it, so it moves to the side's retired list and lives until the
// battle window releases the retired enemies at the end of the turn, the next battle is built,
// or the side is destroyed.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "database/battler.h"
#include "database/enemy_database.h"

class Graphics;
class Image;
struct Rect;
class MyrEnemyParty;

class MyrEnemyGroup : public Battler::DefeatedListener {
public:
    static constexpr int kMaxEnemies = 9;

    // The leader, then between 1 and 9 enemies as the kind's emerge dice say. Marks the kind
    // as encountered.
    MyrEnemyGroup(MyrEnemyParty& side, int32_t enemyId);
    ~MyrEnemyGroup() override;
    MyrEnemyGroup(const MyrEnemyGroup&) = delete;
    MyrEnemyGroup& operator=(const MyrEnemyGroup&) = delete;

    // Counts the defeat in the enemy list's record.
    void onDefeated(Battler* battler) override;
    // The sum of the levels of the enemies that can act.
    int32_t getTotalLevel() const;
    // The enemy's position in the group, or -1.
    int32_t indexOf(const Battler* battler) const;
    // Appends every enemy of the group.
    void getBattlers(std::vector<Battler*>& battlers) const;
    // Adds an enemy (named with the next letter unless single), in the first empty slot or in
    // place of the first defeated one; false when nine are alive.
    bool addEnemy(MyrEnemyParty& side, bool single);
    // Enemies with HP and no dead-type state.
    int countLiving() const;
    // Draws the kind's picture fitted into the rectangle, keeping its proportions.
    void drawPicture(Graphics& graphics, const Rect& rectangle, const MyrEnemy& enemy, double zoom) const;

    int32_t getEnemyId() const { return enemyId; }
    const MyrEnemy& getLeader() const { return *leader; }
    const std::vector<std::unique_ptr<MyrEnemy>>& getEnemies() const { return enemies; }
    MyrEnemy* getEnemy(int index) const;
    int32_t getPictureWidth() const { return pictureWidth; }

    // Battle-screen placement, kept for the battle window.
    int32_t x = 0;
    int32_t yOffset = 0;
    int32_t speedX = 0;
    int32_t speedY = 0;
    float groupScale = 1.0f;
    int32_t targetX = 0;
    int32_t motion = 0;

private:
    std::unique_ptr<MyrEnemy> leader;
    std::vector<std::unique_ptr<MyrEnemy>> enemies;
    int32_t count = 0;
    int32_t enemyId = 0;
    int32_t pictureWidth = 0;
};

class MyrEnemyParty : public BattleParty {
public:
    static constexpr int kMaxPartnerGroups = 3;

    MyrEnemyParty() = default;
    ~MyrEnemyParty() override;
    MyrEnemyParty(const MyrEnemyParty&) = delete;
    MyrEnemyParty& operator=(const MyrEnemyParty&) = delete;

    // The groups of a battle against enemyId: its group, then partner groups while a 1..100
    // roll stays within the current kind's partner rate. An id that names no enemy logs an
    // error and builds nothing.
    void constructEnemyParty(int32_t enemyId);

    int32_t getTotalLevel() const override;
    // group x 9 + index in the group; -1 for a battler of no group.
    int32_t indexOf(const Battler* battler) const override;
    void getMembers(std::vector<Battler*>& members) const override;

    // Takes a defeated enemy out of play without deleting it (see the top of this file).
    void retireEnemy(std::unique_ptr<MyrEnemy> enemy);
    void releaseRetiredEnemies() { retired.clear(); }
    int getRetiredCount() const { return static_cast<int>(retired.size()); }

    const std::vector<std::unique_ptr<MyrEnemyGroup>>& getGroups() const { return groups; }
    MyrEnemyGroup* getGroup(int index) const;
    int32_t getEnemyId() const { return enemyId; }
    int64_t getTotalGold() const { return totalGold; }
    int64_t getTotalExperience() const { return totalExperience; }
    int32_t getItemTableId() const { return itemTableId; }
    const std::map<int32_t, int32_t>& getEnemyCounts() const { return enemyCounts; }

private:
    void clearGroups();

    int32_t enemyId = -1;
    std::vector<std::unique_ptr<MyrEnemyGroup>> groups;
    std::vector<std::unique_ptr<MyrEnemy>> retired;
    int64_t totalGold = 0;
    int64_t totalExperience = 0;
    int32_t itemTableId = 255;
    std::map<int32_t, int32_t> enemyCounts;
};

namespace rules {
// The enemy kind's picture from the resource catalogue (kind 4) through the image cache;
// null without one.
std::shared_ptr<Image> getEnemyImage(const MyrEnemyData& enemy);
}  // namespace rules
