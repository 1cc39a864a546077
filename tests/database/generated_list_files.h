#pragma once
// Generated class and item list files for the round-trip test and the database benchmark: many
// records whose every field varies, with names and texts in both data languages (Japanese and
// markup characters among them), written in the list writer's form (FF FE, UTF-16LE, CR LF,
// the declaration, one TAB-indented record per line). Loading such a file and saving it again
// must give the same bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "database/game_data_list.h"
#include "foundation/xml_element.h"
#include "foundation/xml_writer.h"

namespace generated_lists {

// A small deterministic generator (xorshift), so every run produces the same file.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : x(seed ? seed : 1) {}
    uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    // A value in lo..hi.
    int64_t in(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
    template <size_t N>
    const char16_t* pick(const char16_t* const (&texts)[N]) { return texts[next() % N]; }

private:
    uint32_t x;
};

inline const char16_t* const kNames[] = {u"剣士", u"Knight & Squire", u"魔法使い", u"\"Rogue\"", u"僧侶<見習い>",
                                         u"Bard's Tale", u"忍者", u"Samurai"};
inline const char16_t* const kNames2[] = {u"Fighter", u"Knight", u"Mage & Sage", u"Rogue", u"Priest <novice>",
                                          u"Bard", u"Ninja", u"Samurai \"Lord\""};

inline std::u16string numberList(Numbers& n, int count, int64_t lo, int64_t hi) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += u',';
        for (char c : std::to_string(n.in(lo, hi))) text += char16_t(c);
    }
    return text;
}

inline void setNumber(Element& e, const char16_t* name, int64_t value) {
    std::u16string text;
    for (char c : std::to_string(value)) text += char16_t(c);
    e.setAttribute(name, text);
}

// The base record's attributes: id, a marker on some records, the names in both languages.
inline std::unique_ptr<Element> baseRecord(Numbers& n, int id) {
    auto e = std::make_unique<Element>(u"data");
    e->setShortEmptyTag(true);
    setNumber(*e, u"id", id);
    if (id % 7 == 3) setNumber(*e, u"marker", n.in(0, 20));
    e->setAttribute(u"name", std::u16string(n.pick(kNames)) + u" " + std::u16string(n.pick(kNames)));
    e->setAttribute(u"name2", n.pick(kNames2));
    return e;
}

// A class with its full experience table and skill lists.
inline std::u16string classRecord(Numbers& n, int id) {
    static const char16_t* const shortNames[] = {u"戦士", u"Fig&<>", u"魔導", u"Thief", u"Pri\"st"};
    auto e = baseRecord(n, id);
    e->setAttribute(u"shortName", n.pick(shortNames));
    for (const char16_t* name : {u"levelUpHP", u"levelUpMP", u"thiefLevel", u"detectionLevel", u"sex",
                                 u"alignmentFlags"})
        setNumber(*e, name, n.in(0, 255));
    setNumber(*e, u"acFormula", n.in(0, 65535));
    setNumber(*e, u"attackCountFormula", n.in(0, 65535));
    setNumber(*e, u"abilityFlags", n.in(0, 255));
    e->setAttribute(u"baseAbility", numberList(n, 6, -5, 30));
    std::u16string exp;
    int64_t total = 0;
    for (int i = 0; i < 25; ++i) {
        total += n.in(100, 20000);
        if (i) exp += u',';
        for (char c : std::to_string(total)) exp += char16_t(c);
    }
    e->setAttribute(u"levelUpEXPs", exp);
    e->setAttribute(u"skillIDs", numberList(n, 100, 0, 120));
    e->setAttribute(u"skillLevels", numberList(n, 100, 1, 9));
    return e->writeElement();
}

