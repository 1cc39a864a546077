// The battle half of the enemy side: removing enemies and empty groups, queries by battler, a
// call for help, and the sliding and falling pictures.
#include <algorithm>

#include "foundation/random.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/rect.h"
#include "rules/enemy_party.h"

namespace {

// Values for a group's motion field. animate and isMoving go by the speeds instead, so setting
// motion alone moves nothing.
constexpr int kMotionRest = 1;
constexpr int kMotionSlide = 4;

// Only sets the slide up; animate carries it out step by step. A group already in place is left
// untouched.
void slideTo(MyrEnemyGroup& group, int target) {
    if (group.x == target) return;
    // The step is 5 at scale 1 and 7 at 1.5. The minimum of 1 keeps a very small scale from giving
    // a speed of 0, which would never arrive.
    const int speed = std::max(1, static_cast<int>(group.groupScale * 5));
    group.speedX = group.x < target ? speed : -speed;
    group.targetX = target;
    group.motion = kMotionSlide;
}

}  // namespace

std::u16string MyrEnemyGroup::getName() const {
    const MyrEnemyData* record = MyrEnemyList::getInstance().getById(enemyId);
    return record ? record->getLocalizedName() : std::u16string();
}

void MyrEnemyGroup::drawInBattle(Graphics& graphics, int style, const Rect& rectangle) const {
    if (style != 0) {
        drawPicture(graphics, rectangle, *leader, 1.0);
        return;
    }
    const std::shared_ptr<Image> image = rules::getEnemyImage(*leader);
    if (!image) return;
    // The catalogue's scale in tenths, as the editor's preview computes it (1.3 x 100 is 130).
    const float resourceScale = GameResourceManager::getInstance().getEnemyImageScale();
    const int w = static_cast<int>(scaledEnemyPictureSize(image->getWidth(), resourceScale) * groupScale);
    const int h = static_cast<int>(scaledEnemyPictureSize(image->getHeight(), resourceScale) * groupScale);
    if (w <= 0 || h <= 0) return;
    // x is the centre of the picture. A width of 100 at scale 2 with x = 300 puts the left edge at
    // 300 - 50 x 2 = 200.
    const int left = static_cast<int>(x - static_cast<int>(pictureWidth / 2) * groupScale);
    // At scale 1 the lower edge lies at 240 - 10 - 8 = 222, and a growing yOffset pushes the
    // picture down from there.
    const int bottom = static_cast<int>(240 * groupScale) - static_cast<int>(10 * groupScale) -
                       static_cast<int>(8 * groupScale) + yOffset;
    Image& picture = scaledPicture(image, w, h);
    graphics.drawImage(picture, Rect(left, bottom - h, w, h), Rect(0, 0, picture.getWidth(), picture.getHeight()));
}

Image& MyrEnemyGroup::scaledPicture(const std::shared_ptr<Image>& image, int width, int height) const {
    // Holding scaledSource keeps the source image alive, so its address cannot be reused by
    // another picture and mistaken for it. The wanted size is capped at 4096 before it is
    // compared.
    if (scaledSource != image || !scaled || scaled->getWidth() != std::min(width, 4096) ||
        scaled->getHeight() != std::min(height, 4096)) {
        scaled = Image::createScaled(*image, width, height);
        const Bitmap& from = image->getBitmap();
        scaled->getBitmap().setColorKey(from.getColorKey());
        scaled->getBitmap().setColorKeyEnabled(from.isColorKeyEnabled());
        scaledSource = image;
    }
    // Set on each call, outside the cache test, because opacity and tint can change while the
    // picture and size stay the same.
    scaled->setOpacity(image->getOpacity());
    scaled->setTint(image->getTint());
    return *scaled;
}

std::unique_ptr<MyrEnemy> MyrEnemyGroup::takeEnemy(const Battler* battler) {
    const auto found = std::find_if(enemies.begin(), enemies.end(),
                                    [battler](const auto& e) { return e && static_cast<const Battler*>(e.get()) == battler; });
    if (found == enemies.end()) return nullptr;
    // Ownership leaves the slot before the erase, which would otherwise delete the enemy. Later
    // members move down by one index.
    std::unique_ptr<MyrEnemy> enemy = std::move(*found);
    enemies.erase(found);
    enemy->removeDefeatedListener(this);
    return enemy;
}

