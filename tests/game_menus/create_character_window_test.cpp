// Character creation step by step on the town fixture: the name and its refusals, the back
// paths, the race menu and its cursor, the bonus step's roll and the last question.
#include "game/menus/create_character_window.h"

#include <gtest/gtest.h>

#include "database/race_database.h"
#include "db_test_support.h"
#include "foundation/random.h"
#include "game/menus/bonus_division_window.h"
#include "game/windows/game_label.h"
#include "game/windows/game_text_field.h"
#include "game/windows/menu_window.h"
#include "town_fixture.h"

namespace {

using game::CreateCharacterWindow;
using Input = ScriptInputState;

using menus_test::menuEvent;

using game_test::kCancel;
using game_test::kOk;

class CreateCharacterTest : public menus_test::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        window = std::make_unique<CreateCharacterWindow>();
        window->setFocused(true);
    }
    void TearDown() override {
        window.reset();
        TownTest::TearDown();
    }
    void typeName(std::u16string_view name) {
        game::GameTextField& field = window->getNameField();
        for (char16_t unit : name) field.pressCell(std::u16string(1, unit));
        field.pressCell(u"End");
        step(*window);
    }
    void choose(int position) {
        window->getMenu().focusItem(position);
        step(*window, {kOk});
    }
    // Name, alignment and race chosen: the bonus step.
    void toBonus(int alignment = 0, int racePosition = 0) {
        typeName(u"Nia");
        choose(alignment);
        choose(racePosition);
        ASSERT_EQ(window->getStep(), CreateCharacterWindow::Bonus);
    }
    // Ages the character by a year and takes the first class offered.
    void takeFirstClass() {
        game::BonusDivisionWindow& bonus = window->getBonusWindow();
        bonus.getAbilityMenu().focusItem(game::BonusDivisionWindow::kAgeRow);
        step(*window, {Input::kVkRight});
        step(*window, {kOk});
        step(*window, {kOk});
    }
    std::u16string question() { return window->getQuestion().getRawText(); }

    std::unique_ptr<CreateCharacterWindow> window;
};

TEST_F(CreateCharacterTest, AKeptCharacterIsAppended) {
    EXPECT_TRUE(sawEvent("open create-character"));
    EXPECT_EQ(question(), u"Enter name");
    toBonus(2, 1);  // evil elf
    MyrCharacter& made = window->getCharacter();
    EXPECT_EQ(made.getName(), u"Nia");
    EXPECT_EQ(made.getAlignment(), 2);
    EXPECT_EQ(made.getRaceId(), 1);
    EXPECT_EQ(made.getAbilities()[1], 10);  // the elf's base
    EXPECT_GE(made.getAge(), 14);
    EXPECT_LE(made.getAge(), 16);
    EXPECT_EQ(getLastDiceRoll(), made.getAge() - 13);
    takeFirstClass();
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Keep);
    EXPECT_EQ(made.getClassId(), 0);
    EXPECT_TRUE(sawEvent(menuEvent("Yes|No"))) << events();
    step(*window, {kCancel});  // cancelling does not leave the question
    EXPECT_FALSE(window->isDone());
    choose(0);
    EXPECT_TRUE(window->isDone());
    ASSERT_EQ(MyrCharacterList::getInstance().size(), 7);
    const MyrCharacter& kept = character(6);
    EXPECT_EQ(kept.getName(), u"Nia");
    EXPECT_EQ(kept.getClassId(), 0);
    EXPECT_EQ(kept.getLevel(), 1);
    EXPECT_GT(kept.getMaxHP(), 0);
    EXPECT_TRUE(sawEvent("roster create 6 Nia"));
}

TEST_F(CreateCharacterTest, GivingUpLeavesTheRosterAsItWas) {
    const struct {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"empty name", [&] { typeName(u""); }},
        {"No at the end",
         [&] {
             toBonus();
             takeFirstClass();
             choose(1);
         }},
    };
    for (const auto& c : cases) {
        window = std::make_unique<CreateCharacterWindow>();
        window->setFocused(true);
        c.act();
        EXPECT_TRUE(window->isDone()) << c.how;
        EXPECT_EQ(MyrCharacterList::getInstance().size(), 6) << c.how;
    }
}

TEST_F(CreateCharacterTest, ATakenNameIsAskedAgainAsItWouldBeStored) {
    character(2).setName(u"Abcdefghijklmnop");
    typeName(u"Abcdefghijklmnopq");  // stored cut, it would be Odo's name
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Name);
    EXPECT_EQ(question(), u"Name is registered");
    EXPECT_TRUE(window->getNameField().isFocused());
    EXPECT_FALSE(window->getNameField().isFinished());
    typeName(u"gorm");
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Alignment);
    EXPECT_EQ(window->getCharacter().getName(), u"gorm");
}

TEST_F(CreateCharacterTest, BackPathsClearAndRollAgain) {
    typeName(u"Nia");
    step(*window, {kCancel});  // alignment cancelled: the name again, the character cleared
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Name);
    EXPECT_EQ(window->getCharacter().getName(), u"");
    EXPECT_TRUE(window->getNameField().isFocused());

    toBonus(0, 1);
    step(*window, {kCancel});  // the bonus step left: the race again, the cursor on the elf
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Race);
    EXPECT_EQ(window->getCharacter().getAge(), -1);
    EXPECT_EQ(window->getMenu().getFocusedIndex(), 1);
    sink.take();
    step(*window, {kOk});
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Bonus);
    EXPECT_GE(window->getCharacter().getAge(), 14);
    EXPECT_EQ(sink.lines.size(), 1u);  // one new roll
    EXPECT_EQ(sink.lines[0].rfind("bonus ", 0), 0u);
    step(*window, {kCancel});
    step(*window, {kCancel});  // race cancelled: the alignment again
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Alignment);
}

TEST_F(CreateCharacterTest, RaceMenuOffersIdsZeroToFiveAndFindsTheRaceById) {
    // A race outside 0..5 first: list positions and menu positions differ.
    fillList<MyrCharRace>(
        u"<Races><data id=\"7\" name=\"Golem\"/><data id=\"9\" name=\"Imp\"/><data id=\"1\" name=\"Elf\"/>"
        u"<data id=\"0\" name=\"Human\"/><data id=\"2\" name=\"Dwarf\"/><data id=\"3\" name=\"Gnome\"/>"
        u"<data id=\"4\" name=\"Orc\"/><data id=\"5\" name=\"Hob\"/></Races>");
    typeName(u"Nia");
    choose(0);
    EXPECT_TRUE(sawEvent(menuEvent("Elf|Human|Dwarf|Gnome|Orc|Hob"))) << events();
    choose(1);  // Human
    step(*window, {kCancel});
    EXPECT_EQ(window->getStep(), CreateCharacterWindow::Race);
    EXPECT_EQ(window->getMenu().getFocusedIndex(), 1);

    // A race without a name in either language is no item: nothing to offer, the creation ends.
    fillList<MyrCharRace>(u"<Races><data id=\"7\" name=\"Golem\"/><data id=\"3\"/></Races>");
    step(*window, {kCancel});
    choose(0);
    EXPECT_TRUE(window->isDone());
}

}  // namespace
