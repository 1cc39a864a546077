#include "database/party.h"

#include <algorithm>
#include <cstdint>

#include "database/character.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"

void MyrParty::readXml(const Element& element) {
    id = element.getIntAttribute(u"id", 0);
    location = element.getAttribute(u"location", u"");
    setPosition(element.getIntAttribute(u"x", 0), element.getIntAttribute(u"y", 0));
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

void MyrParty::clear() {
    active = false;
    x = y = 0;
    direction = int32_t(Direction::North);
    location.clear();
    reset();
    characterIds.fill(-1);
}

void MyrParty::setActive(bool value) {
    FileLogger::getInstance().debug(std::u16string(u"Party.setActive(") + (value ? u"true" : u"false") + u"): " +
                                    getLeaderName() + u": " + decimalText(getMemberCount()) + u" chars: ");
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
    int count = 0;
    while (count < kSlots && characterIds[size_t(count)] != -1) ++count;
    return count;
}

MyrCharacter* MyrParty::getMember(int slot) const {
    if (slot < 0 || slot >= kSlots || characterIds[size_t(slot)] == -1) return nullptr;
    return MyrCharacterList::getInstance().getById(characterIds[size_t(slot)]);
}

int32_t MyrParty::getTotalLevel() const {
    int64_t total = 0;
    for (int i = 0; i < kSlots; ++i)
        if (const MyrCharacter* member = getMember(i); member && member->canAct()) total += member->getLevel();
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t MyrParty::indexOf(const Battler* battler) const {
    for (int i = 0; i < kSlots; ++i)
        if (const MyrCharacter* member = getMember(i); member && static_cast<const Battler*>(member) == battler) return i;
    return -1;
}

void MyrParty::getMembers(std::vector<Battler*>& members) const {
    for (int i = 0; i < kSlots; ++i)
        if (MyrCharacter* member = getMember(i)) members.push_back(member);
}

std::u16string MyrParty::getLeaderName() const {
    const MyrCharacter* leader = getMember(0);
    return leader ? leader->getName() : u"Empty";
}

MyrPartyList& MyrPartyList::getInstance() {
    static MyrPartyList instance;
    return instance;
}
