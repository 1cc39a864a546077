/*
 * Keeps a party's place, facing, light and member slots, and carries out what concerns its members
 * together: levels, gold, items and the end of a battle. Slots hold character ids, not pointers; a
 * member is looked up in the character list at each use and may be missing, which is why the loops
 * test for null. Used slots must be packed from the front, since the first -1 ends the party. A
 * character also stores its party's id, so joining and leaving change both sides. Free functions
 * search the party list for an active, a nearby or an empty party.
 */
#include "database/party.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "database/character.h"
#include "database/skill_database.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/string_table.h"

void MyrParty::readXml(const Element& element) {
    id = element.getIntAttribute(u"id", 0);
    location = element.getAttribute(u"location", u"");
    setPosition(element.getIntAttribute(u"x", 0), element.getIntAttribute(u"y", 0));
    // An inactive party without a location is cleared by this call, which also zeroes the position
    // just read. Direction and member ids are therefore read afterwards.
    setActive(element.getIntAttribute(u"active", 0) != 0);
    direction = element.getIntAttribute(u"direction", 0);
    parseIntList(element.getAttribute(u"characterIDs", u""), characterIds.data(), characterIds.size());
    FileLogger::getInstance().debug(u"the data of the party is set. " + getLeaderName());
}

std::unique_ptr<Element> MyrParty::toElement() const {
    auto element = std::make_unique<Element>(u"Party");
    element->setShortEmptyTag(true);
    element->setAttribute(u"id", decimalText(id));
    element->setAttribute(u"location", location);
    element->setAttribute(u"x", decimalText(x));
    element->setAttribute(u"y", decimalText(y));
    element->setAttribute(u"direction", decimalText(direction));
    element->setAttribute(u"active", active ? u"1" : u"0");
    element->setAttribute(u"characterIDs", joinIntList(characterIds.data(), characterIds.size()));
    return element;
}

std::u16string MyrParty::writeXml() const { return toElement()->writeElement(); }

// Does not tell the characters that they have left; that must happen first, while the ids are
// still there. The flag is set directly because setActive(false) without a location calls clear
// itself and would recurse.
void MyrParty::clear() {
    active = false;
    x = y = 0;
    direction = int32_t(Facing::North);
    location.clear();
    reset();
    characterIds.fill(-1);
}

void MyrParty::setActive(bool value) {
    FileLogger::getInstance().debug(std::u16string(u"Party.setActive(") + (value ? u"true" : u"false") + u"): " +
                                    getLeaderName() + u": " + decimalText(getMemberCount()) + u" chars: ");
    // Without a location the party is disbanded and its characters are released; with one it only
    // becomes inactive and keeps its members.
    if (!value && location.empty()) {
        for (const int32_t characterId : characterIds) {
            if (MyrCharacter* character = MyrCharacterList::getInstance().getById(characterId)) {
                character->setParty(-1);
                FileLogger::getInstance().debug(u"removed");
            }
        }
        clear();
    }
    active = value;
}

void MyrParty::setCharacterId(int slot, int32_t value) {
    if (slot >= 0 && slot < kSlots) characterIds[size_t(slot)] = value;
}

int MyrParty::getMemberCount() const {
    // Ids 4, -1, 9 count as one member: whatever follows the first -1 is ignored.
    int count = 0;
    while (count < kSlots && characterIds[size_t(count)] != -1) ++count;
    return count;
}

MyrCharacter* MyrParty::getMember(int slot) const {
    if (slot < 0 || slot >= kSlots || characterIds[size_t(slot)] == -1) return nullptr;
    return MyrCharacterList::getInstance().getById(characterIds[size_t(slot)]);
}

std::u16string MyrParty::getLeaderName() const {
    const MyrCharacter* leader = getMember(0);
    return leader ? leader->getName() : u"Empty";
}

MyrPartyList& MyrPartyList::getInstance() {
    static MyrPartyList instance;
    return instance;
}

// The light is owned through a pointer, so it is duplicated; the two parties can then change
// theirs independently.
MyrParty::MyrParty(const MyrParty& other)
    : BattleParty(other),
      id(other.id),
      x(other.x),
      y(other.y),
      direction(other.direction),
      characterIds(other.characterIds),
      active(other.active),
      location(other.location),
      lightSource(other.lightSource ? std::make_unique<PartyLight>(*other.lightSource) : nullptr) {}

MyrParty& MyrParty::operator=(const MyrParty& other) {
    if (this != &other) {
        MyrParty copy(other);
        BattleParty::operator=(copy);
        id = copy.id;
        x = copy.x;
        y = copy.y;
        direction = copy.direction;
        characterIds = copy.characterIds;
        active = copy.active;
        location = std::move(copy.location);
        lightSource = std::move(copy.lightSource);
    }
    return *this;
}

MyrParty::~MyrParty() {
    if (destructionListener) destructionListener->onPartyDestroyed(this);
}

void MyrParty::reset() {
    lightSource.reset();
    BattleParty::reset();
}

