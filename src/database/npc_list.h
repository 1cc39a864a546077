#pragma once
// Non-player characters ("NPCs.xml"): each NPC has a name in two languages, an id, the enemy it
// fights as, the messages it says in given situations (each with its conditions, kept as
// "Condition" elements so that attributes the editor does not know survive) and the items it
// sells. What the writer writes is what the record holds; attributes and children the record
// does not read are not written back.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/game_data_list.h"
#include "foundation/xml_element.h"

namespace novel {
// One exchange of a conversation as the memo records it (kept in the save file, never in
// NPCs.xml): its kind, value and index.
struct Log {
    int32_t type = 0;
    int32_t value = 0;
    int32_t index = 0;
};
}  // namespace novel

class NPC {
public:
    class Message {
    public:
        // Condition ids: the flag test, the gold given, the items given and taken, and one the
        // reader keeps in memory but the writer never writes.
        enum ConditionId : int { FlagConditionId = 10, GoldConditionId = 20, ItemConditionId = 30, FightConditionId = 40 };
        struct FlagCondition {
            int flagId = 0;
            int flagValue = 0;
            bool flagEnabled = false;
        };
        // Message types 0..4.
        enum Type : int { OnEncounter = 0, OnTalk = 1, OnGiveGold = 2, OnGiveItem = 3, OnFight = 4 };

        // A message from its element (null: all defaults) with defaultId as the id when the
        // element has none.
        explicit Message(const Element* element = nullptr, int defaultId = 0);

        // The element "message" as the file holds it (conditions created where the type
        // needs them are written with only their id).
        std::unique_ptr<Element> toElement() const;

        int getId() const { return id; }
        void setId(int value) { id = value; }
        int getNovel() const { return novel; }
        void setNovel(int value) { novel = value; }
        int getType() const { return type; }
        void setType(int value) { type = value; }
        bool isMemorizable() const { return memorizable; }
        void setMemorizable(bool value) { memorizable = value; }
        const std::u16string& getBgm() const { return bgm; }
        void setBgm(std::u16string value) { bgm = std::move(value); }
        int getEnemyId() const { return enemyId; }
        void setEnemyId(int value) { enemyId = value; }
        const std::u16string& getName(int language) const { return name[language == 0 ? 0 : 1]; }
        void setName(int language, std::u16string text) { name[language == 0 ? 0 : 1] = std::move(text); }
        const std::u16string& getText(int language) const { return text[language == 0 ? 0 : 1]; }
        void setText(int language, std::u16string value) { text[language == 0 ? 0 : 1] = std::move(value); }
        const std::u16string& getDisplayName() const;

        // The stored condition of that id, created (with only its "id") when missing.
        Element& getCondition(int conditionId);
        // The stored condition or null; never creates one.
        const Element* findCondition(int conditionId) const;
        const std::map<int, Element>& getConditions() const { return conditions; }

        // Condition values; a missing condition or attribute reads its default.
        FlagCondition getFlagCondition() const;
        void setFlagCondition(const FlagCondition& condition);
        int getGold() const;
        void setGoldCondition(int gold);
        int getGiveItemId() const;
        void setGiveItemId(int itemId);
        int getTakeItemId() const;
        void setTakeItemId(int itemId);

        // One-line summary: "(FLAG = VALUE) " when the flag test is on; "Gold >= N" for type 2;
        // "Give: Any" or "Give: ITEM", then " Take: ITEM" when an item is taken, for type 3.
        std::u16string getConditionText() const;
        // The string table's name of a type code; empty for other codes.
        static std::u16string getTypeName(int code);
        // A stored type code: 0..4 as they are, anything else 0.
        static int typeFromCode(int code);

        // Play-time state of the game; never in the file.
        bool isRead() const { return read; }
        void setRead(bool value) { read = value; }
        uint8_t getForgotten() const { return forgotten; }
        void setForgotten(uint8_t value) { forgotten = value; }
        bool isForgotten() const { return forgotten != 0; }
        std::vector<novel::Log>& getLogs() { return logs; }
        const std::vector<novel::Log>& getLogs() const { return logs; }

    private:
        int conditionValue(int conditionId, std::u16string_view attribute, int defaultValue) const;

        int id = 0;
        int novel = -1;
        std::array<std::u16string, 2> name;
        std::array<std::u16string, 2> text;
        int type = 0;
        std::map<int, Element> conditions;
        bool memorizable = false;
        std::u16string bgm;
        int enemyId = -1;
        bool read = false;
        std::vector<novel::Log> logs;
        uint8_t forgotten = 0;
    };

    class Item {
    public:
        Item() = default;
        Item(int id, int gold, int stock) : id(id), gold(gold), stock(stock) {}
        void readXml(const Element& element);
        // The element "item" (short empty tag) with "id" and "gold".
        std::unique_ptr<Element> toElement() const;

        int getId() const { return id; }
        void setId(int value) { id = value; }
        int getGold() const { return gold; }
        void setGold(int value) { gold = value; }
        int getStock() const { return stock; }
        void setStock(int value) { stock = value; }
        float getRate() const { return rate; }

    private:
        int id = 0;
        int gold = 0;
        float rate = 100.0f;
        int stock = -1;
    };

    NPC() = default;

    // Replaces the whole record by what the element holds.
    void readXml(const Element& element);
    // The element "NPC": name, name2, id, enemyId; every item, then every message.
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const { return toElement()->writeElement(); }

    int32_t getId() const { return id; }
    void setId(int32_t value) { id = value; }
    int getEnemyId() const { return enemyId; }
    void setEnemyId(int value) { enemyId = value; }
    const std::u16string& getName(int language) const { return name[language == 0 ? 0 : 1]; }
    void setName(int language, std::u16string text) { name[language == 0 ? 0 : 1] = std::move(text); }
    const std::u16string& getDisplayName() const;

    std::vector<Message>& getMessages() { return messages; }
    const std::vector<Message>& getMessages() const { return messages; }
    std::vector<Item>& getItems() { return items; }
    const std::vector<Item>& getItems() const { return items; }

    // What the NPC says, chosen on the live record (flags read from the flag list; a message
    // is skipped when its flag test is on and the flag exists with another value). Null when
    // nothing applies.
    // The first unread message of the type that passes, else the last passing one; read
    // memorizable messages never pass.
    Message* findMessage(int type);
    // The On Give Gold message for an amount given: the one with the largest "gold" at most the
    // amount, stopping at the first unread one on the way up; null for a negative amount.
    Message* findGoldMessage(int64_t amount);
    // The On Give Item message for the item given: those naming the item first (read
    // memorizable ones included), else those that take any item (negative "giveItemId").
    Message* findItemMessage(int itemId);

private:
    std::array<std::u16string, 2> name;
    int32_t id = 0;
    int enemyId = -1;
    std::vector<Message> messages;
    std::vector<Item> items;
};

class NPCList : public GameDataList<NPC, NPCList> {
public:
    static constexpr const char16_t* kTagName = u"NPCs";
    static NPCList& getInstance();
    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;
};

// The singleton's load; the NPC dialog and the export pass ("NPCs.xml", 1).
bool loadNpcList(const std::string& path, int minCount);
