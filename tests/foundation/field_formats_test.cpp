// Parameter names: built-in ability texts and "Level"/"No change" come through the string table,
// the short names are fixed, and the change index is the parameter index shifted by one.
#include <gtest/gtest.h>

#include "foundation/field_formats.h"
#include "foundation/short_parameter_name.h"
#include "foundation/string_table.h"

namespace {

class ParameterNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& table = StringTable::getInstance();
        table.clear();
        table.set(u"Strength", u"STR!");
        table.set(u"Luck", u"LUK!");
        table.set(u"Level", u"Lv");
        table.set(u"No change", u"-");
    }
    void TearDown() override { StringTable::getInstance().clear(); }
};

TEST_F(ParameterNameTest, ParameterNames) {
    const std::vector<std::pair<int, std::u16string>> cases = {
        {-1, u""},   {0, u"STR!"}, {1, u"I.Q."}, {5, u"LUK!"}, {6, u"HP"},
        {7, u"MP"},  {8, u"A.C."}, {9, u"Lv"},   {10, u""},
    };
    for (const auto& [i, name] : cases) EXPECT_EQ(getParameterName(i), name) << i;
}

TEST_F(ParameterNameTest, ShortParameterNames) {
    // The six abilities are looked up; the other four stand as they are.
    StringTable::getInstance().set(u"INT", u"Int!");
    StringTable::getInstance().set(u"LV", u"Lv!");
    const std::vector<std::pair<int, std::u16string>> cases = {
        {-1, u""}, {0, u"STR"}, {1, u"Int!"}, {5, u"LUK"}, {6, u"HP"}, {8, u"A.C."}, {9, u"LV"}, {10, u""},
    };
    for (const auto& [i, name] : cases) EXPECT_EQ(getShortParameterName(i), name) << i;
}

TEST_F(ParameterNameTest, ChangeParameterNames) {
    // 1..6 are the abilities shifted by one; 7..10 are fixed texts, so 10 is "Level" without
    // the table; anything past the table is empty.
    const std::vector<std::pair<int, std::u16string>> cases = {
        {0, u"-"},  {1, u"STR!"}, {6, u"LUK!"},  {7, u"HP"}, {8, u"MP"},
        {9, u"A.C."}, {10, u"Level"}, {11, u""}, {-1, u""},
    };
    for (const auto& [n, name] : cases) EXPECT_EQ(getChangeParameterName(n), name) << n;
}

}  // namespace

namespace {

// Number lists are written into room sized for each type's longest item: the extremes of every
// type, a list appended after other text, and an empty list.
TEST(NumberLists, JoinWritesEveryTypesExtremes) {
    const uint8_t bytes[] = {0, 9, 10, 99, 100, 255};
    const int8_t abilities[] = {-128, -1, 0, 7, 100, 127};
    const uint16_t words[] = {0, 65535, 10000};
    const uint32_t naturals[] = {4294967295u, 0, 42};
    const int32_t integers[] = {-2147483647 - 1, 2147483647, -5};
    EXPECT_EQ(joinByteList(bytes, 6), u"0,9,10,99,100,255");
    EXPECT_EQ(abilitiesToString(abilities), u"-128,-1,0,7,100,127");
    EXPECT_EQ(joinWordList(words, 3), u"0,65535,10000");
    EXPECT_EQ(joinIntList(naturals, 3), u"4294967295,0,42");
    EXPECT_EQ(joinIntList(integers, 3), u"-2147483648,2147483647,-5");
    EXPECT_EQ(joinByteList(bytes, 0), u"");

    std::u16string out = u"a=\"";
    appendJoinedList(out, integers, 3);
    appendJoinedList(out, bytes, 0);
    appendJoinedList(out, abilities, 2);
    EXPECT_EQ(out, u"a=\"-2147483648,2147483647,-5-128,-1");
}

}  // namespace