int32_t MyrParty::getTotalLevel() const {
    int64_t total = 0;
    for (int i = 0; i < getMemberCount(); ++i)
        if (const MyrCharacter* member = getMember(i); member && member->canAct()) total += member->getLevel();
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void MyrParty::getMembers(std::vector<Battler*>& members) const {
    for (int i = 0; i < getMemberCount(); ++i) {
        MyrCharacter* member = getMember(i);
        // A null holds the place of a missing character, so positions still match the slots.
        members.push_back(member ? static_cast<Battler*>(member) : nullptr);
    }
}

MyrCharacter* MyrParty::getRandomAbleMember() const {
    std::vector<MyrCharacter*> living;
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i); member && member->isAlive()) living.push_back(member);
    if (living.empty()) return nullptr;
    return living[randomBelow(static_cast<uint32_t>(living.size()))];
}

std::vector<MyrCharacter*> MyrParty::getMovableMembers() const {
    std::vector<MyrCharacter*> movable;
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i); member && member->canMove()) movable.push_back(member);
    return movable;
}

int MyrParty::indexOfMember(const MyrCharacter* character) const {
    // Searches from the last slot, so a character listed twice gives its later slot. The null test
    // matters: a slot whose character is missing also yields null and would match.
    for (int i = getMemberCount() - 1; i >= 0; --i)
        if (character && getMember(i) == character) return i;
    return -1;
}

bool MyrParty::addMember(int32_t characterId) {
    // The character keeps its party in a signed byte: larger ids would name another party.
    if (id < 0 || id > 127) {
        FileLogger::getInstance().error(u"Exception: party id " + decimalText(id) + u" does not fit a character's party byte.");
        return false;
    }
    setActive(true);
    MyrCharacter* character = MyrCharacterList::getInstance().getById(characterId);
    // Takes the first free slot, which keeps the slots packed; with a full party or an unknown
    // character no slot changes.
    const auto slot = std::find(characterIds.begin(), characterIds.end(), -1);
    if (!character || slot == characterIds.end()) return false;
    *slot = characterId;
    character->setParty(id);
    character->validate();
    return true;
}

void MyrParty::removeMemberAt(int slot) {
    if (slot < 0 || slot >= kSlots || characterIds[size_t(slot)] == -1) return;
    if (MyrCharacter* character = MyrCharacterList::getInstance().getById(characterIds[size_t(slot)])) character->setParty(-1);
    // Closes the gap: removing slot 1 from 4, 9, 12 gives 4, 12, -1. The character is released
    // before this, because the shift overwrites its id.
    std::move(characterIds.begin() + slot + 1, characterIds.end(), characterIds.begin() + slot);
    characterIds.back() = -1;
    if (characterIds.front() == -1) clear();
}

void MyrParty::swapMembers(int32_t a, int32_t b) {
    for (int i = 0; i < getMemberCount(); ++i) {
        int32_t& slot = characterIds[size_t(i)];
        // The else keeps a slot just changed from being changed back. If only one of the two is a
        // member, the other takes its slot; the characters' own party ids are not touched.
        if (slot == a)
            slot = b;
        else if (slot == b)
            slot = a;
    }
}

std::u16string MyrParty::getMapName() const {
    constexpr std::u16string_view kExtension = u".map";
    // "cave.map" gives "cave"; a location without the ending is returned whole, and the comparison
    // is case-sensitive.
    if (location.size() >= kExtension.size() && location.ends_with(kExtension))
        return location.substr(0, location.size() - kExtension.size());
    return location;
}

int32_t MyrParty::divideGold(int64_t amount, bool onlyMovable) {
    const int n = onlyMovable ? countMovableMembers() : getMemberCount();
    if (n == 0) return 0;
    // Whole division drops the remainder: 100 among 3 adds 33 to each, and the 1 left over goes to
    // nobody.
    const int64_t share = amount / n;
    for (int i = 0; i < getMemberCount(); ++i) {
        MyrCharacter* member = getMember(i);
        if (member && (member->canAct() || !onlyMovable)) member->addGold(share);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
}

bool MyrParty::payGold(int64_t amount) {
    // Zero or a negative amount pays the party instead: the reversed amount is shared out.
    if (amount < 1) {
        // The most negative amount has no positive counterpart; any share of it fills every purse.
        divideGold(amount == INT64_MIN ? INT64_MAX : -amount, true);
        return true;
    }
    std::vector<MyrCharacter*> members;
    int64_t total = 0;
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i)) {
            members.push_back(member);
            total += std::max(member->getGold(), 0);
        }
    // Checked before any purse is touched, so the party pays in full or not at all. It also
    // ensures that somebody has gold while anything is left, so the division by count below is
    // never by zero.
    if (total < amount) return false;
    // One piece at a time in member order, skipping members without gold, computed by whole
    // rounds: each round takes the same from every member that still has gold.
    int64_t left = amount;
    // Purses of 5, 2 and 10 paying 11: two rounds take 6 and leave 3, 0 and 8; two more take 4 and
    // leave 1, 0 and 6; the last piece comes from the first member, leaving 0, 0 and 6.
    while (left > 0) {
        std::vector<MyrCharacter*> holders;
        int64_t least = INT64_MAX;
        for (MyrCharacter* member : members)
            if (member->getGold() > 0) {
                holders.push_back(member);
                least = std::min<int64_t>(least, member->getGold());
            }
        const auto count = static_cast<int64_t>(holders.size());
        const int64_t rounds = std::min(least, left / count);
        // Each holder has at least 1, so no full round means fewer pieces left than holders, and
        // the index stays in range.
        if (rounds == 0) {
            for (int64_t i = 0; i < left; ++i) holders[size_t(i)]->addGold(-1);
            break;
        }
        for (MyrCharacter* holder : holders) holder->addGold(-rounds);
        left -= rounds * count;
    }
    return true;
}