// An item with both descriptions and four traits.
inline std::u16string itemRecord(Numbers& n, int id) {
    static const char16_t* const uncertain[] = {u"謎の剣", u"Odd <thing>", u"古い指輪", u"Flask & cork"};
    static const char16_t* const descriptions[] = {u"鋭い刃を持つ古い剣。", u"Heals 10 HP & cures \"Sleep\".",
                                                   u"<呪われた> 指輪", u"A plain leather cap."};
    static const char16_t* const descriptions2[] = {
        u"An old sword with a keen edge, forged in the northern mines & tempered in ice water; its grip is "
        u"wrapped in worn leather and the blade still carries the smith's mark. Merchants in the capital pay "
        u"well for such blades & ask no questions about where they were found.",
        u"A small flask of green liquid that heals ten hit points and cures \"Sleep\"; it tastes of mint and "
        u"bitter herbs, and the cork is sealed with wax. The alchemists' guild sells it in every town, "
        u"though the price rises <sharply> the deeper the dungeon.",
        u"A ring set with a dark stone <cursed>: whoever wears it feels heavier with every step, yet cannot "
        u"take it off until a priest lifts the curse. Some say the stone once belonged to a king "
        u"who never left his throne room & died there.",
        u"A plain leather cap that turns a glancing blow; adventurers' guilds hand them out to new members "
        u"together with a map and a lantern. It fits any head, smells of old sweat "
        u"and is worth \"almost nothing\" at the shops."};
    static const int32_t traitTypes[] = {11, 15, 16, 31, 32, 36};
    auto e = baseRecord(n, id);
    e->setShortEmptyTag(false);
    setNumber(*e, u"registerable", n.in(0, 1));
    e->setAttribute(u"uncertainName2", n.pick(kNames2));
    e->setAttribute(u"description2", n.pick(descriptions2));
    e->setAttribute(u"uncertainName", n.pick(uncertain));
    e->setAttribute(u"description", n.pick(descriptions));
    setNumber(*e, u"type", n.in(0, 8));
    setNumber(*e, u"subtype", n.in(-32768, 32767));
    setNumber(*e, u"price", n.in(0, 9999999));
    setNumber(*e, u"stock", n.in(0, 255));
    setNumber(*e, u"specialPower", n.in(-1, 300));
    setNumber(*e, u"brokenRateOnUse", n.in(0, 100));
    setNumber(*e, u"skillOnUse", n.in(0, 255));
    e->setAttribute(u"ability", numberList(n, 6, -10, 10));
    setNumber(*e, u"ac", n.in(-128, 127));
    e->setAttribute(u"damageDice", numberList(n, 3, 0, 255));
    setNumber(*e, u"st", n.in(-128, 127));
    setNumber(*e, u"equipmentFlags", n.in(0, 65535));
    setNumber(*e, u"sex", n.in(0, 3));
    setNumber(*e, u"alignmentFlags", n.in(0, 255));
    setNumber(*e, u"skillFlags", n.in(0, 255));
    setNumber(*e, u"curse", n.in(0, 1));
    setNumber(*e, u"healingPoint", n.in(-128, 127));
    setNumber(*e, u"at", n.in(-128, 127));
    setNumber(*e, u"range", n.in(0, 255));
    setNumber(*e, u"usableForEquippableClasses", n.in(0, 1));
    setNumber(*e, u"acFormulaType", n.in(0, 1));
    setNumber(*e, u"breathResistance", n.in(-128, 127));
    auto traits = std::make_unique<Element>(u"traits");
    const int firstType = int(n.in(0, 5));
    for (int t = 0; t < 4; ++t) {
        auto trait = std::make_unique<Element>(u"trait");
        trait->setShortEmptyTag(true);
        // Four different types, so no trait replaces another.
        setNumber(*trait, u"type", traitTypes[(firstType + t) % 6]);
        setNumber(*trait, u"dataId", n.in(0, 40));
        setNumber(*trait, u"value", n.in(-100, 1000));
        traits->appendChild(std::move(trait));
    }
    e->appendChild(std::move(traits));
    return e->writeElement();
}

// The bytes of a list file under root holding the given records.
inline std::string listFileBytes(std::u16string_view root, const std::vector<std::u16string>& records) {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
    database_detail::appendListText(text, root, records);
    std::string bytes;
    writeByteOrderMark(bytes, TextEncoding::Unicode);
    writeWideText(bytes, text, TextEncoding::Unicode);
    return bytes;
}

// A list file under root with count records made by record(numbers, id), ids 0 .. count-1.
template <class Record>
std::string generatedFile(std::u16string_view root, int count, uint32_t seed, Record record) {
    Numbers n(seed);
    std::vector<std::u16string> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) records.push_back(record(n, i));
    return listFileBytes(root, records);
}

// A text of about `length` characters from the names, with markup and line breaks among them.
inline std::u16string longText(Numbers& n, size_t length) {
    std::u16string text;
    while (text.size() < length) {
        text += n.pick(kNames);
        text += n.next() % 4 == 0 ? u"\\n" : u" ";
    }
    return text;
}

// An NPC with five items and twenty messages of every type, each with its conditions and two
// texts.
inline std::u16string npcRecord(Numbers& n, int id) {
    NPC npc;
    npc.setId(id);
    npc.setEnemyId(int(n.in(-1, 200)));
    npc.setName(0, n.pick(kNames));
    npc.setName(1, n.pick(kNames2));
    for (int i = 0; i < 5; ++i) npc.getItems().emplace_back(int(n.in(0, 500)), int(n.in(0, 100000)), -1);
    for (int i = 0; i < 20; ++i) {
        NPC::Message message(nullptr, i + 1);
        message.setType(i % 5);
        message.setNovel(int(n.in(-1, 50)));
        message.setMemorizable(n.next() % 2 == 0);
        message.setName(0, n.pick(kNames));
        message.setName(1, n.pick(kNames2));
        message.setText(0, longText(n, 90));
        message.setText(1, longText(n, 60));
        message.setFlagCondition({int(n.in(0, 300)), int(n.in(0, 1)), n.next() % 2 == 0});
        if (i % 5 == NPC::Message::OnGiveGold) message.setGoldCondition(int(n.in(1, 5000)));
        if (i % 5 == NPC::Message::OnGiveItem) {
            message.setGiveItemId(int(n.in(-1, 500)));
            message.setTakeItemId(int(n.in(-1, 500)));
        }
        if (i % 5 == NPC::Message::OnFight) {
            message.setBgm(u"battle/boss.ogg");
            message.setEnemyId(int(n.in(-1, 200)));
        }
        npc.getMessages().push_back(std::move(message));
    }
    return npc.writeXml();
}

// A message-table entry with texts of about 1,000 characters in each language.
inline std::u16string messageRecord(Numbers& n, int id) {
    MessageTableData entry;
    entry.setId(id);
    entry.setName(u"message_" + std::u16string(n.pick(kNames2)));
    entry.setMessage(0, longText(n, 1000));
    entry.setMessage(1, longText(n, 1000));
    return entry.toXmlElement()->writeElement();
}

inline std::string npcsFile(int count) { return generatedFile(u"NPCs", count, 521288629u, npcRecord); }
inline std::string messageTableFile(int count) { return generatedFile(u"MessageTable", count, 362436069u, messageRecord); }
inline std::string classesFile(int count) { return generatedFile(u"Classes", count, 2463534242u, classRecord); }
inline std::string itemsFile(int count) { return generatedFile(u"Items", count, 88172645u, itemRecord); }

}  // namespace generated_lists