void MyrEnemyParty::removeEmptyGroups() {
    // Deletes a group together with any defeated enemies still in it, so pointers to those must no
    // longer be in use; only retired enemies outlive their group.
    std::erase_if(groups, [](const auto& group) { return group->countLiving() == 0; });
    // With width 320 and scale 1, c is 160 and h is 54. A single group goes to 160; two go to 106
    // and 222.
    const int c = static_cast<int>(width) / 2;
    const int h = static_cast<int>(scale * 108) / 2;
    if (groups.size() == 1) {
        groups[0]->yOffset = 0;
        slideTo(*groups[0], c);
    } else if (groups.size() >= 2) {
        MyrEnemyGroup& first = *groups[0];
        first.yOffset = 0;
        // A group with a negative x has no place on the screen yet: the first one then enters from
        // the left at -100, the second from the right edge.
        if (first.x != c - h && first.x < 0) first.x = -100;
        slideTo(first, c - h);
        MyrEnemyGroup& second = *groups[1];
        second.yOffset = 0;
        const int target = static_cast<int>(c + h + scale * 8);
        if (second.x != target && second.x < 0) second.x = static_cast<int>(width);
        slideTo(second, target);
    }
}

void MyrEnemyParty::removeEnemy(Battler* battler) {
    if (!battler || !battler->isEnemy()) return;
    for (const auto& group : groups) {
        std::unique_ptr<MyrEnemy> enemy = group->takeEnemy(battler);
        if (!enemy) continue;
        // Takes back this enemy's share of the rewards, so the totals cover only the enemies still
        // in the groups.
        totalExperience -= enemy->getExp();
        totalGold -= enemy->getGold();
        if (auto count = enemyCounts.find(group->getEnemyId()); count != enemyCounts.end()) --count->second;
        retireEnemy(std::move(enemy));
        // A battler belongs to one group at most, so the search ends here.
        return;
    }
}

Battler* MyrEnemyParty::pickLivingEnemy(int groupIndex) const {
    const MyrEnemyGroup* group = getGroup(groupIndex);
    if (!group) return nullptr;
    std::vector<Battler*> living;
    for (const auto& enemy : group->getEnemies())
        if (enemy && enemy->isAlive()) living.push_back(enemy.get());
    if (living.empty()) return nullptr;
    // r runs from 1 to the number of living enemies, as the stored roll expects, hence the r - 1
    // for the index. An empty group returns above without a draw.
    const auto r = randomBelow(static_cast<uint32_t>(living.size())) + 1;
    setLastDiceRoll(static_cast<int32_t>(r));
    return living[r - 1];
}

std::u16string MyrEnemyParty::getGroupNameOf(const Battler* battler) const {
    const int g = indexOfGroupOf(battler);
    return g < 0 ? std::u16string(u"Couldn't get group name") : groups[size_t(g)]->getName();
}

int MyrEnemyParty::indexOfGroupOf(const Battler* battler) const {
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g]->indexOf(battler) >= 0) return static_cast<int>(g);
    return -1;
}

bool MyrEnemyParty::callForHelp(int groupIndex, const MyrEnemy& caller) {
    MyrEnemyGroup* group = getGroup(groupIndex);
    // The group must accept the newcomer first, so a refusal leaves the counts and totals
    // unchanged.
    if (!group || !group->addEnemy(*this, false)) return false;
    ++enemyCounts[group->getEnemyId()];
    totalExperience += caller.getExp();
    totalGold += caller.getGold();
    return true;
}

void MyrEnemyParty::animate() {
    for (const auto& group : groups) {
        MyrEnemyGroup& g = *group;
        if (g.speedX != 0) {
            g.x += g.speedX;
            // The test is strict, so landing exactly on the target does not stop the slide: from
            // 155 at speed 5 towards 160, the next step passes to 165 and is then set back to 160.
            if ((g.speedX > 0 && g.x > g.targetX) || (g.speedX < 0 && g.x < g.targetX)) {
                g.x = g.targetX;
                g.motion = kMotionRest;
                g.speedX = 0;
            }
        }
        if (g.speedY != 0) {
            g.yOffset += g.speedY;
            // The fall ends once yOffset leaves 0 to 240. Unlike x, it is not set back and keeps
            // its last value.
            if (g.yOffset > 240 || g.yOffset < 0) {
                g.speedY = 0;
                g.motion = kMotionRest;
            }
        }
    }
}

bool MyrEnemyParty::isMoving() const {
    return std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g->speedX != 0 || g->speedY != 0; });
}

void MyrEnemyParty::draw(Graphics& graphics, int style, const Rect& rectangle) const {
    if (groups.empty()) return;
    groups[0]->drawInBattle(graphics, style, rectangle);
    // Further groups are not drawn; they move up when removeEmptyGroups deletes one before them.
    if (groups.size() >= 2 && style != 1) groups[1]->drawInBattle(graphics, style, rectangle);
}
