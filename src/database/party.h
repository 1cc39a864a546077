#pragma once
// Parties: up to six characters that move through the world together, with the map they stand
// on, their cell and facing there, and the flag of the party under the player's control.
#include <array>
#include <cstdint>
#include <string>

#include "database/battler.h"
#include "database/game_data_list.h"
#include "foundation/xml_element.h"

class MyrCharacter;

class MyrParty : public BattleParty {
public:
    static constexpr int kSlots = 6;

    explicit MyrParty(int32_t id = 0) : id(id) {}

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    // Back to the start values except the id (not active, cell 0, 0, facing north, no location,
    // no members), with the battle part emptied.
    void clear();
    // Stores the flag; deactivating a party without a location dissolves it: its members
    // leave it (their party index becomes -1) and the party is cleared.
    void setActive(bool value);
    bool isActive() const { return active; }

    int32_t getId() const { return id; }
    void setId(int32_t value) { id = value; }
    const std::u16string& getLocation() const { return location; }
    void setLocation(std::u16string text) { location = std::move(text); }
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    void setPosition(int32_t newX, int32_t newY) { x = newX, y = newY; }
    int32_t getDirection() const { return direction; }
    void setDirection(int32_t value) { direction = value; }
    int32_t getCharacterId(int slot) const { return slot >= 0 && slot < kSlots ? characterIds[size_t(slot)] : -1; }
    void setCharacterId(int slot, int32_t value);

    // The ids before the first -1 (at most 6).
    int getMemberCount() const;
    // The character of slot i from the character list; null for an empty slot or i of 6 or more.
    MyrCharacter* getMember(int slot) const;
    // The first member's name, or "Empty" when the first id names no character.
    std::u16string getLeaderName() const;

    // The sum of the levels of the members that can act.
    int32_t getTotalLevel() const override;
    // The slot of a member, or -1.
    int32_t indexOf(const Battler* battler) const override;
    // Appends the members that exist, in slot order.
    void getMembers(std::vector<Battler*>& members) const override;

private:
    int32_t id;
    int32_t x = 0;
    int32_t y = 0;
    int32_t direction = int32_t(Direction::North);
    std::array<int32_t, kSlots> characterIds{-1, -1, -1, -1, -1, -1};
    bool active = false;
    std::u16string location;
};

class MyrPartyList : public GameDataList<MyrParty, MyrPartyList> {
public:
    static constexpr const char16_t* kTagName = u"PartyList";
    static MyrPartyList& getInstance();
};
