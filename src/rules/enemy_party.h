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
    // The kind's name in the current data language; empty when the id names no enemy.
    std::u16string getName() const;
    // Style 0: the picture at the group's sliding position, scaled by groupScale; any other
    // style: the picture fitted into the rectangle.
    void drawInBattle(Graphics& graphics, int style, const Rect& rectangle) const;
    // Takes the enemy out of the group's members (its listener removed); null when absent.
    std::unique_ptr<MyrEnemy> takeEnemy(const Battler* battler);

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
    // The picture scaled to a size, kept until the picture or the size changes, so a paint
    // copies pixels instead of rescaling them.
    Image& scaledPicture(const std::shared_ptr<Image>& image, int width, int height) const;

    mutable std::shared_ptr<Image> scaledSource;
    mutable std::shared_ptr<Image> scaled;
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

    // ---- the battle half ----
    // Deletes the groups without living enemies and slides the first two into place.
    void removeEmptyGroups();
    // Takes an enemy out of play: its experience and gold no longer count, its kind's count
    // drops, and it is retired (not deleted, queued actions may still name it). Other
    // battlers are ignored.
    void removeEnemy(Battler* battler);
    // One living enemy of the group chosen by a stored roll; null when there is none.
    Battler* pickLivingEnemy(int groupIndex) const;
    // The name of the first group holding the battler, or "Couldn't get group name".
    std::u16string getGroupNameOf(const Battler* battler) const;
    int indexOfGroupOf(const Battler* battler) const;
    // A call for help: one more enemy of the group's kind joins when the group accepts it;
    // the totals and the kind's count grow by the caller's experience and gold.
    bool callForHelp(int groupIndex, const MyrEnemy& caller);
    // One animation step of the sliding and falling pictures.
    void animate();
    // Whether any group's picture is still sliding or falling.
    bool isMoving() const;
    // The first group (and the second, except in style 1) into the rectangle.
    void draw(Graphics& graphics, int style, const Rect& rectangle) const;

    float scale = 1.0f;
    float width = 320.0f;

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
// Where the picture goes when fitted into the rectangle keeping its proportions (at the
// resource scale times zoom); an empty rectangle for a picture without size.
Rect fitEnemyPicture(const Image& image, const Rect& rectangle, double zoom);
}  // namespace rules
