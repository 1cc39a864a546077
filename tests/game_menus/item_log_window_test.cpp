/*
 * Drives the item log through its list, figures window and description window, over item records
 * the fixture loads before each test. The list is filled when the window is built, so a test that
 * needs other rows must change the records first. After that each step feeds one frame of keys and
 * updates the window, and results are read from getters or taken from the sink as text events. The
 * records live in a singleton, so a later change to one reaches the window already open.
 */
#include "game/menus/item_log_window.h"

#include <gtest/gtest.h>

#include "database/item_database.h"
#include "foundation/language_setting.h"
#include "game/menus/adapted_list.h"
#include "game/windows/message_window.h"
#include "logs_fixture.h"

namespace {

using Input = ScriptInputState;

class ItemLogTest : public logs_test::LogTest {};

TEST_F(ItemLogTest, ListsLoggableItemsNumberedByRowWithTheirFigures) {
    game::ItemLogWindow log;
    game::AdaptedList& list = log.getList();
    // Reserved and Relic are not registerable; the unidentified Orb shows question marks.
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"list 001:Potion|002:Elixir|003:? ? ? ?", "open item-log 0 8 320 392",
                                                     "entries item-log|001:Potion|002:Elixir|003:? ? ? ?"}));
    // Enabled: known, and what the item invokes has been seen (the Elixir's skill has not).
    EXPECT_TRUE(list.isItemEnabled(0));
    EXPECT_FALSE(list.isItemEnabled(1));
    EXPECT_FALSE(list.isItemEnabled(2));

    step(log);
    step(log, {Input::kVkDown});
    step(log, {Input::kVkDown});
    // The earlier take emptied the sink, so only figures remain: the keyless step reports Potion,
    // and each Down one row more.
    EXPECT_EQ(sink.take(),
              (std::vector<std::string>{
                  "figures Type: Medicine|Price: 10|Quantity in Stock: 4|Number of Possessions: 2|Skill Invoked: "
                  "Heal|Special Power: None",
                  "figures Type: Medicine|Price: 50|Quantity in Stock: 1|Number of Possessions: 0|Skill Invoked: "
                  "???|Special Power: None",
                  "figures Type: ???|Price: ???|Quantity in Stock: ???|Number of Possessions: ???|Skill Invoked: "
                  "???|Special Power: ???"}));
    EXPECT_EQ(log.getModelWindow().getItemId(), 3);

    // Once identified and its power seen, the Orb names its script.
    MyrItemModel& orb = *MyrItemList::getInstance().getById(3);
    // The fixture set this state to 2, which gave the question marks; the figures below change
    // without another step.
    orb.setIdentifyState(1);
    orb.setSpecialPowerKnown(true);
    EXPECT_EQ(log.getModelWindow().figures().back().second, u"Glow");
    // A script without a second-language name keeps its first name in the second language.
    LanguageSetting::getInstance().setCurrentLanguage(1);
    EXPECT_EQ(log.getModelWindow().figures().back().second, u"Glow");
    LanguageSetting::getInstance().setCurrentLanguage(0);
    EXPECT_EQ(list.getItemText(2), u"003:Orb");
    EXPECT_TRUE(list.isItemEnabled(2));
}

TEST_F(ItemLogTest, DescriptionOfKnownItemsOnlyAndASpaceOtherwise) {
    game::ItemLogWindow log;
    step(log);
    EXPECT_EQ(log.getDescriptionWindow().getLine(0), u"Heals.");
    step(log, {Input::kVkDown});  // known, no description
    EXPECT_EQ(log.getDescriptionWindow().getLine(0), u" ");
    // With a description set, the blank can only come from the Orb being unidentified.
    MyrItemList::getInstance().getById(3)->setDescription(u"Shiny.");
    step(log, {Input::kVkDown});  // unidentified
    EXPECT_EQ(log.getDescriptionWindow().getLine(0), u" ");
}

TEST_F(ItemLogTest, ChoosingStaysAndCancelCloses) {
    game::ItemLogWindow log;
    log.setFocused(true);
    step(log);
    step(log, {'Z'});
    EXPECT_FALSE(log.getList().hasChoice());
    EXPECT_FALSE(log.isClosed());
    step(log, {'X'});
    EXPECT_EQ(log.getState(), 2);
    EXPECT_TRUE(log.isClosed());
}

TEST_F(ItemLogTest, AnEmptyLogListsNothingAndShowsNoFigures) {
    // Must come before the window is built, because construction already lists the items that
    // SetUp loaded.
    MyrItemList::getInstance().clear();
    game::ItemLogWindow log;
    step(log);
    EXPECT_EQ(log.getList().getItemCount(), 0);
    EXPECT_EQ(log.getModelWindow().getItem(), nullptr);
    EXPECT_TRUE(log.getModelWindow().figures().empty());
}

}  // namespace
