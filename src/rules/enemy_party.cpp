/*
 * Builds the enemy side of a battle and answers questions about its members. constructEnemyParty
 * creates the groups, and each group rolls its size and fills itself through addEnemy. A group
 * owns its enemies and listens for their defeats; replaced ones pass to the party's retired list,
 * which keeps their addresses valid. Picture lookup and fitting serve both the group's width and
 * its drawing.
 */
#include "rules/enemy_party.h"

#include <algorithm>

#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/rect.h"

namespace {

constexpr int kEnemyPictureKind = 4;

// The letter of the n-th enemy of a group (A, B, ...), decimal from 25 on.
std::u16string enemySuffix(int32_t n) {
    // n starts at 0, so 0 to 24 give A to Y, and 25 gives the text 25.
    if (n < 25) return std::u16string(1, static_cast<char16_t>(u'A' + n));
    return decimalText(n);
}

// The kind's name with the suffix; a space first when the name ends in an ASCII character.
std::u16string suffixedName(const std::u16string& name, const std::u16string& suffix) {
    if (name.empty()) return suffix;
    // "Slime" with A becomes "Slime A", while a name ending in a character from 128 up takes the
    // suffix directly.
    return name.back() < 128 ? name + u" " + suffix : name + suffix;
}

}  // namespace

MyrEnemyGroup::MyrEnemyGroup(MyrEnemyParty& side, int32_t enemyId) : enemyId(enemyId) {
    if (MyrEnemyData* record = MyrEnemyList::getInstance().getById(enemyId)) record->setEncountered(true);
    // The leader is a model of the kind and not a member: it stays outside enemies, so it is
    // neither fought nor counted. It supplies the size dice, the names, the picture and the
    // rewards per enemy.
    leader = std::make_unique<MyrEnemy>(enemyId);
    leader->setParty(&side);
    if (const std::shared_ptr<Image> image = rules::getEnemyImage(*leader))
        pictureWidth = scaledEnemyPictureSize(image->getWidth(), GameResourceManager::getInstance().getEnemyImageScale());
    // The clamp guarantees at least one enemy and no more than addEnemy accepts, whatever the dice
    // say.
    const int32_t n = std::clamp(leader->getEmergeCountDice().roll(), 1, kMaxEnemies);
    // A lone enemy keeps its plain name, but still uses up the first letter: one that joins it
    // later is named B.
    for (int32_t i = 0; i < n; ++i) addEnemy(side, n == 1);
}

MyrEnemyGroup::~MyrEnemyGroup() {
    // Runs before the members are destroyed, so no enemy is left holding a pointer to this group
    // as its listener.
    for (const auto& enemy : enemies)
        if (enemy) enemy->removeDefeatedListener(this);
}

void MyrEnemyGroup::onDefeated(Battler* battler) {
    // The cast also turns a null battler away.
    const auto* enemy = dynamic_cast<const MyrEnemy*>(battler);
    if (!enemy) return;
    if (MyrEnemyData* record = MyrEnemyList::getInstance().getById(enemy->getId()))
        record->setDefeatedCount(record->getDefeatedCount() + 1);
}

int32_t MyrEnemyGroup::getTotalLevel() const {
    int64_t total = 0;
    // Enemies that cannot act add nothing, which makes the side look weaker when chooseEnemyAction
    // compares levels for flight.
    for (const auto& enemy : enemies)
        if (enemy && enemy->canAct()) total += enemy->getLevel();
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t MyrEnemyGroup::indexOf(const Battler* battler) const {
    // Compares addresses, so an enemy that was replaced or taken out is no longer found.
    for (size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i] && static_cast<const Battler*>(enemies[i].get()) == battler) return static_cast<int32_t>(i);
    return -1;
}

void MyrEnemyGroup::getBattlers(std::vector<Battler*>& battlers) const {
    for (const auto& enemy : enemies)
        if (enemy) battlers.push_back(enemy.get());
}

MyrEnemy* MyrEnemyGroup::getEnemy(int index) const {
    return index >= 0 && index < int(enemies.size()) ? enemies[size_t(index)].get() : nullptr;
}

int MyrEnemyGroup::countLiving() const {
    return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [](const auto& e) { return e && e->isAlive(); }));
}

bool MyrEnemyGroup::addEnemy(MyrEnemyParty& side, bool single) {
    // Only living enemies count towards the limit, so a group with defeated members can still
    // accept one.
    if (countLiving() > kMaxEnemies - 1) return false;
    auto enemy = std::make_unique<MyrEnemy>(enemyId);
    enemy->addDefeatedListener(this);
    enemy->setParty(&side);
    if (!single) {
        // Uses the number of enemies ever added, which never goes down, so letters are not reused:
        // after A, B and C, the replacement for B is D.
        const std::u16string suffix = enemySuffix(count);
        enemy->setName(suffixedName(leader->BaseDatabaseModel::getName(0), suffix));
        enemy->setName2(suffixedName(leader->BaseDatabaseModel::getName(1), suffix));
    }
    ++count;
    const auto empty = std::find(enemies.begin(), enemies.end(), nullptr);
    if (empty != enemies.end()) {
        *empty = std::move(enemy);
        return true;
    }
    // No null check is needed here, because the search above has just shown that no slot is empty.
    const auto down = std::find_if(enemies.begin(), enemies.end(), [](const auto& e) { return e->isDead(); });
    if (down != enemies.end()) {
        // Moved out first, since erasing the slot would otherwise delete the enemy. The newcomer
        // goes to the end: A, defeated B, C becomes A, C, D, and C's index drops from 2 to 1.
        std::unique_ptr<MyrEnemy> replaced = std::move(*down);
        enemies.erase(down);
        replaced->removeDefeatedListener(this);
        side.retireEnemy(std::move(replaced));
    }
    enemies.push_back(std::move(enemy));
    return true;
}

