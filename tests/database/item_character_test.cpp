// Items, characters and parties: their elements, `.dat` records, clamps and the rules the
// character and party records carry.
#include <gtest/gtest.h>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "foundation/random.h"

namespace {

// Checks how item, character and party records are built from XML elements and fixed-width
// records, and how they are written back. The lists and databases are shared singletons, so the
// fixtures fill them from short XML texts, the tests read records that look things up there, and
// TearDown clears them again so that one test cannot change the next. Character reading resolves
// item ids against the item list, and parties reach their members through the character list, so
// items and races are filled before characters. Written text is compared as whole strings or exact
// fragments, which makes attribute order and defaults part of what is held fixed.
template <class List>
void fill(std::u16string_view listText) {
    auto element = parseElement(listText);
    // ASSERT_TRUE returns from this helper alone, which is also why fill must be void: after a bad
    // fixture the calling test goes on with the list as it was.
    ASSERT_TRUE(element) << "bad fixture";
    List::getInstance().readXml(element.get(), 0);
}

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A text that
// does not parse yields a default item, so the failure shows up here first and then in the
// caller's own checks.
MyrItemModel readItem(std::u16string_view text) {
    MyrItemModel item;
    auto element = parseElement(text);
    EXPECT_TRUE(element) << "bad fixture";
    if (element) item.fromXmlElement(*element);
    return item;
}

std::u16string itemText(const MyrItemModel& item) { return MyrItemList::recordText(item); }

// Flattens the traits into (type, data id, value) tuples in their stored order, so that one
// expectation covers content, order and count.
std::vector<std::tuple<int, int, int>> traitsOf(const MyrItemModel& item) {
    std::vector<std::tuple<int, int, int>> result;
    for (size_t i = 0; i < item.getTraits().size(); ++i) {
        const auto& t = item.getTraits().at(i);
        result.emplace_back(t.getType(), t.getDataId(), t.getValue());
    }
    return result;
}

// Three attributes and two states, as the legacy flag conversion counts them.
class ItemTest : public ::testing::Test {
protected:
    // The list sizes decide which flag bits count: attribute bits 0 to 2 and state bits 0 and 1.
    // Changing the number of data elements here changes the traits expected below.
    void SetUp() override {
        fill<MyrAttributeList>(u"<Attributes><data/><data/><data/></Attributes>");
        fill<StateDatabase>(u"<States><data/><data/></States>");
    }
    void TearDown() override {
        MyrAttributeList::getInstance().clear();
        StateDatabase::getInstance().clear();
        MyrItemList::getInstance().clear();
    }
};

TEST_F(ItemTest, OlderAttributesBecomeCurrentFields) {
    auto item = readItem(u"<data id=\"1\" skillIDOnUse=\"5\" specialPower=\"3\" sex=\"2\"/>");
    // The old skillIDOnUse moves into skillOnUse, and the specialPower of 3 that came with it is
    // replaced by -1. The last check of this test is the counterpart: beside the current
    // skillOnUse attribute the same 3 is kept.
    EXPECT_EQ(item.getSkillOnUse(), 5);
    EXPECT_EQ(item.getSpecialPower(), -1);
    EXPECT_EQ(item.getAlignmentFlags(), 2);
    const std::u16string text = itemText(item);
    EXPECT_NE(text.find(u"specialPower=\"-1\" brokenRateOnUse=\"0\" skillOnUse=\"5\""), std::u16string::npos);
    EXPECT_EQ(text.find(u"skillIDOnUse"), std::u16string::npos);

    // The old sex value is a fallback for alignmentFlags: 2 was carried over above, 9 is out of
    // range and gives 0, and an explicit alignmentFlags of 7 wins over sex 2.
    EXPECT_EQ(readItem(u"<data sex=\"0\"/>").getAlignmentFlags(), 0);
    EXPECT_EQ(readItem(u"<data sex=\"9\"/>").getAlignmentFlags(), 0);
    EXPECT_EQ(readItem(u"<data sex=\"2\" alignmentFlags=\"7\"/>").getAlignmentFlags(), 7);
    EXPECT_EQ(readItem(u"<data skillOnUse=\"4\" specialPower=\"3\"/>").getSpecialPower(), 3);
}

// Each set bit within the lists becomes one trait, attributes before states. In the first case 13
// is binary 1101, so bits 0 and 2 give {31, 0, 1} and {31, 2, 1}; statusFlags 6 is binary 110, so
// bit 1 gives {32, 1, 40}, whose value comes from statusChangeRate.
TEST_F(ItemTest, LegacyFlagsBecomeTraitsByItemType) {
    using T = std::vector<std::tuple<int, int, int>>;
    // Attribute bit 3 and state bit 2 lie beyond the lists and are ignored.
    EXPECT_EQ(traitsOf(readItem(u"<data type=\"0\" attributeFlags=\"13\" statusFlags=\"6\" statusChangeRate=\"40\"/>")),
              (T{{31, 0, 1}, {31, 2, 1}, {32, 1, 40}}));
    // Type 3 turns the same kind of flags into other traits: attribute flags 5 (bits 0 and 2) give
    // trait 11 with value 50, and state bit 1 gives trait 15 with value 100.
    EXPECT_EQ(traitsOf(readItem(u"<data type=\"3\" attributeFlags=\"5\" statusFlags=\"2\"/>")),
              (T{{11, 0, 50}, {11, 2, 50}, {15, 1, 100}}));
    // A type above 8 counts as type 0; the flags override a trait read before them.
    EXPECT_EQ(traitsOf(readItem(u"<data type=\"12\" attributeFlags=\"1\"><traits><trait type=\"31\" dataId=\"0\" "
                                u"value=\"9\"/><trait type=\"16\" dataId=\"4\" value=\"2\"/></traits></data>")),
              (T{{31, 0, 1}, {16, 4, 2}}));
    // Type 0 stands in for 12 just while the traits are chosen; the record itself keeps the number
    // it read.
    EXPECT_EQ(readItem(u"<data type=\"12\"/>").getType(), 12);
}

TEST_F(ItemTest, ClampsAndFlagForms) {
    // Stock saturates at the ends of 0 to 255 and does not wrap: 300 gives 255, where a plain byte
    // cast would give 44.
    EXPECT_EQ(readItem(u"<data stock=\"300\"/>").getStock(), 255);
    EXPECT_EQ(readItem(u"<data stock=\"-4\"/>").getStock(), 0);
    // The flags do not share one rule. Curse 5 and usableForEquippableClasses 3 are written as 1,
    // but acFormulaType 2 keeps its byte, reads as false and is written as 0. Code that needs the
    // raw number has to ask for the byte form.
    const auto item = readItem(u"<data acFormulaType=\"2\" curse=\"5\" usableForEquippableClasses=\"3\" registerable=\"0\"/>");
    EXPECT_EQ(item.getAcFormulaTypeByte(), 2);
    EXPECT_FALSE(item.getAcFormulaType());
    const std::u16string text = itemText(item);
    EXPECT_NE(text.find(u"registerable=\"0\""), std::u16string::npos);
    EXPECT_NE(text.find(u"curse=\"1\""), std::u16string::npos);
    EXPECT_NE(text.find(u"usableForEquippableClasses=\"1\" acFormulaType=\"0\""), std::u16string::npos);
    // An absent registerable means true, so it must be written as an explicit 0 to keep an item
    // unregisterable.
    EXPECT_TRUE(readItem(u"<data/>").isRegisterable());
    // 23 and 59 CP932 bytes: a two-byte character that would cross the limit is dropped.
    const auto cut = readItem(u"<data uncertainName=\"abcdefghijklmnopqrstuvwxyz\" description=\"" +
                              std::u16string(29, u'\u3042') + u"\"/>");
    // ASCII letters take one byte each in CP932, so 23 of the 26 letters stay, a to w.
    EXPECT_EQ(cut.getUncertainName(), u"abcdefghijklmnopqrstuvw");
    // 29 kana take 58 bytes and fit within 59, so nothing is cut.
    EXPECT_EQ(cut.getDescription(), std::u16string(29, u'\u3042'));
    // One letter and 29 kana fill the 59 bytes exactly; the thirtieth kana would need bytes 60 and
    // 61 and is dropped whole.
    EXPECT_EQ(readItem(u"<data description=\"x" + std::u16string(30, u'\u3042') + u"\"/>").getDescription(),
              u"x" + std::u16string(29, u'\u3042'));
}

TEST_F(ItemTest, ElementRoundTripsWithAndWithoutTraits) {
    // The text is laid out just as the writer does it, with its attribute order, tabs and CRLF
    // line ends, since it is compared as a whole. Values at the edges, such as 127, -128, 255 and
    // 65535, would come back changed if a field were stored with the wrong width or sign.
    const std::u16string full =
        u"<data id=\"4\" marker=\"2\" name=\"Sword\" name2=\"Ken\" registerable=\"1\" uncertainName2=\"u2\" "
        u"description2=\"d2\" uncertainName=\"Blade\" description=\"Sharp\" type=\"1\" subtype=\"-3\" price=\"150\" "
        u"stock=\"7\" specialPower=\"2\" brokenRateOnUse=\"10\" skillOnUse=\"200\" ability=\"1,-2,0,0,0,127\" "
        u"ac=\"-5\" damageDice=\"2,6,1\" st=\"-1\" equipmentFlags=\"65535\" sex=\"1\" alignmentFlags=\"255\" "
        u"skillFlags=\"2\" curse=\"0\" healingPoint=\"-7\" at=\"3\" range=\"2\" usableForEquippableClasses=\"1\" "
        u"acFormulaType=\"1\" breathResistance=\"-128\">\r\n\t<traits>\r\n\t\t<trait type=\"15\" dataId=\"1\" "
        u"value=\"100\" />\r\n\t</traits>\r\n</data>";
    const auto item = readItem(full);
    EXPECT_EQ(itemText(item), full);
    EXPECT_TRUE(item.isSkillFlagBit1());
    EXPECT_EQ(item.getAbilityModifier(1), -2);
    // There are six modifiers, 0 to 5; index 6 gives 0, not the 127 stored in the last slot.
    EXPECT_EQ(item.getAbilityModifier(6), 0);

    const std::u16string bare = itemText(MyrItemModel());
    // Without traits the element still gets an explicit closing tag straight after its last
    // attribute, with no line break and no self-closing form. The nine characters compared are the
    // end quote, the bracket and the closing tag.
    EXPECT_EQ(bare.substr(bare.size() - 9), u"\"></data>");
    EXPECT_EQ(bare.find(u"<traits"), std::u16string::npos);
}

TEST_F(ItemTest, TypeChecksLogAndFallBack) {
    MyrItemModel item;
    // 8 is the highest type accepted. 9 and -1 both come out as 0, so an item with type 9 is
    // treated as type zero although that number was set.
    item.setType(8);
    EXPECT_EQ(getItemType(item), 8);
    EXPECT_FALSE(isItemTypeZero(item));
    item.setType(9);
    EXPECT_EQ(getItemType(item), 0);
    EXPECT_TRUE(isItemTypeZero(item));
    EXPECT_EQ(checkItemType(-1), 0);
}

class ItemListTest : public DataFolderTest {
protected:
    // The override replaces the base TearDown, so it has to call it by hand; the item list is a
    // singleton and would otherwise outlive the test.
    void TearDown() override {
        MyrItemList::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(ItemListTest, DatRecordsAndIdRepair) {
    DatFile dat(172);
    // The three records share these values. 200 must be read as an unsigned byte to stay 200,
    // while 0xFFFE must be read as a signed 16-bit number to become subtype -2.
    for (int i = 0; i < 3; ++i) dat.record().bytes(0, "Potion").u8(108, 5).u32(112, 30).u8(116, 200).u16(150, 0xFFFE);
    // These setters act on the last record, which is why item 2 is examined below. 26 letters
    // overrun the 23-byte name, 0xFF becomes ability modifier -1, bytes 128 to 130 give the dice
    // 2, 6, 1, and 0x12345 needs more than 16 bits, so a narrower read of the equipment flags
    // would lose its top digit.
    dat.bytes(24, "abcdefghijklmnopqrstuvwxyz").u8(121, 0xFF).u8(128, 2).u8(129, 6).u8(130, 1).u32(132, 0x12345);
    writeFile("Item.dat", dat.str());
    auto& list = MyrItemList::getInstance();
    ASSERT_TRUE(list.load("Item.dat", 0));
    ASSERT_EQ(list.size(), 3);
    // The fixture stores no ids, so the loaded ids are the positions 0, 1 and 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.get(i)->getId(), i);
    const MyrItemModel& item = *list.get(2);
    EXPECT_EQ(item.getName(0), u"Potion");
    EXPECT_EQ(item.getType(), 5);
    EXPECT_EQ(item.getPrice(), 30);
    EXPECT_EQ(item.getStock(), 200);
    EXPECT_EQ(item.getSubtype(), -2);
    EXPECT_EQ(item.getUncertainName(), u"abcdefghijklmnopqrstuvw");
    EXPECT_EQ(item.getAbilityModifier(0), -1);
    EXPECT_EQ(item.getDamageDice(), Dice(2, 6, 1));
    EXPECT_EQ(item.getEquipmentFlags(), 0x12345u);
    EXPECT_EQ(item.getSpecialPower(), -1);
    EXPECT_TRUE(item.isRegisterable());

    // The archive road keeps the ids as read; indexOf finds the later of two equal ids.
    fill<MyrItemList>(u"<Items><data id=\"0\"/><data id=\"0\"/><data id=\"5\"/></Items>");
    EXPECT_EQ(list.get(1)->getId(), 0);
    // Ids may repeat after this way of reading, so an id and a position are not interchangeable:
    // id 0 is found at position 1.
    EXPECT_EQ(list.indexOf(0), 1);
    EXPECT_EQ(list.indexOf(3), -1);
}

// Characters read with a small item list (items 3 and 7) and a race whose base strength is 12.
class CharacterTest : public ::testing::Test {
protected:
    // Items must be in place before a character is read, because reading marks the carried items
    // in this list as seen.
    void SetUp() override {
        fill<MyrItemList>(u"<Items><data id=\"3\" st=\"2\" type=\"1\"/><data id=\"7\" st=\"5\" type=\"2\"/></Items>");
        fill<MyrCharRace>(u"<Races><data id=\"4\" baseAbility=\"12,8,8,8,8,8\"/></Races>");
    }
    // Also clears the system and spell type databases, which SetUp leaves alone: one test fills
    // them, and leftovers would change the number of item slots and magic types in later tests.
    void TearDown() override {
        MyrItemList::getInstance().clear();
        MyrCharRace::getInstance().clear();
        MyrCharacterList::getInstance().clear();
        SystemDatabase::getInstance().clear();
        SpellTypeDatabase::getInstance().clear();
    }
    // Reading changes the item list as well as the returned character, so some tests call this and
    // drop the result.
    static MyrCharacter read(std::u16string_view text) {
        MyrCharacter character;
        auto element = parseElement(text);
        EXPECT_TRUE(element) << "bad fixture";
        if (element) character.readXml(*element);
        return character;
    }
};

TEST_F(CharacterTest, ResetValues) {
    // A new character draws its gold at random from 100 to 199; a fixed generator state makes the
    // draw repeatable.
    setRandomState({1, 2, 3, 4});
    const MyrCharacter character;
    EXPECT_GE(character.getGold(), 100);
    EXPECT_LE(character.getGold(), 199);
    EXPECT_EQ(character.getRaceId(), -1);
    EXPECT_EQ(character.getClassId(), -1);
    EXPECT_EQ(character.getAlignment(), -1);
    EXPECT_EQ(character.getSex(), 255);
    EXPECT_EQ(character.getAge(), -1);
    EXPECT_EQ(character.getLevel(), 1);
    EXPECT_EQ(character.getArmorClass(), 10);
    EXPECT_EQ(character.getPartyIndex(), -1);
    // 255 marks an empty item slot and is not counted as a carried item.
    EXPECT_EQ(character.getItemId(0), 255);
    EXPECT_EQ(character.getItemCount(), 0);
    // The state must be set again before the second character is constructed, because the first
    // one has already advanced the generator.
    setRandomState({1, 2, 3, 4});
    EXPECT_EQ(MyrCharacter().getGold(), character.getGold());
}

TEST_F(CharacterTest, ElementReadingClampsAndDefaults) {
    // Traced through: HP 80 is cut to maxHP 50, gold and exp stop at 99999999, sex 2 supplies the
    // missing alignment, and the 17-letter name loses its last letter at the 16-unit limit.
    auto c = read(u"<Character maxHP=\"50\" HP=\"80\" gold=\"123456789\" exp=\"100000000\" sex=\"2\" "
                  u"name=\"ABCDEFGHIJKLMNOPQ\" AC=\"3\" party=\"1\"/>");
    EXPECT_EQ(c.getHP(), 50);
    EXPECT_EQ(c.getGold(), 99999999);
    EXPECT_EQ(c.getExp(), 99999999);
    EXPECT_EQ(c.getAlignment(), 2);
    EXPECT_EQ(c.getName(), u"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(c.getArmorClass(), 3);
    EXPECT_EQ(c.getPartyIndex(), 1);
    // Absent lists change nothing: no item 0 appears.
    EXPECT_EQ(c.getItemId(0), 255);
    // An absent level is read as 0 and replaces the 1 of a new character, unlike AC and party,
    // which keep 10 and -1 when they are absent.
    EXPECT_EQ(c.getLevel(), 0);

    EXPECT_EQ(read(u"<Character maxHP=\"20000\" HP=\"1\"/>").getMaxHP(), 9999);
    EXPECT_EQ(read(u"<Character maxHP=\"50\"/>").getHP(), 0);
    // Gold is capped from above but not at zero, so a negative amount is kept as read.
    EXPECT_EQ(read(u"<Character gold=\"-5\"/>").getGold(), -5);
    // Armor class is held between -100 and 100 on both sides.
    EXPECT_EQ(read(u"<Character AC=\"500\"/>").getArmorClass(), 100);
    EXPECT_EQ(read(u"<Character AC=\"-500\"/>").getArmorClass(), -100);
    EXPECT_EQ(read(u"<Character/>").getArmorClass(), 10);
    EXPECT_EQ(read(u"<Character/>").getPartyIndex(), -1);
    // Sex fills alignment just as a fallback; an alignment that is present wins.
    EXPECT_EQ(read(u"<Character alignment=\"1\" sex=\"2\"/>").getAlignment(), 1);
    // Two ids fill two slots and the rest stay at 255. A state is held as a signed byte, so 160
    // comes back as 160 - 256 = -96.
    const auto items = read(u"<Character itemID=\"3,7\" itemState=\"160,0,9\"/>");
    EXPECT_EQ(items.getItemId(0), 3);
    EXPECT_EQ(items.getItemId(1), 7);
    EXPECT_EQ(items.getItemId(2), 255);
    EXPECT_EQ(items.getItemState(0), -96);
    // A surrogate pair at the 16-unit limit is not split.
    EXPECT_EQ(read(u"<Character name=\"ABCDEFGHIJKLMNO\U0001F600\"/>").getName(), u"ABCDEFGHIJKLMNO");
}

TEST_F(CharacterTest, ElementRoundTripKeepsEveryStoredField) {
    // Skill 1634 (byte 203, bit 2) lies beyond the 32 bytes that older readers take.
    std::u16string skills = u"1";
    // Builds 204 values: 1 for byte 0, zeros for bytes 1 to 202, and then 4 for byte 203.
    for (int i = 1; i < 203; ++i) skills += u",0";
    skills += u",4";
    const std::u16string text =
        u"<Character name=\"Alice\" name2=\"Arisu\" race=\"4\" class=\"2\" alignment=\"1\" gold=\"500\" exp=\"1200\" "
        u"level=\"5\" HP=\"30\" maxHP=\"40\" AC=\"-3\" age=\"17\" week=\"-2\" status=\"6\" party=\"0\" "
        u"mageMP=\"1,2,3,4,5,6,7,8,9\" mageMaxMP=\"9,9,9,9,9,9,9,9,9\" priestMP=\"0,0,0,0,0,0,0,0,1\" "
        u"priestMaxMP=\"0,0,0,0,0,0,0,0,2\" itemID=\"3,7,255,255,255,255,255,255\" "
        u"itemState=\"128,32,0,0,0,0,0,0\" skillID=\"" + skills + u"\" ability=\"18,-56,0,0,0,5\" />";
    // The values lie inside their ranges, so no clamp alters the comparison. Item state 128 must
    // be written unsigned although it is held as a signed byte, while ability -56 must keep its
    // sign.
    const auto c = read(text);
    EXPECT_TRUE(c.isSkillLearned(0));
    // Skill n sits in byte n / 8 at bit n % 8. 203 * 8 + 2 is 1626, and bit 2 is the value 4 at
    // the end of the list above.
    EXPECT_TRUE(c.isSkillLearned(203 * 8 + 2));
    EXPECT_EQ(c.writeXml(), text);
    // "sex" is read but never written.
    EXPECT_EQ(read(u"<Character sex=\"1\"/>").writeXml().find(u"sex"), std::u16string::npos);
    // Without learned skills above 255, 32 skill values are written.
    std::u16string zeros = u"0";
    for (int i = 1; i < 32; ++i) zeros += u",0";
    // Looking for the closing quote and the next attribute right after the zeros proves that
    // exactly 32 values are written, not merely at least 32.
    EXPECT_NE(MyrCharacter().writeXml().find(u"skillID=\"" + zeros + u"\" ability"), std::u16string::npos);
}

TEST_F(CharacterTest, SlotAndMagicTypeCountsFollowTheProject) {
    // 16 item slots and six spell types (four magic types at most).
    fill<SystemDatabase>(u"<System><data itemLimit=\"16\"/></System>");
    fill<SpellTypeDatabase>(u"<SpellTypes><data/><data/><data/><data/><data/><data/></SpellTypes>");
    // 17 ids are offered to 16 slots, so the last one is dropped. The single spell4MaxMp value
    // fills the first of nine places and zeros fill the others.
    const std::u16string text = read(u"<Character itemID=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\" "
                                     u"spell4MaxMp=\"4\"/>").writeXml();
    EXPECT_NE(text.find(u"itemID=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\""), std::u16string::npos);
    EXPECT_NE(text.find(u"spell4MaxMp=\"4,0,0,0,0,0,0,0,0\""), std::u16string::npos);

    // itemLimit 0 still gives 8 slots, so nothing carried is dropped; one spell type, two magic types.
    fill<SystemDatabase>(u"<System><data itemLimit=\"0\"/></System>");
    fill<SpellTypeDatabase>(u"<SpellTypes><data/></SpellTypes>");
    // Nine ids meet eight slots: slot 7 holds id 8 and id 9 is dropped. With two magic types the
    // given spell3MP is not written, while the priest attributes still are.
    const auto few = read(u"<Character itemID=\"1,2,3,4,5,6,7,8,9\" spell3MP=\"4\"/>");
    EXPECT_EQ(few.getItemId(7), 8);
    EXPECT_NE(few.writeXml().find(u"itemID=\"1,2,3,4,5,6,7,8\""), std::u16string::npos);
    EXPECT_EQ(few.writeXml().find(u"spell3MP"), std::u16string::npos);
    EXPECT_NE(few.writeXml().find(u"priestMaxMP"), std::u16string::npos);
}

TEST_F(CharacterTest, CarriedItemsAreMarkedSeen) {
    auto& items = MyrItemList::getInstance();
    // The result is dropped on purpose, as the read itself does the marking. Item 3 with state 32
    // reaches identify state 2, item 7 with state 0 reaches 1, and id 9, which the list lacks, is
    // passed over.
    read(u"<Character itemID=\"3,7,9\" itemState=\"32,0,0\"/>");
    EXPECT_EQ(items.getById(3)->getIdentifyState(), 2);
    EXPECT_EQ(items.getById(7)->getIdentifyState(), 1);
    // Once item 7 has been marked with 1, carrying it with state 32 does not raise it to 2.
    read(u"<Character itemID=\"7\" itemState=\"32\"/>");
    EXPECT_EQ(items.getById(7)->getIdentifyState(), 1);

    // State 128 means equipped. The count of 3 includes id 9 although no such item exists, so code
    // that walks the carried slots must expect getItemAt to return null.
    auto c = read(u"<Character itemID=\"3,7,9\" itemState=\"128,128,0\"/>");
    EXPECT_EQ(c.getItemCount(), 3);
    EXPECT_TRUE(c.isEquipped(1));
    EXPECT_FALSE(c.isEquipped(2));
    // The equipped items give strength 2 + 5 = 7.
    EXPECT_EQ(c.getEquippedSt(), 7);
    // The argument is an item type, not a slot or an id: type 2 belongs to item 7 in slot 1, and
    // no equipped item has type 4.
    EXPECT_EQ(c.findEquippedItemIndex(2), 1);
    EXPECT_EQ(c.getEquippedItem(1), items.getById(3));
    EXPECT_EQ(c.findEquippedItemIndex(4), -1);
    EXPECT_EQ(c.getItemAt(2), nullptr);
}

TEST_F(CharacterTest, AbilityNamesAndChanges) {
    // Case does not matter, and an ability can have several names. The spelling with a single l is
    // the one recognised for index 1; the spelling with two gives -1, as does an empty name.
    const std::pair<std::u16string_view, int> names[] = {
        {u"Str", 0}, {u"ATK", 0}, {u"I.Q.", 1}, {u"inteligence", 1}, {u"intelligence", -1},
        {u"Piety", 2}, {u"vit", 3}, {u"AGILITY", 4}, {u"LUCK", 5}, {u"luk", 5}, {u"", -1},
    };
    for (const auto& [name, index] : names) EXPECT_EQ(parseAbilityName(name), index) << toMultiByte(name);

    // Installed after the name table has been checked, so the one notification expected at the end
    // is counted over the ability changes alone.
    platform::ScopedRecordingNotifier notifier;
    MyrCharacter c;
    // The race has to be set first, since its base strength of 12 supplies the limit of 22 used
    // below.
    c.setRace(4);
    c.setAbilityByte(0, 10);
    // The return value is the change that was really made: 10 + 20 would be 30, the limit stops it
    // at 22, so 12 is returned.
    EXPECT_EQ(changeAbility(c, u"str", 20, true), 12);  // limit 12 + 10
    EXPECT_EQ(c.getAbilities()[0], 22);
    // With the last argument false the race limit is not applied, and strength goes from 22 to 42.
    EXPECT_EQ(changeAbility(c, u"str", 20, false), 20);
    // 42 - 100 stops at the lower bound 3, and the reported change is 3 - 42 = -39.
    EXPECT_EQ(changeAbility(c, u"str", -100, true), 3 - 42);
    EXPECT_EQ(c.getAbilities()[0], 3);
    EXPECT_EQ(changeAbility(c, u"xyz", 1, false), 0);
    ASSERT_EQ(notifier->takeCalls().size(), 1u);
    EXPECT_EQ(getRaceBaseAbility(99), (std::array<int8_t, 6>{}));
}

TEST(CharacterRules, SmallConversions) {
    EXPECT_EQ(checkMagicType(3), 3);
    EXPECT_EQ(checkMagicType(4), 4);
    // A negative type gives 4, the same result as 4 itself.
    EXPECT_EQ(checkMagicType(-1), 4);
    // 0 to 9 become 1 to 10, and the values just outside that range, -1 and 10, give 0.
    EXPECT_EQ(toOrdinal(0), 1);
    EXPECT_EQ(toOrdinal(9), 10);
    EXPECT_EQ(toOrdinal(10), 0);
    EXPECT_EQ(toOrdinal(-1), 0);
}

// States: 0 death, 1 -> 2 -> 3, and 4 <-> 5 a cycle that 6 leads into.
class StateMaskTest : public ::testing::Test {
protected:
    // nextStateID is a bit mask, not an index: 4 points to state 2, 8 to state 3, 32 to state 5
    // and 16 to state 4.
    void SetUp() override {
        fill<StateDatabase>(u"<States><data name=\"Dead\" name2=\"Shi\" deathState=\"1\"/><data name=\"Sleep\" "
                            u"nextStateID=\"4\"/><data name=\"Numb\" nextStateID=\"8\"/><data name=\"Stone\"/>"
                            u"<data nextStateID=\"32\"/><data nextStateID=\"16\"/><data name=\"Odd\" "
                            u"nextStateID=\"16\"/></States>");
    }
    void TearDown() override { StateDatabase::getInstance().clear(); }
};

TEST_F(StateMaskTest, NormalizeRemovesSupersededStates) {
    // A state is dropped when following its next states reaches another state in the mask. For
    // 0b1010 the walk from state 1 passes state 2, which is not set, and still reaches state 3.
    // State 6 leads into the cycle of 4 and 5, so the walk has to notice the repetition in order
    // to end.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},
        {0b1010, 0b1000},   // sleep leads to stone
        {0b0110, 0b0100},   // sleep is superseded by numb
        {0b0011, 0b0001},   // dead: only death states stay
        {0b1000000, 0b1000000},  // a cycle that never meets the mask ends
    };
    for (const auto& [mask, expected] : cases) EXPECT_EQ(normalizeStatusMask(mask), expected) << mask;
}

TEST_F(StateMaskTest, StateIndexByNameOrNumber) {
    // A key may be either of a state's two names or its index written in digits; one that is
    // neither gives -1.
    const std::pair<std::u16string_view, int> cases[] = {
        {u"Numb", 2}, {u"Shi", 0}, {u"0", 0}, {u"3", 3}, {u"x", -1}, {u"Odd", 6},
    };
    for (const auto& [key, index] : cases) EXPECT_EQ(stateIndexOf(key), index) << toMultiByte(key);
}

class PartyTest : public CharacterTest {
protected:
    // The base SetUp must run first so that items and races exist when the characters are read.
    // The inherited TearDown clears the character list.
    void SetUp() override {
        CharacterTest::SetUp();
        fill<MyrCharacterList>(u"<CharacterList><Character name=\"A\" party=\"0\"/><Character name=\"B\" party=\"0\"/>"
                               u"<Character name=\"C\" party=\"-1\"/><Character name=\"D\" party=\"2\"/></CharacterList>");
    }
    static MyrParty readParty(std::u16string_view text) {
        MyrParty party;
        auto element = parseElement(text);
        EXPECT_TRUE(element) << "bad fixture";
        if (element) party.readXml(*element);
        return party;
    }
};

TEST_F(PartyTest, ElementForms) {
    EXPECT_EQ(MyrParty().writeXml(),
              u"<Party id=\"0\" location=\"\" x=\"0\" y=\"0\" direction=\"1\" active=\"0\" "
              u"characterIDs=\"-1,-1,-1,-1,-1,-1\" />");
    const std::u16string text =
        u"<Party id=\"2\" location=\"B1F.map\" x=\"5\" y=\"-6\" direction=\"8\" active=\"1\" "
        u"characterIDs=\"1,0,-1,-1,-1,-1\" />";
    EXPECT_EQ(readParty(text).writeXml(), text);
    // An absent direction is read as 0, although a new party starts with 1; absent members stay at
    // -1.
    const auto bare = readParty(u"<Party location=\"B1F.map\"/>");
    EXPECT_EQ(bare.getId(), 0);
    EXPECT_EQ(bare.getDirection(), 0);
    EXPECT_EQ(bare.getCharacterId(0), -1);
    const auto two = readParty(u"<Party location=\"x\" characterIDs=\"4,2\"/>");
    EXPECT_EQ(two.getCharacterId(1), 2);
    EXPECT_EQ(two.getCharacterId(2), -1);
    // Counting stops at the first -1, so the 2 behind the gap is not counted and members have to
    // be packed from the front.
    EXPECT_EQ(readParty(u"<Party location=\"x\" characterIDs=\"4,-1,2\"/>").getMemberCount(), 1);
    // The leader is the first member: index 1 is B. Index 9 lies beyond the four characters and
    // gives the placeholder name.
    EXPECT_EQ(readParty(u"<Party location=\"x\" characterIDs=\"1,0\"/>").getLeaderName(), u"B");
    EXPECT_EQ(readParty(u"<Party location=\"x\" characterIDs=\"9\"/>").getLeaderName(), u"Empty");
}

TEST_F(PartyTest, DeactivatingAPartyInTownDissolvesIt) {
    auto& characters = MyrCharacterList::getInstance();
    MyrParty party(0);
    party.setCharacterId(0, 0);
    party.setCharacterId(1, 1);
    party.setPosition(3, 4);
    party.setLocation(u"B1F.map");
    party.setActive(false);  // in a dungeon: kept
    EXPECT_EQ(party.getMemberCount(), 2);
    EXPECT_EQ(characters.get(0)->getPartyIndex(), 0);

    // An empty location means the party is in town. The party is already inactive, yet the second
    // setActive(false) still dissolves it, so the call must not return early when the flag is
    // unchanged.
    party.setLocation(u"");
    party.getBuffs().add(Buff(parameter_id::kLevel, 2, 0, false));
    party.setActive(false);
    EXPECT_EQ(party.getMemberCount(), 0);
    EXPECT_EQ(party.getX(), 0);
    EXPECT_EQ(party.getBuffs().getTotal(parameter_id::kLevel), 0);
    // Dissolving also resets the members' own party index in the character list. Character 3
    // belongs to party 2 and must be left alone.
    EXPECT_EQ(characters.get(0)->getPartyIndex(), -1);
    EXPECT_EQ(characters.get(1)->getPartyIndex(), -1);
    EXPECT_EQ(characters.get(3)->getPartyIndex(), 2);

    // Read inactive in town: "active" is applied before the members, so member 3 stays and
    // character 3 keeps its party.
    const auto read = readParty(u"<Party active=\"0\" location=\"\" characterIDs=\"3,-1,-1,-1,-1,-1\"/>");
    EXPECT_EQ(read.getMemberCount(), 1);
    EXPECT_EQ(characters.get(3)->getPartyIndex(), 2);
    EXPECT_FALSE(read.isActive());
}

}  // namespace
