#pragma once
// Parties: up to six characters that move through the world together, with the map they stand
// on, their cell and facing there, and the flag of the party under the player's control.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/battler.h"
#include "database/game_data_list.h"
#include "foundation/xml_element.h"

class MyrCharacter;
class MyrParty;

// The party's light, made by a light spell and read by the dungeon view.
struct PartyLight {
    bool active = false;
    int32_t strength = 0;
    int32_t decreaseInDarkness = 255;
    int32_t secretDoorDetection = 0;
    int32_t halfDoorDetection = 100;
};

// Told after every change of a party's light (the dungeon view implements it).
class PartyLightListener {
public:
    virtual void onLightChanged(MyrParty& party) = 0;
    virtual ~PartyLightListener() = default;
};

// Told when a party is destroyed.
class PartyDestructionListener {
public:
    virtual void onPartyDestroyed(MyrParty* party) = 0;
    virtual ~PartyDestructionListener() = default;
};

class MyrParty : public BattleParty {
public:
    static constexpr int kSlots = 6;

    explicit MyrParty(int32_t id = 0) : id(id) {}
    // A copy has its own copy of the light and no listeners.
    MyrParty(const MyrParty& other);
    MyrParty& operator=(const MyrParty& other);
    // Tells the destruction listener.
    ~MyrParty() override;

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

    // Deletes the light, then empties the active skills and the party buffs.
    void reset() override;
    // The sum of the levels of the members that can act.
    int32_t getTotalLevel() const override;
    // Appends the character of every member, null for an id that names none.
    void getMembers(std::vector<Battler*>& members) const override;
    // A living member chosen at random (one draw), or null.
    virtual MyrCharacter* getRandomAbleMember() const;

    std::vector<MyrCharacter*> getMovableMembers() const;
    int countMovableMembers() const { return static_cast<int>(getMovableMembers().size()); }
    // The member slot of a character, searched from the last member; -1 when absent.
    int indexOfMember(const MyrCharacter* character) const;
    // Activates the party and adds the character in the first free slot. False when the party
    // is full, the id names no character or the party's id (0..127) does not fit the
    // character's party byte.
    bool addMember(int32_t characterId);
    // Removes the member of that slot (the later ones move up); an empty party is cleared.
    void removeMemberAt(int slot);
    // Exchanges the ids a and b among the members.
    void swapMembers(int32_t a, int32_t b);
    // The location without a final ".map".
    std::u16string getMapName() const;
    // amount / n (n the members that can move, or all of them) to the members that can act
    // (or all of them); answers the share.
    int32_t divideGold(int64_t amount, bool onlyMovable);
    // Takes amount gold from the members one piece at a time in member order; a negative
    // amount is shared out. False when the members have too little together.
    bool payGold(int64_t amount);
    // The slot of the first member who takes the item, or -1.
    int addItemToMembers(int32_t itemId, bool unidentified);
    void resetBattleState();
    // The battle-only buffs go, commands are reset, and every member ends the battle.
    void endBattle();
    // Back in town: no location, the battle ended, town recovery and no buffs.
    void returnToTown();

    // The party's lasting effects for the camp: the names of its active skills (ids that name
    // no skill add nothing), the string table's "LIGHT" (":" and the count below 255) while a
    // light burns, and "LEVITATION" once when an active skill levitates.
    std::vector<std::u16string> getActiveEffectNames() const;
    const PartyLight* getLightSource() const { return lightSource.get(); }
    // Replaces the light (null removes it) and tells the light listener.
    void setLightSource(std::unique_ptr<PartyLight> light);
    void setLightListener(PartyLightListener* listener) { lightListener = listener; }
    void setDestructionListener(PartyDestructionListener* listener) { destructionListener = listener; }

private:
    int32_t id;
    int32_t x = 0;
    int32_t y = 0;
    int32_t direction = int32_t(Facing::North);
    std::array<int32_t, kSlots> characterIds{-1, -1, -1, -1, -1, -1};
    bool active = false;
    std::u16string location;
    std::unique_ptr<PartyLight> lightSource;
    PartyLightListener* lightListener = nullptr;
    PartyDestructionListener* destructionListener = nullptr;
};

class MyrPartyList : public GameDataList<MyrParty, MyrPartyList> {
public:
    static constexpr const char16_t* kTagName = u"PartyList";
    static MyrPartyList& getInstance();
};

// The first active party of the party list, or null.
MyrParty* getActiveParty();
// Deactivates the active party.
void ClearSelection();
// The first waiting party (inactive, with members) on that map at the cell or next to it.
MyrParty* findPartyNear(std::u16string_view map, int32_t x, int32_t y);
// The first party without members; every party passed gets its list index as id. When all have
// members a new party (id = the list size) is appended and answered.
MyrParty* findOrCreateEmptyParty();
// Pools the members' gold and shares it out evenly: the leader also takes what does not divide,
// and nobody holds more than 99999999 afterwards. Nothing for a party without members.
void divvyPartyGold(MyrParty& party);