int MyrParty::addItemToMembers(int32_t itemId, bool unidentified) {
    if (itemId == -1) return -1;
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i); member && member->addItem(itemId, unidentified ? MyrCharacter::kUnidentified : 0))
            return i;
    return -1;
}

void MyrParty::resetBattleState() {
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i)) member->resetBattleCommand();
}

void MyrParty::endBattle() {
    getBuffs().removeTransient();
    resetBattleState();
    const bool recover = countMovableMembers() > 0;
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i)) member->endBattle(recover);
}

// Members keep their slots and the active flag stays. With the location now empty, a later
// setActive(false) disbands the party.
void MyrParty::returnToTown() {
    x = y = 0;
    location.clear();
    reset();
    endBattle();
    for (int i = 0; i < getMemberCount(); ++i)
        if (MyrCharacter* member = getMember(i)) {
            member->recoverStates(Battler::kOnLeavingDungeon);
            member->getBuffs().clear();
        }
}

void MyrParty::setLightSource(std::unique_ptr<PartyLight> light) {
    // Replaced before the listener is called, so it sees the new light; a null light leaves the
    // party with none.
    lightSource = std::move(light);
    if (lightListener) lightListener->onLightChanged(*this);
}

MyrParty* getActiveParty() {
    const auto& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i)
        if (parties.get(i)->isActive()) return parties.get(i);
    return nullptr;
}

void ClearSelection() {
    MyrParty* party = getActiveParty();
    if (!party) return;
    FileLogger::getInstance().debug(u"ClearSelection");
    party->setActive(false);
    FileLogger::getInstance().debug(u"Cleared");
}

MyrParty* findPartyNear(std::u16string_view map, int32_t x, int32_t y) {
    const auto& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i) {
        MyrParty* party = parties.get(i);
        if (party->getLocation() != map || party->getMemberCount() == 0 || party->isActive()) continue;
        // The distance is the sum of both axes, so the cell itself and its four neighbours match
        // but a diagonal, at 2, does not. The 64-bit subtraction cannot overflow.
        const int64_t dx = std::abs(int64_t{party->getX()} - x);
        const int64_t dy = std::abs(int64_t{party->getY()} - y);
        if (dx + dy <= 1) return party;
    }
    return nullptr;
}

MyrParty* findOrCreateEmptyParty() {
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i) {
        MyrParty* party = parties.get(i);
        // Parties passed on the way get their list index as id, up to the one returned; the lookup
        // is invalidated because ids may have changed.
        party->setId(i);
        if (party->getMemberCount() == 0) {
            parties.invalidateLookup();
            return party;
        }
    }
    parties.invalidateLookup();
    parties.insert(std::make_unique<MyrParty>(parties.size()), parties.size());
    return parties.get(parties.size() - 1);
}

void divvyPartyGold(MyrParty& party) {
    const int n = party.getMemberCount();
    if (n == 0) return;
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        if (const MyrCharacter* member = party.getMember(i)) sum += member->getGold();
    // Unlike in divideGold the remainder is kept and goes to the leader: 100 among 3 gives 34, 33
    // and 33. Purses are replaced, not added to, and capped at kMaxGold.
    const int64_t share = sum / n;
    const int64_t rest = sum % n;
    for (int i = n - 1; i >= 0; --i)
        if (MyrCharacter* member = party.getMember(i))
            member->setGold(static_cast<int32_t>(std::min<int64_t>(i == 0 ? share + rest : share, MyrCharacter::kMaxGold)));
}

std::vector<std::u16string> MyrParty::getActiveEffectNames() const {
    constexpr uint8_t kLevitation = 7;
    std::vector<std::u16string> names;
    bool levitating = false;
    for (int32_t skillId : getActiveSkills())
        if (const SkillModel* skill = SkillDatabase::getInstance().getById(skillId)) {
            names.push_back(skill->getLocalizedName());
            levitating = levitating || skill->getSpecialType() == kLevitation;
        }
    // A strength from 1 to 254 is shown with its number, such as the LIGHT text followed by
    // ":120"; from 255 up the text stands alone.
    if (lightSource && lightSource->strength > 0) {
        std::u16string light = StringTable::getCopy(u"LIGHT");
        if (lightSource->strength < 255) light += u":" + decimalText(lightSource->strength);
        names.push_back(light);
    }
    if (levitating) names.push_back(StringTable::getCopy(u"LEVITATION"));
    return names;
}
