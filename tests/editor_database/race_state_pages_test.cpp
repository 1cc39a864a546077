// The Races and States pages as dialogs over lists filled here: the fixed race rows, the
// captions that follow the names, the state 0 death mark, and records that come back from
// browsing unchanged.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "database/attribute_database.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "editor/database/race_page.h"
#include "editor/database/state_page.h"

namespace race_state_pages_test {
namespace {

using namespace editor;

void selectOnlyRow(toolkit::Table& table, int row) {
    table.clearSelection();
    table.selectRow(row);
}

// Three attributes and three states whose list positions matter: the race page takes its captions
// from them by index, so efficiency field 2 is "Bolt" and resistivity field 1 is "Poison".
struct RaceStatePagesTest : ::testing::Test {
    void SetUp() override {
        MyrAttributeList& attributes = MyrAttributeList::getInstance();
        attributes.clear();
        for (const char16_t* name : {u"Fire", u"Ice", u"Bolt"}) {
            auto attribute = std::make_unique<MyrAttributeData>();
            attribute->setName(name);
            attributes.insert(std::move(attribute), attributes.size());
        }
        StateDatabase& states = StateDatabase::getInstance();
        states.clear();
        for (const char16_t* name : {u"Dead", u"Poison", u"Sleep"}) {
            auto state = std::make_unique<StateModel>();
            state->setName(name);
            states.insert(std::move(state), states.size());
        }
    }
    // The race list is cleared here as well, although only the race test fills it.
    void TearDown() override {
        MyrAttributeList::getInstance().clear();
        StateDatabase::getInstance().clear();
        MyrCharRace::getInstance().clear();
    }
};

TEST_F(RaceStatePagesTest, RacePageFixedRowsCaptionsAndBrowsing) {
    MyrCharRace& races = MyrCharRace::getInstance();
    races.clear();
    // Seven races, so that row 6 exists beyond the fixed rows and can be checked as editable.
    for (int i = 0; i < 7; ++i) {
        auto race = std::make_unique<MyrCharRaceData>();
        race->setId(i);
        races.insert(std::move(race), i);
    }
    races.get(1)->setRate(1, 2000);
    races.get(1)->setFlags(0x80);
    // Taken after the rate and flags are set, so that losing either one while browsing shows up as
    // a difference.
    const std::u16string before = MyrCharRace::recordText(*races.get(1));

    MyrCharRaceDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    for (int row : {0, 5}) EXPECT_FALSE(page.isEditable(row)) << row;
    EXPECT_TRUE(page.isEditable(6));
    EXPECT_EQ(page.getEfficiencyField(2).getText(), "Bolt");
    EXPECT_EQ(page.getResistivityField(1).getText(), "Poison");
    // The three attributes use up captions 0 to 2, which leaves the fourth field empty.
    EXPECT_EQ(page.getEfficiencyField(3).getText(), "");

    // Shows race 1, then leaves it so that the page stores it. The record text must not have
    // changed.
    for (int row : {1, 2, 0}) selectOnlyRow(page.getItemTable(), row);
    EXPECT_EQ(MyrCharRace::recordText(*races.get(1)), before);

    // A renamed attribute shows when the tab is entered again.
    MyrAttributeList::getInstance().get(0)->setName(u"Flame");
    // Called by hand in place of a real tab switch; the captions are read from the attribute list
    // again.
    page.onSetActive();
    EXPECT_EQ(page.getEfficiencyField(0).getText(), "Flame");
    page.close(0);
}

TEST_F(RaceStatePagesTest, StatePageDeathMarkAndHeldNextState) {
    StateDatabase& states = StateDatabase::getInstance();
    // The value is a bit set: 0x5 is binary 101, which means states 0 and 2.
    states.get(1)->setNextStateId(0x5);  // two states at once
    states.get(1)->setMessage(0, true, u"[target] is poisoned!");
    const std::u16string poison = states.get(1)->writeXml();

    MyrCharStateDialog page;
    ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, page));
    // The fixture never marks state 0 as a death state, yet it is one once the page is open, with
    // its check box on and locked.
    EXPECT_TRUE(states.get(0)->isDeathState());
    EXPECT_FALSE(page.getDeadFlagCheck().isEnabled());
    EXPECT_TRUE(page.getDeadFlagCheck().isOn());

    selectOnlyRow(page.getItemTable(), 1);
    EXPECT_TRUE(page.getDeadFlagCheck().isEnabled());
    // A drop-down can show one state only, so the two-state value appears as no selection. Leaving
    // the row in that condition must keep 0x5, as the XML comparison below checks.
    EXPECT_EQ(page.getNextStateChoice().getSelectedIndex(), -1);
    EXPECT_EQ(page.getNextStateChoice().getItemCount(), 4);  // "None" and three states
    EXPECT_EQ(page.getMessageEditor(1, 0).getDocumentText(), u"");
    selectOnlyRow(page.getItemTable(), 2);
    EXPECT_EQ(states.get(1)->writeXml(), poison);

    // The author's pick: state 2 alone.
    selectOnlyRow(page.getItemTable(), 1);
    // "None" takes index 0, so state n sits at index n + 1. Index 3 is state 2, stored as 1 << 2 =
    // 4.
    page.getNextStateChoice().setSelectedIndex(3);
    // Delivers the change notice that a pick by the author would send, so the page treats the new
    // index as a choice and replaces the held value.
    page.onCommand(page.getNextStateChoice().getHWND(), 0, toolkit::CBN_SELCHANGE);
    selectOnlyRow(page.getItemTable(), 2);
    EXPECT_EQ(states.get(1)->getNextStateId(), 4);
    page.close(0);
}

}  // namespace
}  // namespace race_state_pages_test
