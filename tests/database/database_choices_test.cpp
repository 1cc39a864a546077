// The choice lists of the database pages, the lookups of the choosers, the message table's
// paste filter and the flag manager's writer.
#include <gtest/gtest.h>

#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/skill_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"

namespace {

// Builds a list of n spell types named S1, S2 and so on. The digit is made by adding to the
// character '1', so n must not exceed 9.
std::u16string spellTypes(int n) {
    std::u16string text = u"<SpellTypes>";
    for (int i = 0; i < n; ++i) text += u"<data id=\"" + std::u16string(1, char16_t(u'1' + i)) + u"\" name=\"S" +
                                        std::u16string(1, char16_t(u'1' + i)) + u"\"/>";
    return text + u"</SpellTypes>";
}

// Collects the names through the count and the index lookup together, so a wrong count shows up as
// a missing or surplus entry.
std::vector<std::string> skillTypes() {
    std::vector<std::string> names;
    for (int i = 0; i < getSkillTypeCount(); ++i) names.push_back(getSkillTypeName(i));
    return names;
}

TEST(DatabaseChoices, SkillTypesFollowTheSpellTypes) {
    using Names = std::vector<std::string>;
    // The first two names are fixed. Without spell types the last two are BlackMagic and
    // WhiteMagic; a single spell type replaces just the first of them. With five, the list ends at
    // S4 and S5 does not appear.
    const std::pair<int, Names> cases[] = {
        {0, {"System", "Skill", "BlackMagic", "WhiteMagic"}},
        {1, {"System", "Skill", "S1", "WhiteMagic"}},
        {5, {"System", "Skill", "S1", "S2", "S3", "S4"}},
    };
    // The cases share one singleton, so each fill has to replace the contents of the last.
    // Appending would give S1 twice in the third case.
    for (const auto& [count, names] : cases) {
        fillList<SpellTypeDatabase>(spellTypes(count));
        EXPECT_EQ(skillTypes(), names) << count << " spell types";
    }
    // Five spell types are still loaded here, yet 7 is beyond the six skill types and gives an
    // empty text, as does a negative index.
    EXPECT_EQ(getSkillTypeName(7), "");
    EXPECT_EQ(getSkillTypeName(-1), "");
    SpellTypeDatabase::getInstance().clear();
}

TEST(DatabaseChoices, EnumerationTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {getItemKindName(5), "Misc. Item"},          {getItemKindName(9), "??"},
        {getItemKindName(-1), "??"},                  {getItemKindName(8), "Event"},
        {getSkillSpecialTypeName(2), "Run (System)"}, {getSkillSpecialTypeName(3), "Defend (System)"},
        {getSkillSpecialTypeName(8), "---"},          {getSkillSpecialTypeName(9), ""},
        {getTargetName(6), "Self"},                   {getTargetName(7), ""},
        {getUsablePlaceName(2), "Battle and Field"},  {getAbilityChangeName(9), "A.C."},
        {getAbilityChangeName(10), ""},
    };
    for (const auto& [got, wanted] : cases) EXPECT_EQ(got, wanted);
    // Index 8 has the text "---" but lies outside the count, so a loop over the count shows 0 to 7
    // only.
    EXPECT_EQ(getSkillSpecialTypeCount(), 8);
    EXPECT_EQ(getAbilityChangeCount(), 10);
}

