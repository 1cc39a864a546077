// The shared status-view functions and the item detail window's comparison, damage and state
// list rules.
#include "game/menus/status_views.h"

#include <gtest/gtest.h>

#include <deque>

#include "database/attribute_database.h"
#include "database/item_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "game/menus/item_detail_window.h"
#include "game/menus/menu_texts.h"
#include "foundation/text_conversion.h"
#include "menus_fixture.h"

namespace {

using namespace game;

class StatusViewsTest : public menus_test::MenuTest {
protected:
    // The evaluator and the attribute list are global. One test installs a lambda that refers to
    // its own local queue, so the hook has to go before another test can call it.
    void TearDown() override {
        setClassFormulaEvaluator(nullptr);
        MyrAttributeList::getInstance().clear();
        MenuTest::TearDown();
    }
    static MyrItemModel& item(int id) { return *MyrItemList::getInstance().getById(id); }
};

// Width decides the length: two characters from a Latin name or one in half-width katakana, but a
// single kanji, which is as wide as both. A shorter name stays whole.
TEST_F(StatusViewsTest, AbbreviationsKeepTwoNarrowOrOneWideCharacter) {
    const struct {
        std::u16string name, abbreviation;
    } cases[] = {{u"Fire", u"Fi"}, {u"I", u"I"}, {u"", u""}, {u"\u708E\u5C5E\u6027", u"\u708E"}, {u"\uFF8C\uFF67\uFF72", u"\uFF8C\uFF67"}};
    for (const auto& c : cases) EXPECT_EQ(abbreviateName(c.name), c.abbreviation) << toMultiByte(c.name);
    // Attribute 1 exists without a name and attribute 2 does not exist; both give an empty text.
    fillList<MyrAttributeList>(u"<Attributes><data id=\"0\" name=\"Fire\" icon=\"1\"/><data id=\"1\" name=\"\"/></Attributes>");
    EXPECT_EQ(getAttributeAbbreviation(0), u"Fi");
    EXPECT_EQ(getAttributeAbbreviation(1), u"");
    EXPECT_EQ(getAttributeAbbreviation(2), u"");
    EXPECT_EQ(getStateAbbreviation(1), u"Po");
    EXPECT_EQ(getStateAbbreviation(-1), u"");
}

TEST_F(StatusViewsTest, LabelsAndTypeNames) {
    const std::pair<int, std::u16string> labels[] = {{0, u"STR"}, {5, u"LUK"}, {6, u"HP"}, {8, u"A.C."}, {9, u"LV"}, {10, u""}, {-1, u""}};
    for (const auto& [index, label] : labels) EXPECT_EQ(getParameterLabel(index), label) << index;
    const std::pair<int, std::u16string> types[] = {{0, u"Weapon"}, {5, u"Misc. Item"}, {8, u"Event"}, {9, u"??"}, {-1, u"??"}};
    for (const auto& [type, name] : types) EXPECT_EQ(getItemTypeName(type), name) << type;
}

TEST_F(StatusViewsTest, TypicalAttackCountIsTheMostFrequentTiesGoingToTheSmaller) {
    std::deque<int> swings;
    setClassFormulaEvaluator([&](int32_t, MyrCharacter&) -> std::optional<int32_t> {
        const int next = swings.front();
        swings.pop_front();
        return next;
    });
    const struct {
        int threes, twos, expected;
    } cases[] = {{10, 10, 2}, {11, 9, 3}, {0, 20, 2}};
    // Twenty swings are queued and the queue must end empty, so the function is held to exactly 20
    // evaluations. The threes come first, which shows that in the tie of 10 to 10 the 2 does not
    // win by being met first.
    for (const auto& c : cases) {
        swings.assign(size_t(c.threes), 3);
        swings.insert(swings.end(), size_t(c.twos), 2);
        EXPECT_EQ(getTypicalAttackCount(character(1)), c.expected) << c.threes;
        EXPECT_TRUE(swings.empty());
    }
}

TEST_F(StatusViewsTest, ComparisonAndDamageLinesForWornEquippableAndForbiddenItems) {
    MyrCharacter& gorm = character(1);  // wields the Dagger
    MyrCharacter& ilsa = character(0);  // a priest: swords are not hers
    // Gorm's weapon slot yields the very record that item(1) returns; the lines with * below
    // depend on that.
    MyrItemModel* dagger = gorm.getEquippedItem(0);
    ASSERT_EQ(dagger, &item(1));
    // The numbers are printed in the order second, first, third: 2, 3, 5 reads as 3, then 2 before
    // the arrow and 5 after it. The third gives way to * when the item is the one worn and to #
    // when the character may not use it.
    EXPECT_EQ(comparisonLine(u"ST", gorm, item(1), dagger, 5, 0, 5), u"ST: 0 ( 5 \u25B6  *)");
    EXPECT_EQ(comparisonLine(u"AT", gorm, item(2), dagger, 2, 3, 5), u"AT: 3 ( 2 \u25B6  5)");
    EXPECT_EQ(comparisonLine(u"ST", ilsa, item(2), nullptr, 5, 0, 5), u"ST: 0 ( 5 \u25B6  #)");
    EXPECT_EQ(damageLine(gorm, item(1), dagger), u"DD:(1D4+0 \u25B6 *)");
    EXPECT_EQ(damageLine(gorm, item(2), dagger), u"DD:(1D4+0 \u25B6 2D4+1)");
    EXPECT_EQ(damageLine(ilsa, item(2), nullptr), u"DD:(2D2+0 \u25B6 #)");
}

// With a start of 220 the room ends at 300, so a width of 80 fits and 100 moves the list to 200. A
// width of 400 would start at -100 and is held at 10.
TEST_F(StatusViewsTest, StateListShiftsLeftButNotPastOneLine) {
    const struct {
        int total, left;
    } cases[] = {{50, 220}, {80, 220}, {100, 200}, {400, 10}};
    for (const auto& c : cases) EXPECT_EQ(stateListLeft(220, 10, c.total), c.left) << c.total;
}

TEST_F(StatusViewsTest, DetailWindowDrawsTheShieldsArmourClassClassesAndDescription) {
    MyrItemModel& buckler = item(5);
    buckler.setStock(1);
    ItemDetailWindow window;
    window.setBounds(0, 0, 600, 200);
    window.setCharacter(&character(1));
    window.setItem(&buckler);
    menus_test::TextRecordingGraphics g;
    window.paint(g);
    const int now = character(1).getArmorClass();
    const auto* ac = g.find(u"AC:");
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->text, formatText("AC: 2 (%2d \u25B6 %2d)", now, character(1).calcArmorClass(&buckler, 2)));
    // The last three characters are the new value and the bracket. They must differ from the
    // present value, or the test would also pass with a shield that changes nothing.
    EXPECT_NE(ac->text.substr(ac->text.size() - 3), formatText("%2d)", now));
    EXPECT_EQ(ac->y, 0);  // no weapon rows above it
    // Both classes may carry it; nothing else of the weapon part is drawn.
    EXPECT_EQ(g.find(u"ST:"), nullptr);
    ASSERT_NE(g.find(u"F"), nullptr);
    EXPECT_EQ(g.find(u"F")->color, window.getTextColor());

    // Changing the record is enough: the next paint sees the new stock without another setItem.
    buckler.setStock(0);
    menus_test::TextRecordingGraphics empty;
    window.paint(empty);
    EXPECT_TRUE(empty.texts.empty());

    MyrItemModel& potion = item(6);  // not equipment: the description alone
    potion.setStock(1);
    window.setItem(&potion);
    menus_test::TextRecordingGraphics described;
    window.paint(described);
    ASSERT_EQ(described.texts.size(), 1u);
    EXPECT_EQ(described.texts[0].text, u"Heals a little.");
}

}  // namespace
