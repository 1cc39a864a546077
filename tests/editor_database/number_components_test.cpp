// The dice window and the ability grid as real windows: previews, ranges, layout, and values
// the author did not touch coming back unchanged.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database/ability_list_view.h"
#include "editor/database/database_adapters.h"
#include "editor/database/dice_window.h"

namespace number_components_test {
namespace {

using editor::AbilityListView;
using editor::DiceWindow;

// Replaces a number field's text as the author would.
void typeInto(toolkit::UpDownTextField& field, const char* text) {
    QWidget* edit = field.getInner().getHWND();
    field.getInner().selectAll();
    QTest::keyClicks(edit, text);
}

TEST(DiceWindow, PreviewTexts) {
    const std::vector<std::pair<Dice, std::string>> cases = {
        {Dice(2, 6, 0), "7 2-12"}, {Dice(3, 0, 5), "5 5-5"}, {Dice(3, 4, 1), "8 4-13"}, {Dice(0, 6, 4), "4 4-4"}};
    for (const auto& [dice, text] : cases) EXPECT_EQ(editor::dicePreviewText(dice), text);
}

// What the fields show is what getDice answers and the preview tells: 0 dice (a value that is
// the bonus alone) shows as 0.
TEST(DiceWindow, AnswersTheDiceItsFieldsShow) {
    QWidget parent;
    DiceWindow dice;
    ASSERT_TRUE(dice.createDice(&parent, 0, 0, 90));
    EXPECT_EQ(dice.getWidth(), 150);
    dice.setDice(Dice(0, 6, 4));
    EXPECT_EQ(dice.getField(0).getIntValue(), 0);
    EXPECT_EQ(dice.getDice(), Dice(0, 6, 4));
    EXPECT_EQ(dice.getPreview().getText(), "4 4-4");
    typeInto(dice.getField(0), "2");
    EXPECT_EQ(dice.getDice(), Dice(2, 6, 4));
    EXPECT_EQ(dice.getPreview().getText(), "11 6-16");

    DiceWindow narrow;
    narrow.setPreviewVisible(false);
    ASSERT_TRUE(narrow.createDice(&parent, 0, 0, 90));
    EXPECT_EQ(narrow.getWidth(), 90);
}

// Counts the fields alive, so that a replaced adapter is seen to delete its fields.
class CountedField : public toolkit::UpDownTextField {
public:
    static inline int alive = 0;
    CountedField() { ++alive; }
    ~CountedField() override { --alive; }
};

TEST(AbilityListView, RangesLayoutAndAdapters) {
    QWidget parent;
    parent.resize(300, 200);
    AbilityListView item;
    item.setRange(-99, 99);
    ASSERT_TRUE(item.build(&parent, "Ability", 0, 0, 120, 80));
    AbilityListView plain;
    plain.setRange(0, 99);
    ASSERT_TRUE(plain.build(&parent, "", 0, 100, 120, 80));
    EXPECT_EQ(plain.getGrid().getY(), 0);
    EXPECT_EQ(item.getGrid().getY(), 18);

    item.setValue(0, -150);
    plain.setValue(0, -5);
    auto& adapter = dynamic_cast<editor::ParameterListAdapter&>(*item.getGrid().getAdapter());
    EXPECT_EQ(adapter.getItem(0)->getIntValue(), -99);
    EXPECT_EQ(dynamic_cast<editor::ParameterListAdapter&>(*plain.getGrid().getAdapter()).getItem(0)->getIntValue(), 0);
    // Two fields to a row: INT beside STR, PIE under STR.
    EXPECT_EQ(adapter.getItem(1)->getY(), adapter.getItem(0)->getY())
        << adapter.getItem(0)->getWidth() << " " << item.getGrid().getWidth();
    EXPECT_GT(adapter.getItem(2)->getY(), adapter.getItem(0)->getY());

    // A value beyond the range: the field shows the range's end, and that is the value.
    item.setValue(1, 120);
    EXPECT_EQ(item.getValue(1), 99);
    typeInto(*adapter.getItem(1), "42");
    EXPECT_EQ(item.getValue(1), 42);

    auto* first = new editor::ParameterListAdapter();
    for (int i = 0; i < 6; ++i) first->add(new CountedField());
    item.setAdapter(first);
    EXPECT_EQ(CountedField::alive, 6);
    auto* second = new editor::ParameterListAdapter();
    second->add(new CountedField());
    item.setAdapter(second);
    EXPECT_EQ(CountedField::alive, 1);
    EXPECT_NE(second->getItem(0)->getHWND(), nullptr);
}

}  // namespace
}  // namespace number_components_test
