/*
 * Translates between an enemy record's ids and numbers and the positions and values its controls
 * can show. show turns each stored choice into a position and each limited number into one within
 * its range, and holds the fields that could not be shown as stored. store takes Controls back and
 * writes the record's own value again for a held field. A store therefore has to follow a show of
 * the same record, with release called in between for the fields the author changed.
 */
#include "editor/database/enemy_form.h"

#include <algorithm>

#include "database/attribute_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "map/game_resource_manager.h"

namespace editor {

namespace {

// The flag bits that have a check box on the page, given to mergeMask as the part store may
// change.
constexpr uint8_t kBoxedFlags = MyrEnemyData::kRunnable | MyrEnemyData::kCallsForHelp | MyrEnemyData::kCriticalHit;

template <class List>
int idAt(int position) {
    const auto* record = List::getInstance().get(position);
    return record ? static_cast<int>(record->getId()) : -1;
}

// Searches from the front, so the first entry wins if two share an id.
template <class List>
int positionOf(int id) {
    const List& list = List::getInstance();
    for (int i = 0; i < list.size(); ++i) {
        if (static_cast<int>(list.get(i)->getId()) == id) return i;
    }
    return -1;
}

template <class List>
std::u16string nameAt(int position) {
    const auto* record = List::getInstance().get(position);
    return record ? record->getLocalizedName() : std::u16string();
}

ResourceItemList& pictures() { return GameResourceManager::getInstance().getList(ResourceEnemyImage); }

// A number outside the range is held and shown at the nearest bound: a drain level of 9 with the
// range 0 to 5 shows as 5, yet store writes 9 back until the field is released.
int shownNumber(HeldFields& held, int field, int stored, int minimum, int maximum) {
    if (stored >= minimum && stored <= maximum) return stored;
    held.hold(field);
    return std::clamp(stored, minimum, maximum);
}

}  // namespace

int EnemyForm::choiceId(int field, int position) {
    switch (field) {
    case Race: return idAt<MyrCharRace>(position);
    case ItemTable: return idAt<ItemTableList>(position);
    case DropItem: return idAt<MyrItemList>(position);
    case Follower: return idAt<MyrEnemyList>(position);
    case Action: return idAt<EnemyActionList>(position);
    // Position 0 stands for no breath, ahead of the attributes, so size() itself is still a valid
    // position: with 8 attributes the positions are 0 to 8. The breath value is the position, so
    // no lookup is needed.
    case Breath: return position >= 0 && position <= MyrAttributeList::getInstance().size() ? position : -1;
    case Picture: {
        const ResourceItem* item = pictures().get(position);
        return item ? item->getId() : -1;
    }
    default: return -1;
    }
}

int EnemyForm::choicePosition(int field, int id) {
    switch (field) {
    case Race: return positionOf<MyrCharRace>(id);
    case ItemTable: return positionOf<ItemTableList>(id);
    case DropItem: return positionOf<MyrItemList>(id);
    case Follower: return positionOf<MyrEnemyList>(id);
    case Action: return positionOf<EnemyActionList>(id);
    case Breath: return id >= 0 && id <= MyrAttributeList::getInstance().size() ? id : -1;
    case Picture:
        for (int i = 0; i < pictures().getCount(); ++i) {
            if (pictures().get(i)->getId() == id) return i;
        }
        return -1;
    default: return -1;
    }
}

int EnemyForm::maxId(int field) {
    switch (field) {
    case Race: return 255;
    case ItemTable:
    case DropItem:
    case Follower: return 254;
    default: return -1;
    }
}

// Only the fields with a limit in maxId have a name here, since the name is wanted when an id
// exceeds that limit.
std::u16string EnemyForm::choiceName(int field, int position) {
    switch (field) {
    case Race: return nameAt<MyrCharRace>(position);
    case ItemTable: return nameAt<ItemTableList>(position);
    case DropItem: return nameAt<MyrItemList>(position);
    case Follower: return nameAt<MyrEnemyList>(position);
    default: return {};
    }
}

EnemyForm::Controls EnemyForm::show(const MyrEnemyData& record) {
    // Held marks describe the record shown last, so those of the one before are dropped first.
    held.clear();
    Controls controls;
    // The order must follow the Field enum from Race to Picture, because the index serves as the
    // field number below.
    const int stored[kChoiceFields] = {record.getRace(),     record.getItemTableId(), record.getDropItemId(),
                                       record.getFollowingEnemyId(), record.getActionId(), record.getBreath(),
                                       record.getImageId()};
    for (int field = 0; field < kChoiceFields; ++field) {
        controls.choice[field] = choicePosition(field, stored[field]);
        if (controls.choice[field] < 0) held.hold(field);
    }
    controls.followerRate = shownNumber(held, FollowerRate, record.getFollowingEnemyEmergeRate(), 0, 100);
    controls.gold = shownNumber(held, Gold, record.getGold(), 0, kMaxMoney);
    controls.exp = shownNumber(held, Exp, record.getExp(), 0, kMaxMoney);
    controls.friendlyRate = shownNumber(held, FriendlyRate, record.getFriendlyRate(), 0, 100);
    controls.drainLevel = shownNumber(held, DrainLevel, record.getDrainLevel(), 0, 5);
    controls.attackCount = shownNumber(held, AttackCount, record.getAttackCount(), 1, kMaxAttacks);
    // These three are copied without a range test or a hold, so store writes back whatever the
    // controls carry for them.
    controls.ac = record.getAc();
    controls.autoHealing = record.getAutoHealing();
    controls.spellNullification = record.getMagicInvalidityRate();
    controls.runnable = record.isRunnable();
    controls.callForHelp = record.canCallForHelp();
    controls.critical = record.hasCriticalHit();
    controls.registerable = record.isRegisterable();
    return controls;
}

// Leaves the held marks as they are, so storing twice without a release in between treats the same
// fields as held.
void EnemyForm::store(MyrEnemyData& record, const Controls& controls) const {
    // A choice is the author's only while it names an entry whose id fits the byte; the
    // picture number is written only by the author's pick (never held, never by showing).
    const auto chosen = [&](int field, int stored) {
        if (held.isHeld(field)) return stored;
        const int id = choiceId(field, controls.choice[field]);
        const int maximum = maxId(field);
        // An item with id 255 exceeds the DropItem maximum of 254, so the stored id stays. Where
        // maxId answers -1, only a position without an entry keeps the stored value.
        return id < 0 || (maximum >= 0 && id > maximum) ? stored : id;
    };
    record.setRace(chosen(Race, record.getRace()));
    record.setItemTableId(chosen(ItemTable, record.getItemTableId()));
    record.setDropItemId(chosen(DropItem, record.getDropItemId()));
    record.setFollowingEnemyId(chosen(Follower, record.getFollowingEnemyId()));
    record.setActionId(chosen(Action, record.getActionId()));
    record.setBreath(chosen(Breath, record.getBreath()));
    record.setImageId(chosen(Picture, record.getImageId()));
    // For a held number the record's value has to be passed along, as Controls carries only the
    // clamped one.
    record.setFollowingEnemyEmergeRate(held.pick(FollowerRate, static_cast<int>(record.getFollowingEnemyEmergeRate()), controls.followerRate));
    record.setGold(held.pick(Gold, record.getGold(), controls.gold));
    record.setExp(held.pick(Exp, record.getExp(), controls.exp));
    record.setFriendlyRate(held.pick(FriendlyRate, static_cast<int>(record.getFriendlyRate()), controls.friendlyRate));
    record.setDrainLevel(held.pick(DrainLevel, static_cast<int>(record.getDrainLevel()), controls.drainLevel));
    record.setAttackCount(held.pick(AttackCount, static_cast<int>(record.getAttackCount()), controls.attackCount));
    record.setAc(controls.ac);
    record.setAutoHealing(controls.autoHealing);
    record.setMagicInvalidityRate(controls.spellNullification);
    const uint8_t flags = (controls.runnable ? MyrEnemyData::kRunnable : 0) | (controls.callForHelp ? MyrEnemyData::kCallsForHelp : 0) |
                          (controls.critical ? MyrEnemyData::kCriticalHit : 0);
    // A cleared box clears its own bit, while bits outside kBoxedFlags stay as the record had
    // them.
    record.setSkillFlags(static_cast<int>(HeldFields::mergeMask(record.getSkillFlags(), flags, kBoxedFlags)));
    record.setRegisterable(controls.registerable);
}

}  // namespace editor
