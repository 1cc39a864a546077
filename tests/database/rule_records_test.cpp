// Reading, writing and `.dat` decoding of the rule records.
#include <gtest/gtest.h>

#include <limits>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "foundation/language_setting.h"

namespace {

// Switches the global language setting to 1 for as long as the object lives. The destructor sets 0
// rather than the earlier value, so it suits only tests that start in language 0. It must be a
// named local, since a temporary would switch back at once.
struct SecondLanguage {
    SecondLanguage() { LanguageSetting::getInstance().setCurrentLanguage(1); }
    ~SecondLanguage() { LanguageSetting::getInstance().setCurrentLanguage(0); }
};

TEST(StateRecord, ReadingDefaultsTruncationAndCuts) {
    // An absent icon reads as -1, and a state with icon -1 is written without the attribute, so
    // absence survives a round trip.
    const auto bare = readRecord<StateModel>(u"<data/>");
    EXPECT_EQ(bare.getIcon(), -1);
    EXPECT_EQ(writeRecord(bare).find(u"icon"), std::u16string::npos);

    const auto s = readRecord<StateModel>(
        u"<data name=\"ABCDEFGHIJKLMN\" deathState=\"7\" hpChangeValueOnAction=\"-5\" recoverRateOnStep=\"-1\" "
        u"priority=\"300\" baseFee=\"70000\"/>");
    // The name field holds ten bytes, so the 14 letters are cut after J.
    EXPECT_EQ(s.getName(), u"ABCDEFGHIJ");
    // Any nonzero number counts as true and is written back as 1, so the 7 is not kept.
    EXPECT_TRUE(s.isDeathState());
    EXPECT_EQ(s.getHpChangeValueOnAction(), -5);
    // Numbers too large for their field wrap instead of being clamped: -1 becomes 255 in an
    // unsigned byte, 300 - 256 = 44, and 70000 - 65536 = 4464. The hit point change is signed,
    // which is why -5 survives.
    EXPECT_EQ(s.getRecoverRateOnStep(), 255);
    EXPECT_EQ(s.getPriority(), 44);
    EXPECT_EQ(s.getBaseFee(), 4464);
    const auto text = writeRecord(s);
    EXPECT_NE(text.find(u"hpChangeValueOnAction=\"-5\""), std::u16string::npos);
    EXPECT_NE(text.find(u"deathState=\"1\""), std::u16string::npos);
    // Japanese characters count two bytes: five fit in ten.
    EXPECT_EQ(readRecord<StateModel>(u"<data name=\"あいうえおか\"/>").getName(), u"あいうえお");
}

TEST(StateRecord, MessagesNeedExactlyTwoLanguages) {
    const auto s = readRecord<StateModel>(
        u"<data><message><language>one</language></message>"
        u"<message><language>a</language><language>b</language></message>"
        u"<message><language>x</language><language>y</language><language>z</language></message>"
        u"<message><language>c</language><language>d</language></message>"
        u"<message><language>e</language><language>f</language></message></data>");
    // A message with one or three languages is left empty but still uses up its slot, so "c" and
    // "d" land in slot 3 and not in slot 1 or 2. The flag true selects the first language, false
    // the second.
    EXPECT_EQ(s.getMessage(0, true), u"");
    EXPECT_EQ(s.getMessage(1, true), u"a");
    EXPECT_EQ(s.getMessage(1, false), u"b");
    EXPECT_EQ(s.getMessage(2, true), u"");
    EXPECT_EQ(s.getMessage(3, false), u"d");
    EXPECT_EQ(s.getMessage(4, true), u"");  // a fifth message has no slot
}

TEST(StateRecord, MessagesRoundTripExactly) {
    StateModel s;
    // Each piece is one that a careless round trip would alter: an XML parser turns a raw CR LF
    // into LF, the backslash before n must not come back as a line break, and &amp; and <b> must
    // stay text.
    s.setMessage(0, true, u"100\\ gold\r\nC:\\n &amp; <b>");
    s.setMessage(1, false, u"plain");
    auto element = parseElement(writeRecord(s));
    ASSERT_TRUE(element);
    StateModel back;
    back.readXml(*element);
    EXPECT_EQ(back.getMessage(0, true), s.getMessage(0, true));
    EXPECT_EQ(back.getMessage(1, false), u"plain");
    // Text with nothing to protect is written as it is, so ordinary messages stay readable in the
    // file.
    EXPECT_NE(writeRecord(s).find(u"<language>plain</language>"), std::u16string::npos);
}

TEST(StateRecord, NamesAreWrittenByLanguageNotByCurrentLanguage) {
    StateModel s;
    s.setName(u"A");
    s.setName2(u"B");
    // Stays in force until the end of the test, so it covers the writing too. The localized name
    // follows the current language, but the attributes must not, or saving in the second language
    // would swap the two names.
    SecondLanguage second;
    EXPECT_EQ(s.getLocalizedName(), u"B");
    EXPECT_NE(writeRecord(s).find(u"name=\"A\" name2=\"B\""), std::u16string::npos);
}

TEST(StateRecord, DatRecordAndDeathMask) {
    // Builds one record of 32 bytes and fills fields by their offset. The final substr(2) drops
    // the two bytes in front of the first record, because the constructor below takes the bare
    // record.
    const std::string bytes = DatFile(32)
                                  .record()
                                  .bytes(0, "Sleep")
                                  .u8(12, 3)
                                  .u8(20, 0xFB)
                                  .u8(25, 1)
                                  .u16(26, 4)
                                  .u16(28, 500)
                                  .str()
                                  .substr(2);
    const StateModel s(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(s.getName(), u"Sleep");
    // Both answers come from the single byte at offset 12, whose value 3 has two bits set.
    EXPECT_TRUE(s.isRemovedAfterBattle() && s.isRemovedInTown());
    // The byte 0xFB is read as signed: 251 - 256 = -5.
    EXPECT_EQ(s.getHpChangeValueOnAction(), -5);
    EXPECT_TRUE(s.isDeathState());
    EXPECT_EQ(s.getNextStateId(), 4);
    EXPECT_EQ(s.getBaseFee(), 500);
    EXPECT_EQ(s.getIcon(), -1);

    StateDatabase states;
    for (int i = 0; i < 3; ++i) states.insert(std::make_unique<StateModel>(), i);
    // Bit n of the mask stands for the state at index n, so marking state 2 makes 0b100 a death
    // mask, while 0b010 names an ordinary state.
    states.get(2)->setDeathState(true);
    EXPECT_TRUE(states.hasDeathState(0b001));  // state 0 is always death
    EXPECT_FALSE(states.hasDeathState(0b010));
    EXPECT_TRUE(states.hasDeathState(0b100));
    EXPECT_FALSE(states.hasDeathState(0b1000));  // beyond the list
}

TEST(AttributeRecord, IconDefaults) {
    EXPECT_EQ(readRecord<MyrAttributeData>(u"<data name=\"Fire\"/>").getIcon(), -1);
    EXPECT_EQ(writeRecord(readRecord<MyrAttributeData>(u"<data name=\"Fire\"/>")), u"<data name=\"Fire\" name2=\"\" />");
    // A newly built record has icon 0 and writes it, whereas a record read without an icon has -1
    // and omits it. The two starting values must not be merged.
    EXPECT_EQ(writeRecord(MyrAttributeData()), u"<data name=\"\" name2=\"\" icon=\"0\" />");
    // 65535 does not fit a signed 16-bit number and wraps to -1, the same value as an absent icon.
    EXPECT_EQ(readRecord<MyrAttributeData>(u"<data icon=\"65535\"/>").getIcon(), -1);
    // Attribute names keep at most 19 characters.
    EXPECT_EQ(readRecord<MyrAttributeData>(u"<data name=\"01234567890123456789xyz\"/>").getName(), u"0123456789012345678");
}

TEST(SkillRecord, ReadingDefaultsDiceAndLightSource) {
    const auto s = readRecord<SkillModel>(u"<data id=\"4\"/>");
    EXPECT_EQ(s.getMpCost(), 0);
    EXPECT_EQ(s.getSuccessRate(), 0);
    EXPECT_EQ(s.getAbilityIndex(), 0);
    // Not every default is 0: a missing half-door chance reads as 100 and a missing decrease in
    // darkness as 255.
    EXPECT_EQ(s.getHalfDoorDetectionProbability(), 100);
    EXPECT_EQ(s.getSecretDoorDetectionProbability(), 0);
    EXPECT_EQ(s.getLightSourceDecreaseInDarkness(), 255);
    EXPECT_EQ(s.getEffectValueDice(), Dice(0, 0, 0));
    // The third dice number may be left out and is then 0.
    EXPECT_EQ(readRecord<SkillModel>(u"<data effectValueDice=\"2,6\"/>").getEffectValueDice(), Dice(2, 6, 0));
    // Two rules for values out of range meet here. Dice parts are clamped, so 300 becomes 255 and
    // -1 becomes 0, while mpCost wraps, so 256 becomes 0.
    const auto clamped = readRecord<SkillModel>(u"<data effectValueDice=\"3,300,-1\" mpCost=\"256\" specialType=\"5\"/>");
    EXPECT_EQ(clamped.getMpCost(), 0);
    const auto text = writeRecord(clamped);
    EXPECT_NE(text.find(u"effectValueDice=\"3,255,0\""), std::u16string::npos);
    // The light attributes are written for special type 6 but not for type 5, even though the
    // record holds values for them.
    EXPECT_EQ(text.find(u"halfDoorDetectionProbability"), std::u16string::npos);
    const auto light = readRecord<SkillModel>(u"<data specialType=\"6\" secretDoorDetectionProbability=\"7\"/>");
    EXPECT_NE(writeRecord(light).find(u"halfDoorDetectionProbability=\"100\" secretDoorDetectionProbability=\"7\" "
                                      u"lightSourceDecreaseInDarkness=\"255\""),
              std::u16string::npos);
    std::u16string seventy(70, u'x');
    // Descriptions are cut at 58 characters.
    EXPECT_EQ(readRecord<SkillModel>(u"<data description=\"" + seventy + u"\"/>").getDescription(), seventy.substr(0, 58));
}

TEST(RaceRecord, ListsOldSpellingAndSignedAbilities) {
    const auto none = readRecord<MyrCharRaceData>(u"<data/>");
    for (int n = 0; n < 16; ++n) EXPECT_EQ(none.getRate(n), 100);  // an absent list changes nothing
    // When both spellings are present the old stateRegistance wins, so the first resistance is 1
    // and not 9. Writing uses only the new spelling.
    const auto r = readRecord<MyrCharRaceData>(
        u"<data attributeEffectivenessRates=\"50,150\" stateRegistance=\"1,2\" stateResistance=\"9,9\" "
        u"baseAbility=\"-1,200,3\" shortName=\"ABCDEFGHIJ\"/>");
    EXPECT_EQ(r.getRate(0), 50);
    EXPECT_EQ(r.getRate(1), 150);
    // A short list sets just the entries it names; the rest keep the default of 100.
    EXPECT_EQ(r.getRate(2), 100);
    EXPECT_EQ(r.getStateResistance(0), 1);
    EXPECT_EQ(r.getStateResistance(16), 0);
    EXPECT_EQ(r.getShortName(), u"ABCDEF");
    const auto text = writeRecord(r);
    // Abilities are signed bytes, so 200 is stored as 200 - 256 = -56. The list is written at its
    // full length of six, padded with zeros.
    EXPECT_NE(text.find(u"baseAbility=\"-1,-56,3,0,0,0\""), std::u16string::npos);
    EXPECT_NE(text.find(u"stateResistance=\"1,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0\""), std::u16string::npos);
    EXPECT_EQ(text.find(u"stateRegistance"), std::u16string::npos);
    MyrCharRaceData copy = r;
    copy.setRate(16, 7);  // out of range: ignored
    copy.setRate(3, 0xFFFF);
    // Rates are kept in 16 bits, and the signed view of 0xFFFF is -1.
    EXPECT_EQ(copy.getSignedRate(3), -1);
}

TEST(RaceRecord, TableIndexesOutsideTheSixteenEntries) {
    MyrCharRaceData race = readRecord<MyrCharRaceData>(u"<data stateResistance=\"5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5\"/>");
    // Comparing the whole written record shows a stray write even if it hits a neighbouring field
    // instead of the rate table.
    const std::u16string before = writeRecord(race);
    // The values sit just outside both ends and at the limits of int, where arithmetic on the
    // index could overflow before a range check.
    for (const int n : {-1, 16, 17, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(race.getStateResistance(n), 0) << n;
        EXPECT_EQ(race.getRate(n), 0) << n;
        race.setRate(n, 7);
        EXPECT_EQ(writeRecord(race), before) << n;
    }
}

TEST(ClassRecord, OldNamesClampsAndExperience) {
    const auto old = readRecord<MyrCharClassData>(
        u"<data skillID=\"3,4\" skillIDs=\"7,8\" levelUpEXP=\"5\" levelUpEXPs=\"9\" acFormula=\"-3\" "
        u"attackCountFormula=\"70000\"/>");
    // The old attribute names win over the new ones: skillID gives 3 and 4 although skillIDs says
    // 7 and 8, and levelUpEXP gives 5 rather than 9.
    EXPECT_EQ(old.getSkillId(0), 3);
    EXPECT_EQ(old.getSkillId(1), 4);
    EXPECT_EQ(old.getLevelUpExp(0), 5u);
    // A negative AC formula is clamped to 0, while the attack count formula wraps, 70000 - 65536 =
    // 4464.
    EXPECT_EQ(old.getAcFormula(), 0);
    EXPECT_EQ(old.getAttackCountFormula(), 4464);
    const auto text = writeRecord(old);
    EXPECT_EQ(text.find(u"skillID="), std::u16string::npos);
    EXPECT_NE(text.find(u"skillIDs=\"3,4,0"), std::u16string::npos);

    // Makes 30 entries: 0, then 100 to 2300 in steps of 100, then 10000 at index 24 and 99 after
    // it. The replacement turns entry 23 from 2300 into 9000, so the last step is a round 1000.
    std::u16string exps = u"0";
    for (int i = 1; i < 30; ++i) exps += u"," + decimalText(i < 24 ? i * 100 : (i == 24 ? 10000 : 99));
    exps.replace(exps.find(u",2300,"), 6, u",9000,");
    const auto c = readRecord<MyrCharClassData>(u"<data levelUpEXPs=\"" + exps + u"\"/>");
    EXPECT_EQ(c.getLevelUpExp(23), 9000u);
    EXPECT_EQ(c.getLevelUpExp(24), 10000u);
    // From index 25 on, the listed 99s are ignored and the last step repeats: 10000 + (10000 -
    // 9000) = 11000, and six such steps give 16000 at index 30. A negative level needs 0.
    EXPECT_EQ(c.getLevelUpExp(25), 11000u);
    EXPECT_EQ(c.getLevelUpExp(30), 16000u);
    EXPECT_EQ(c.getLevelUpExp(-1), 0u);

    MyrCharClassData kept;
    kept.setAlignmentFlags(5);
    // Reading into an existing record changes only what the element names, so an absent attribute
    // keeps the 5 set before.
    kept.fromXmlElement(*parseElement(u"<data/>"));
    EXPECT_EQ(kept.getAlignmentFlags(), 5);
}

TEST(EnemyActionRecord, SkillListsAndNames) {
    const auto a = readRecord<EnemyActionData>(u"<data id=\"70000\" commandSkillIDs=\"3,0,-1,x,7\"/>");
    EXPECT_EQ(a.getId(), 4464);
    // Only positive numbers count as skills. The 0, the -1 and the unreadable x are dropped and
    // the rest close up, leaving 3 and 7. An index outside the list answers 0.
    ASSERT_EQ(a.getCommandSkillIdCount(), 2);
    EXPECT_EQ(a.getCommandSkillId(1), 7);
    EXPECT_EQ(a.getCommandSkillId(-1), 0);
    EXPECT_EQ(writeRecord(a), u"<data id=\"4464\" name=\"\" name2=\"\" type=\"0\" commandSkillIDs=\"3,7\" />");
    // An empty skill list is still written, as an empty attribute.
    EXPECT_NE(writeRecord(readRecord<EnemyActionData>(u"<data/>")).find(u"commandSkillIDs=\"\""), std::u16string::npos);

    // The skill numbers lie in separate 32-bit places. Zeros and the -3 at offset 36 are skipped,
    // and the others keep the order of their offsets: 5, 9, 2.
    std::string bytes = DatFile(80).record().bytes(0, "Bite").u32(24, 5).u32(32, 9).u32(52, 2).u32(36, uint32_t(-3)).u16(78, 12).str().substr(2);
    const EnemyActionData d(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(d.getName(), u"Bite");
    EXPECT_EQ(d.getId(), 12);
    ASSERT_EQ(d.getCommandSkillIdCount(), 3);
    EXPECT_EQ(d.getCommandSkillId(0), 5);
    EXPECT_EQ(d.getCommandSkillId(2), 2);
}

TEST(DatRecords, TextsAndIds) {
    // A name without NUL stops at the field's end; bytes that are not CP932 become U+FFFD;
    // Shift_JIS text decodes.
    std::string race = DatFile(102).record().bytes(0, std::string(20, 'R')).bytes(20, "\x83\x41\x81").u16(100, 0xFFFF).str().substr(2);
    // The name fills its 20 bytes without a NUL, so reading must stop at the field's end and not
    // run on into the short name behind it.
    const MyrCharRaceData r(std::span(reinterpret_cast<const uint8_t*>(race.data()), race.size()));
    EXPECT_EQ(r.getName(0), std::u16string(20, u'R'));
    EXPECT_EQ(r.getShortName(), u"ア\uFFFD");
    // The same bytes 0xFFFF mean -1 as a race id but 65535 as a skill id below, since one is
    // signed and the other is not.
    EXPECT_EQ(r.getId(), -1);
    std::string skill = DatFile(120).record().u16(102, 0xFFFF).u8(82, 9).str().substr(2);
    const SkillModel s(std::span(reinterpret_cast<const uint8_t*>(skill.data()), skill.size()));
    EXPECT_EQ(s.getId(), 65535);
    EXPECT_EQ(s.getMpCost(), 9);
    EXPECT_EQ(s.getHalfDoorDetectionProbability(), 0);  // every stored byte comes from the file
}

using SkillListTest = DataFolderTest;

TEST_F(SkillListTest, LoadRepairsIds) {
    // Repeated ids get the lowest free ones: 0, 0, 0, 5 becomes 0, 1, 2, 5. In the second case one
    // of the two 3s becomes 1, and the list ends up in id order.
    const struct {
        std::vector<int> ids;
        std::vector<int> expected;
    } cases[] = {{{0, 0, 0, 5}, {0, 1, 2, 5}}, {{3, 0, 3}, {0, 1, 3}}};
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (int id : c.ids) lines.push_back("<data id=\"" + std::to_string(id) + "\" />");
        // Only the XML file is written, yet load is asked for Skill.dat: the list finds its XML
        // form from that call.
        writeFile("Skills.xml", listFile("Skills", lines));
        SkillDatabase skills;
        ASSERT_TRUE(skills.load("Skill.dat", 0));
        std::vector<int> ids;
        for (int i = 0; i < skills.size(); ++i) ids.push_back(skills.get(i)->getId());
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(skills.getById(99), nullptr);
    }
}

TEST_F(SkillListTest, RaceDatIdsAreRepairedByLoad) {
    writeFile("Race.dat", DatFile(102).record().u16(100, 0xFFFF).record().u16(100, 0).str());
    MyrCharRace races;
    ASSERT_TRUE(races.load("Race.dat", 0));
    // The first race has id -1 in the file and receives 1, because 0 belongs to the second record.
    // Unlike the skills, the races keep their file order.
    EXPECT_EQ(races.get(0)->getId(), 1);
    EXPECT_EQ(races.get(1)->getId(), 0);
    // The lookup must know the repaired id, not the one read from the file.
    EXPECT_EQ(races.indexOf(1), 0);
}

}  // namespace
