// The natives for the party, its items and gold, its place on the map and the scene.
#include <algorithm>
#include <memory>
#include <vector>

#include "database/item_database.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "game/script/game_api_host.h"
#include "game/script/game_api_support.h"
#include "game/script/game_script_api.h"
#include "map/map_hierarchy.h"
#include "script/script_containers.h"

namespace game {

using namespace api;

namespace {

constexpr int kMemberSlots = 6;

// The item id named by argument 0; the errors come before anything changes.
int32_t itemArgument(Interpreter& vm) {
    // Without arguments the key is empty and goes through the same look-up, so a missing name ends
    // in the errors below unless a record matches it.
    const std::u16string key = vm.getTop() >= 1 ? vm.getString(0) : std::u16string();
    const MyrItemList& items = MyrItemList::getInstance();
    const int index = findRecord(items, key);
    // Position 0 in the list is refused with a message of its own, so this test has to come before
    // the general range check, which would let 0 through.
    if (index == 0) throwNotFound(key, " <- You can't use id 0.");
    if (index < 0 || index >= items.size()) throwNotFound(key, " <- This is not found in the item database.");
    // The record's id is returned, not its list index, because the callers compare it with the ids
    // held in the members' item slots.
    return items.get(index)->getId();
}

// Resolves the party's slots to characters, bounded by both the member count and the six slots. A
// slot whose id finds no character is skipped, so a position in the result need not equal the slot
// number.
std::vector<MyrCharacter*> members(const MyrParty& party) {
    std::vector<MyrCharacter*> found;
    const int count = party.getMemberCount();
    for (int slot = 0; slot < count && slot < kMemberSlots; ++slot)
        if (MyrCharacter* character = MyrCharacterList::getInstance().getById(party.getCharacterId(slot)))
            found.push_back(character);
    return found;
}

// The target of a move of `steps` maps up the hierarchy folder of the current map; "" when
// there is none.
std::u16string hierarchyTarget(int steps) {
    GameApiHost& host = gameApiHost();
    std::u16string current = host.mapFileName();
    // The party's own map name takes precedence; the host's is used only when there is no party.
    if (MyrParty* party = host.playerParty()) current = party->getMapName();
    // The folder list is compared with the bare name, so "b1.map" becomes "b1" first. Without this
    // the search below would look for a name with its extension.
    if (current.size() >= 4 && current.compare(current.size() - 4, 4, u".map") == 0) current.resize(current.size() - 4);
    const std::vector<std::u16string> maps = getFolderMaps(current);
    const int count = static_cast<int>(maps.size());
    // The search starts at 1, so entry 0 is never taken as the current map, and the range check
    // below never returns it as a target either.
    for (int i = 1; i < count; ++i) {
        if (maps[static_cast<size_t>(i)] != current) continue;
        // With four entries and the current map at 3, one step gives entry 2, while three steps
        // give 0 and so "". Negative steps move towards later entries. The 64-bit subtraction
        // matters because a saturated script number can be the smallest int, which would overflow
        // when subtracted from i.
        const int64_t target = static_cast<int64_t>(i) - steps;
        return target >= 1 && target < count ? maps[static_cast<size_t>(target)] : std::u16string();
    }
    return {};
}

// The party holds an active party-wide skill of special type 7.
bool levitates(const MyrParty& party) {
    // An active id that has no record in the skill database is passed over.
    for (const int32_t id : party.getActiveSkills())
        if (const SkillModel* skill = SkillDatabase::getInstance().getById(id); skill && skill->getSpecialType() == 7)
            return true;
    return false;
}

}  // namespace

int GameScriptApi::getPlayerCharacter(Interpreter& vm) {
    // Set first, so that each early return below leaves 0 as the script's result.
    vm.setReturnValue(OperandData(0));
    // Only a call with exactly one argument chooses the slot; with none, or with two or more, slot
    // 0 is used.
    const int index = vm.getTop() == 1 ? argInt(vm, 0) : 0;
    MyrParty* party = gameApiHost().playerParty();
    // A negative index names no member slot.
    if (!party || index < 0 || index >= kMemberSlots) return 0;
    if (MyrCharacter* character = MyrCharacterList::getInstance().getById(party->getCharacterId(index)))
        vm.setReturnValue(characterValue(vm, character));
    return 0;
}

int GameScriptApi::getPlayerCharacters(Interpreter& vm) {
    auto* array = new Array<OperandData>();
    if (MyrParty* party = gameApiHost().playerParty()) {
        // Goes through all six slots without asking for the member count, and leaves out those
        // whose id finds no character. The array is therefore packed: an element's index is not a
        // slot number.
        for (int slot = 0; slot < kMemberSlots; ++slot)
            if (MyrCharacter* character = MyrCharacterList::getInstance().getById(party->getCharacterId(slot)))
                array->elements.push_back(characterValue(vm, character));
    }
    // Reached without a party too, so the script then gets an empty array.
    vm.pushNewArray(array);
    return 0;
}

int GameScriptApi::addItem(Interpreter& vm) {
    vm.setReturnValue(OperandData(-1));
    const int32_t itemId = itemArgument(vm);
    // The item counts as unidentified unless exactly two arguments are given and the second is 0.
    const bool unidentified = vm.getTop() == 2 ? argInt(vm, 1) != 0 : true;
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    const int slot = party->addItemToMembers(itemId, unidentified);
    vm.setReturnValue(OperandData(slot));
    // A negative slot means no member took the item, and "[pc]" then keeps its earlier text.
    // Otherwise it names the receiver for texts shown afterwards.
    if (slot >= 0)
        if (MyrCharacter* member = party->getMember(slot)) StringTable::getInstance().set(u"[pc]", member->getName());
    return 0;
}

int GameScriptApi::hasItem(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    const int32_t itemId = itemArgument(vm);
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    // The item is looked up before the party, so an unknown name raises an error even when there
    // is no party to search.
    for (MyrCharacter* member : members(*party)) {
        const int count = member->getItemCount();
        for (int slot = 0; slot < count; ++slot) {
            if (member->getItemId(slot) == itemId) {
                vm.setReturnValue(OperandData::boolean(true));
                return 0;
            }
        }
    }
    return 0;
}

int GameScriptApi::removeItem(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    const int32_t itemId = itemArgument(vm);
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    const int slotCount = getItemSlotCount();
    for (MyrCharacter* member : members(*party)) {
        for (int slot = 0; slot < slotCount; ++slot) {
            if (member->getItemId(slot) != itemId) continue;
            // A result of -1 means the slot did not give the item up; only a real removal sets
            // "[pc]" and returns true.
            if (member->removeItemAt(slot) != -1) {
                StringTable::getInstance().set(u"[pc]", member->getName());
                vm.setReturnValue(OperandData::boolean(true));
                return 0;
            }
            // Only a member's first matching slot is tried. When that removal is refused, the
            // search goes on with the next member, not with another copy held by the same one.
            break;
        }
    }
    return 0;
}

int GameScriptApi::addGold(Interpreter& vm) {
    vm.setReturnValue(OperandData(0));
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::addGold");
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    // The script number is saturated to 64 bits before the division, and the script receives
    // whatever divideGold returns. Without an active party the 0 set above stands.
    vm.setReturnValue(OperandData(party->divideGold(saturateToInt64(vm.argument(0).toNumber()), false)));
    return 0;
}

int GameScriptApi::removeGold(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::removeGold");
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    // The result is payGold's own answer, so false can mean a refused payment as well as no active
    // party.
    vm.setReturnValue(OperandData::boolean(party->payGold(saturateToInt64(vm.argument(0).toNumber()))));
    return 0;
}

int GameScriptApi::warp(Interpreter& vm) {
    const int n = vm.getTop();
    if (n < 2) throwArgumentCount("GameSystem::warp");
    const int x = argInt(vm, 0);
    const int y = argInt(vm, 1);
    // 0 is none of the four directions, so the host keeps the facing unless exactly three
    // arguments are given.
    const int direction = n == 3 ? argInt(vm, 2) : 0;
    // Hands over one frame before the move. The arguments are already read, while the host and its
    // map name are fetched afterwards, so the move applies to the map that is current once the
    // script resumes.
    if (canWait(vm)) vm.suspend();
    GameApiHost& host = gameApiHost();
    host.setLocation(host.mapFileName(), x, y, direction);
    return 0;
}

int GameScriptApi::setLocation(Interpreter& vm) {
    const int n = vm.getTop();
    // A map and x without y: nothing is moved.
    if (n == 2) throwArgumentCount("GameSystem::setLocation");
    std::u16string target;
    if (n >= 1) {
        const OperandData& map = vm.argument(0);
        // A string is a map name; any other value is a number of steps up the folder hierarchy.
        target = map.type == VM_STRING ? map.toString() : hierarchyTarget(argInt(vm, 0));
    }
    // Three cases meet here: no arguments, an empty name, and a hierarchy move with no map to go
    // to. All of them lead to the town and report true.
    if (target.empty()) {
        changeSceneNamed(u"Town");
        vm.setReturnValue(OperandData::boolean(true));
        return 0;
    }
    // "b1" becomes "b1.map", while a name that has a dot anywhere is passed on as written.
    if (target.find(u'.') == std::u16string::npos) target += u".map";
    GameApiHost& host = gameApiHost();
    bool moved = false;
    if (n == 1) {
        // With the map alone, the party keeps its cell and facing on the new map.
        moved = host.setLocation(target, host.x(), host.y(), host.direction());
    } else {
        // At least three arguments are present here, since two were refused above. The direction
        // counts only when there are exactly four; otherwise 0 keeps the facing.
        moved = host.setLocation(target, argInt(vm, 1), argInt(vm, 2), n == 4 ? argInt(vm, 3) : 0);
    }
    vm.setReturnValue(OperandData::boolean(moved));
    return 0;
}

int GameScriptApi::setDirection(Interpreter& vm) {
    // A wrong argument count is ignored here, with no error raised.
    if (vm.getTop() != 1) return 0;
    const int direction = argInt(vm, 0);
    GameApiHost& host = gameApiHost();
    if (direction == 1 || direction == 2 || direction == 4 || direction == 8) host.setFacing(direction);
    // The view is refreshed even when the direction was not accepted.
    host.refreshView();
    return 0;
}

int GameScriptApi::pit(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    MyrParty* party = getActiveParty();
    if (!party) return 0;
    // A levitating party takes no damage, and the script sees this as the false set above.
    if (levitates(*party)) return 0;
    const int level = gameApiHost().mazeLevel();
    // Bounds the number of dice, and with it the loop below; the agility check still uses the
    // unclamped level. On a 2D field the level is 0, so no dice are rolled and the damage is 0.
    const int dice = std::clamp(level, 0, 255);
    const int count = party->getMemberCount();
    for (int slot = 0; slot < count && slot < kMemberSlots; ++slot) {
        MyrCharacter* member = MyrCharacterList::getInstance().getById(party->getCharacterId(slot));
        if (!member || member->getHP() <= 0 || !member->canAct()) continue;
        const int agility = member->getAbilityWithBuff(5);
        const int roll = static_cast<int>(getRandomNumber() % 25) + 1;
        // The roll is 1 to 25. At level 3 a roll of 10 asks for an agility of 13: a member with 13
        // escapes, one with 12 falls.
        if (agility >= level + roll) continue;
        int damage = 0;
        // Each die gives 1 to 8, so level 3 deals 3 to 24 points.
        for (int i = 0; i < dice; ++i) damage += static_cast<int>(getRandomNumber() & 7) + 1;
        member->damage(damage);
    }
    // True says the party met the pit, even if every member escaped the damage.
    vm.setReturnValue(OperandData::boolean(true));
    return 0;
}

int GameScriptApi::changeScene(Interpreter& vm) {
    changeSceneNamed(vm.getTop() >= 1 ? vm.getString(0) : std::u16string());
    return 0;
}

void GameScriptApi::stepBack() { gameApiHost().stepBack(); }
void GameScriptApi::turnLeft() { gameApiHost().turnLeft(); }
void GameScriptApi::turnRight() { gameApiHost().turnRight(); }
void GameScriptApi::goForward() { gameApiHost().goForward(); }

}  // namespace game