void MyrEnemyGroup::drawPicture(Graphics& graphics, const Rect& rectangle, const MyrEnemy& enemy, double zoom) const {
    const std::shared_ptr<Image> image = rules::getEnemyImage(enemy);
    if (!image) return;
    const Rect target = rules::fitEnemyPicture(*image, rectangle, zoom);
    if (target.width <= 0 || target.height <= 0) return;
    // The source rectangle below uses the scaled picture's real size, which may differ from the
    // size asked for.
    Image& picture = scaledPicture(image, target.width, target.height);
    graphics.drawImage(picture, target, Rect(0, 0, picture.getWidth(), picture.getHeight()));
}

MyrEnemyParty::~MyrEnemyParty() { clearGroups(); }

void MyrEnemyParty::clearGroups() {
    groups.clear();
    retired.clear();
    enemyCounts.clear();
}

void MyrEnemyParty::constructEnemyParty(int32_t id) {
    // Clears before the id is checked, so an unknown id leaves the side without groups.
    clearGroups();
    const MyrEnemyData* current = MyrEnemyList::getInstance().getById(id);
    if (!current) {
        FileLogger::getInstance().error(u"InvalidIdException at constructEnemyParty: id is invalid.");
        return;
    }
    enemyId = id;
    itemTableId = current->getItemTableId();
    groups.push_back(std::make_unique<MyrEnemyGroup>(*this, id));
    for (int partner = 0; partner < kMaxPartnerGroups; ++partner) {
        // The roll is tested against the kind added last, so partners form a chain: A may bring B,
        // and B's own rate then decides about its partner. A rate of 0 always stops the chain and
        // 100 never does.
        if (int32_t(rollDice(1, 100)) > current->getFollowingEnemyEmergeRate()) break;
        const MyrEnemyData* next = MyrEnemyList::getInstance().getById(current->getFollowingEnemyId());
        if (!next) break;
        groups.push_back(std::make_unique<MyrEnemyGroup>(*this, next->getId()));
        current = next;
    }
    totalGold = totalExperience = 0;
    for (const auto& group : groups) {
        // The leader is not among the enemies counted. Three enemies of a kind worth 20 experience
        // add 60.
        const auto c = static_cast<int32_t>(std::count_if(group->getEnemies().begin(), group->getEnemies().end(),
                                                          [](const auto& e) { return e != nullptr; }));
        // Keyed by kind, so two groups of the same kind share one count.
        enemyCounts[group->getEnemyId()] += c;
        totalExperience += int64_t{c} * group->getLeader().getExp();
        totalGold += int64_t{c} * group->getLeader().getGold();
    }
}

int32_t MyrEnemyParty::getTotalLevel() const {
    int64_t total = 0;
    for (const auto& group : groups) total += group->getTotalLevel();
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t MyrEnemyParty::indexOf(const Battler* battler) const {
    for (size_t g = 0; g < groups.size(); ++g)
        if (const int32_t i = groups[g]->indexOf(battler); i >= 0)
            return static_cast<int32_t>(g) * MyrEnemyGroup::kMaxEnemies + i;
    return -1;
}

void MyrEnemyParty::getMembers(std::vector<Battler*>& members) const {
    for (const auto& group : groups) group->getBattlers(members);
}

void MyrEnemyParty::retireEnemy(std::unique_ptr<MyrEnemy> enemy) {
    if (!enemy) return;
    // Cuts the links to the battle but keeps the object alive, so pointers held elsewhere stay
    // usable until the retired list is emptied.
    enemy->clearDefeatedListeners();
    enemy->setParty(nullptr);
    retired.push_back(std::move(enemy));
}

MyrEnemyGroup* MyrEnemyParty::getGroup(int index) const {
    return index >= 0 && index < int(groups.size()) ? groups[size_t(index)].get() : nullptr;
}

namespace rules {

std::shared_ptr<Image> getEnemyImage(const MyrEnemyData& enemy) {
    ResourceItemList& list = getResourceList(kEnemyPictureKind);
    for (int i = 0; i < list.getCount(); ++i) {
        const ResourceItem* item = list.get(i);
        // Matched by the item's id, not its position in the list; the first match wins.
        if (!item || item->getId() != enemy.getImageId()) continue;
        return ImageManager::getInstance().getImage(getResourceFolder(kEnemyPictureKind) + u"/" + toWide(item->getPath()));
    }
    return nullptr;
}

}  // namespace rules

namespace rules {

Rect fitEnemyPicture(const Image& image, const Rect& rectangle, double zoom) {
    const float scale = GameResourceManager::getInstance().getEnemyImageScale();
    // w and h serve only as a proportion and to detect an empty size; the result's size comes from
    // the rectangle.
    const int w = static_cast<int>(scaledEnemyPictureSize(image.getWidth(), scale) * zoom);
    const int h = static_cast<int>(scaledEnemyPictureSize(image.getHeight(), scale) * zoom);
    if (w == 0 || h == 0) return Rect(0, 0, 0, 0);
    Rect target = rectangle;
    // The picture's own shape decides which side is filled. A 200 x 100 picture in a 100 x 100
    // rectangle gets the full width and a height of 50, moved down by 25 to centre it.
    if (w > h) {
        target.height = rectangle.width * h / w;
        target.y = rectangle.y + (rectangle.height - target.height) / 2;
    } else {
        target.width = rectangle.height * w / h;
        target.x = rectangle.x + (rectangle.width - target.width) / 2;
    }
    return target;
}

}  // namespace rules