TEST(DatabaseChoices, RecordTextsAndLookupsOutsideTheLists) {
    // The ids 3 and 7 differ from the positions 0 and 1, so a lookup that mixes up id and position
    // cannot pass.
    fillList<SkillDatabase>(u"<Skills><data id=\"3\" name=\"Fire\"/><data id=\"7\" name=\"Ice\"/></Skills>");
    fillList<MyrEnemyList>(u"<Enemies><data id=\"0\" name=\"Slime\"/></Enemies>");
    EXPECT_EQ(getSkillNameAt(1), "Ice");
    // The row text counts from 0 and the choice entries from 1: Ice at position 1 is "001: Ice"
    // here and "002: Ice" in the chooser.
    EXPECT_EQ(getSkillRowText(1), "001: Ice");
    EXPECT_EQ(skillChoiceEntries(), (std::vector<std::string>{"001: Fire", "002: Ice"}));
    EXPECT_EQ(getSkillNameById(7), "Ice");
    EXPECT_EQ(getSkillIndexById(7), 1);
    EXPECT_EQ(getSkillIdAt(0), 3);
    EXPECT_EQ(enemyChoiceEntries(), std::vector<std::string>{"001: Slime"});
    // Index 2 is the first one past the two skills. Names and row texts answer "Null" outside the
    // list, ids answer -1.
    for (const int bad : {-1, 2, 99}) {
        EXPECT_EQ(getSkillNameAt(bad), "Null");
        EXPECT_EQ(getSkillRowText(bad), "Null");
        EXPECT_EQ(getEnemyRowText(bad), "Null");
        EXPECT_EQ(getSkillIdAt(bad), -1);
        EXPECT_EQ(getRaceNameAt(bad), "Null");
        EXPECT_EQ(getClassIdAt(bad), -1);
    }
    // A search by id that finds nothing gives an empty text, unlike the "Null" of a bad position.
    EXPECT_EQ(getSkillNameById(99), "");
    EXPECT_EQ(getSkillIndexById(99), -1);
    EXPECT_EQ(getRaceNameById(0), "");
    SkillDatabase::getInstance().clear();
    MyrEnemyList::getInstance().clear();
}

TEST(DatabaseChoices, SelectionAfterARefill) {
    struct Case {
        int previous, count, selected;
    };
    // An empty list selects -1 and an index past the end falls back to the last row (4 of 3 gives
    // 2). With nothing selected before, three rows select 1 and a single row 0.
    const Case cases[] = {{-1, 0, -1}, {2, 0, -1}, {-1, 1, 0}, {0, 1, 0}, {5, 1, 0},
                          {-1, 3, 1},  {0, 3, 0},  {2, 3, 2}, {4, 3, 2}};
    for (const Case& c : cases) EXPECT_EQ(choiceAfterRefill(c.previous, c.count), c.selected) << c.previous << "/" << c.count;
    // The script variant allows the count itself as a result: 5 with two scripts gives 2, and an
    // empty list gives 0, not -1.
    const Case scripts[] = {{-1, 2, 0}, {0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {5, 2, 2}, {3, 0, 0}};
    for (const Case& c : scripts) EXPECT_EQ(scriptChoiceAfterRefill(c.previous, c.count), c.selected) << c.previous;
}

TEST(EditorLookups, MessageTableAndScriptFamily) {
    // Both messages carry id 4 and both are kept, so the lookups by position and by id can be told
    // apart.
    fillList<MessageTable>(u"<MessageTable><message id=\"4\" name=\"Hi\"/><message id=\"4\" name=\"Again\"/></MessageTable>");
    fillList<NovelScriptDatabase>(u"<NovelScripts><data id=\"2\" name=\"Intro\"/></NovelScripts>");
    EXPECT_EQ(getMessageTableName(1), u"Again");
    EXPECT_EQ(getMessageTableName(2), u"Null");
    EXPECT_EQ(getMessageTableId(0), 4);
    EXPECT_EQ(getMessageTableId(-1), -1);
    EXPECT_EQ(getMessageTableIndexById(4), 1);  // searched from the last
    EXPECT_EQ(getNovelScriptNameAt(0), u"Intro");
    ASSERT_NE(getNovelScriptById(2), nullptr);
    EXPECT_EQ(getNovelScriptById(3), nullptr);
    // Only the novel scripts were filled. Row 0 is missing from the scripts, which shows that the
    // two lists do not share their entries.
    EXPECT_EQ(getScriptNameAt(0), u"Null");
    EXPECT_EQ(getFormulaIndexById(1), -1);
    MessageTable::getInstance().clear();
    NovelScriptDatabase::getInstance().clear();
}

TEST(EditorLookups, PasteFilterRemovesTheSpaceOfABackslashPair) {
    // A backslash takes the next character as its partner, and only a single space in that place
    // is dropped. In two backslashes and a space, the second backslash is the partner, so the
    // space stays; with three, the third one loses it. Of two spaces one remains.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\\ n", u"\\n"},   {u"\\x", u"\\x"},       {u"\\  n", u"\\ n"}, {u"\\\\ n", u"\\\\ n"},
        {u"\\", u"\\"},      {u"", u""},             {u"a\\ \\ b", u"a\\\\b"}, {u"\\\\\\ ", u"\\\\\\"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(removeSpaceAfterBackslash(in), out);
}

using FlagWriterTest = DataFolderTest;

TEST_F(FlagWriterTest, WritesTheTableAndReadsItBack) {
    // The ids "3x" and "" are written as 3 and 0, and a repeated 0 is accepted. Only the exact
    // text "false" gives value 0; "False" is written as 1.
    const std::vector<FlagTableRow> rows = {
        {u"0", u"Key taken", u"true"}, {u"3x", u"a&b \"q\"\nline", u"false"}, {u"", u"<x>", u"False"}};
    ASSERT_TRUE(writeFlagTable(rows));
    // The line break inside the name is stored as a backslash and an n, so each flag stays on one
    // line of the file.
    EXPECT_EQ(readFile("FlagList.xml"),
              utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<FlagList>\n"
                        "\t<Flag id=\"0\" name=\"Key taken\" value=\"1\"></Flag>\n"
                        "\t<Flag id=\"3\" name=\"a&amp;b &quot;q&quot;\\nline\" value=\"0\"></Flag>\n"
                        "\t<Flag id=\"0\" name=\"&lt;x&gt;\" value=\"1\"></Flag>\n</FlagList>"));
    FlagDatabase& flags = FlagDatabase::getInstance();
    ASSERT_TRUE(flags.load("FlagList.xml", 0));
    EXPECT_EQ(flags.get(2)->getName(), u"<x>");
    ASSERT_TRUE(writeFlagTable({}));
    EXPECT_EQ(readFile("FlagList.xml"), utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<FlagList></FlagList>"));

    // A file that could not be read is never replaced.
    writeFile("FlagList.xml", "<FlagList><Flag");
    // The cut-off element makes the load fail, and that failure is what blocks the following write
    // although its rows are valid.
    EXPECT_FALSE(flags.load("FlagList.xml", 0));
    EXPECT_FALSE(writeFlagTable(rows));
    EXPECT_EQ(readFile("FlagList.xml"), "<FlagList><Flag");
    // Nothing has emptied the notifier before, so the two messages are all that were shown since
    // the test began.
    EXPECT_EQ(messages().size(), 2u);
    writeFile("FlagList.xml", "");
    EXPECT_TRUE(flags.load("FlagList.xml", 0));
}

// The table has no column for the second-language name: the flag with the row's id keeps it.
TEST_F(FlagWriterTest, KeepsTheSecondLanguageNameOfTheFlagWithThatId) {
    writeFile("FlagList.xml", "<FlagList><Flag id=\"4\" name=\"gate\" name2=\"門\"/><Flag id=\"5\" name=\"door\"/></FlagList>");
    FlagDatabase& flags = FlagDatabase::getInstance();
    ASSERT_TRUE(flags.load("FlagList.xml", 0));
    // The rows come in another order and flag 4 has a new name, so its second name can only be
    // found by the id, not by position or by name.
    ASSERT_TRUE(writeFlagTable({{u"5", u"door", u"true"}, {u"4", u"Gate", u"false"}, {u"6", u"new", u"false"}}));
    ASSERT_TRUE(flags.load("FlagList.xml", 0));
    ASSERT_EQ(flags.size(), 3);
    EXPECT_EQ(flags.get(0)->getName2(), u"");
    EXPECT_EQ(flags.get(1)->getName(1), u"門");
    EXPECT_EQ(flags.get(1)->getName(), u"Gate");
    EXPECT_EQ(flags.get(2)->getName2(), u"");
}

TEST(FlagWriter, NextIdIsTheSmallestFree) {
    const auto rows = [](std::initializer_list<const char16_t*> ids) {
        std::vector<FlagTableRow> result;
        for (const char16_t* id : ids) result.push_back({id, u"", u"false"});
        return result;
    };
    EXPECT_EQ(nextFlagId({}), 0);
    // Gaps are filled first: with 0, 1 and 3 taken the answer is 2, not 4.
    EXPECT_EQ(nextFlagId(rows({u"0", u"1", u"3"})), 2);
    // Duplicates and negative ids do not take up a number, so 0 is still free.
    EXPECT_EQ(nextFlagId(rows({u"1", u"1", u"-4"})), 0);
    EXPECT_EQ(nextFlagId(rows({u"2", u"0", u"1x", u"abc"})), 3);  // "abc" reads 0
}

}  // namespace
