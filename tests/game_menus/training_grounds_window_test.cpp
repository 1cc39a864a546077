// The training grounds driven frame by frame on the town fixture: deleting with its question,
// the reset of an empty roster, renaming, changing a class, reordering and inspecting.
#include "game/menus/training_grounds_window.h"

#include <gtest/gtest.h>

#include "database/party.h"
#include "game/menus/character_list_window.h"
#include "game/menus/menu_host.h"
#include "game/menus/player_status_window.h"
#include "game/windows/game_text_field.h"
#include "game/windows/menu_window.h"
#include "game/windows/scene.h"
#include "town_fixture.h"

namespace {

using game::TrainingGroundsWindow;
using Input = ScriptInputState;

using menus_test::menuEvent;

using game_test::kCancel;
using game_test::kOk;

// Stands in for the real host and only counts the requests, so a test can tell a confirmed reset
// from a cancelled one.
class ResetRecordingHost : public game::MenuHost {
public:
    void resetGame() override { ++resets; }
    int resets = 0;
};

// Owns the window under test and hands it key presses one frame at a time. Several actions take
// two frames, one for the key and one in which the new state opens its child window, which is why
// some tests step once more without a key.
class TrainingGroundsTest : public menus_test::TownTest {
protected:
    // The host and the party's location are set before the window is built, because building it
    // already deactivates the party.
    void SetUp() override {
        TownTest::SetUp();
        host = std::make_shared<ResetRecordingHost>();
        game::setMenuHost(host);
        // Taking the pending scene discards a request left by an earlier test, so the title scene
        // checked later can only come from this window.
        game::sceneState().takePendingSceneId();
        // The party waits in the maze: deactivated, it keeps its members.
        MyrPartyList::getInstance().get(0)->setLocation(u"B1F.map");
        window = std::make_unique<TrainingGroundsWindow>();
        window->setFocused(true);
    }
    // The window goes first, while the host and the lists it works on are still there.
    void TearDown() override {
        window.reset();
        game::setMenuHost(nullptr);
        game::sceneState().takePendingSceneId();
        TownTest::TearDown();
    }
    // Chooses a command of the menu (its position) and lets the state open its roster.
    void command(int position) {
        // Positions count from 0 in the menu's order: 1 inspects, 2 deletes, 3 renames, 4 changes
        // the class and 5 reorders.
        window->getMenu().focusItem(position);
        step(*window, {kOk});
        step(*window);
    }
    // Looked up at every call instead of being kept, since the window drops its roster when it
    // goes back to the menu.
    game::MyrCharacterListWindow& roster() {
        game::MyrCharacterListWindow* list = window->findRoster();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // The row is a row of the table, which is not the character's number when the table is
    // filtered: in the class change, row 0 is character 2.
    void chooseRow(int row) {
        roster().cursorIndex = row;
        step(*window, {kOk});
    }
    // Gives null when no such child is open, which the tests also use to check that a window has
    // closed.
    template <class Child>
    Child* child(int typeId) {
        return dynamic_cast<Child*>(game::findChildOfType(*window, typeId));
    }
    std::vector<std::u16string> names() {
        std::vector<std::u16string> out;
        for (int i = 0; i < MyrCharacterList::getInstance().size(); ++i) out.push_back(character(i).getName());
        return out;
    }

    std::shared_ptr<ResetRecordingHost> host;
    std::unique_ptr<TrainingGroundsWindow> window;
};

TEST_F(TrainingGroundsTest, OpensWithTheCommandsAndNoPartyChosen) {
    EXPECT_EQ(getActiveParty(), nullptr);
    EXPECT_TRUE(sawEvent("open training-grounds"));
    EXPECT_EQ(MyrPartyList::getInstance().get(0)->getCharacterId(0), 0);
    EXPECT_TRUE(sawEvent(menuEvent("Create Character|Inspect Character|Delete Character|Change Name|Change "
                         "Class|Reorder Character|TakeBack")))
        << events();
    step(*window, {kCancel});
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::Leave);
    EXPECT_FALSE(window->isFocused());
}

// Covers both answers to the question, then the shift of the numbers the parties store. Removing
// character 2 lowers each number above it by one, so party 0 goes from 0, 1, 4, 3 to 0, 1, 3, 2
// and keeps its member order.
TEST_F(TrainingGroundsTest, DeleteAsksFirstAndRenumbersTheParties) {
    command(2);
    ASSERT_EQ(roster().getItemCount(), 6);
    chooseRow(2);  // Odo
    auto* yesNo = child<game::MenuWindow>(game::kYesNoMenuWindowId);
    ASSERT_NE(yesNo, nullptr);
    EXPECT_EQ(yesNo->getFocusedIndex(), 1);  // on "No"
    EXPECT_TRUE(sawEvent("message Delete this character?"));
    step(*window, {kOk});  // No: nothing changes
    EXPECT_EQ(MyrCharacterList::getInstance().size(), 6);
    EXPECT_EQ(child<game::MenuWindow>(game::kYesNoMenuWindowId), nullptr);
    EXPECT_TRUE(roster().isFocused());

    chooseRow(2);
    // The question opens on "No", so one step up reaches "Yes".
    step(*window, {Input::kVkUp});
    step(*window, {kOk});
    EXPECT_TRUE(sawEvent("roster delete 2"));
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Gorm", u"Ilsa", u"Tam", u"Vex", u"Lia"}));
    EXPECT_EQ(MyrPartyList::getInstance().get(0)->getCharacterId(2), 3);  // Vex 4 -> 3
    EXPECT_EQ(MyrPartyList::getInstance().get(0)->getCharacterId(3), 2);  // Tam 3 -> 2
    EXPECT_EQ(MyrPartyList::getInstance().get(1)->getCharacterId(0), 4);  // Lia 5 -> 4
    EXPECT_EQ(roster().getItemCount(), 5);
    // The cursor keeps its row, which now shows Tam.
    EXPECT_EQ(roster().cursorIndex, 2);

    // The last row deleted: the cursor goes to the new last row.
    chooseRow(4);
    step(*window, {Input::kVkUp});
    step(*window, {kOk});
    EXPECT_EQ(roster().cursorIndex, 3);
    // One press is enough here: the state returns to the menu and the roster is gone within the
    // same frame.
    step(*window, {kCancel});
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::Menu);
    EXPECT_EQ(window->findRoster(), nullptr);
    EXPECT_EQ(window->getMenu().getFocusedIndex(), 2);  // still on Delete
}

TEST_F(TrainingGroundsTest, AnEmptyRosterAsksForTheResetInstead) {
    // The window was built while the roster was still full, so emptiness has to be judged when
    // Delete is chosen, not at construction.
    MyrPartyList::getInstance().clear();
    MyrCharacterList::getInstance().clear();
    window->getMenu().focusItem(2);
    step(*window, {kOk});
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::ResetQuestion);
    // The state changes on the key press, but the question itself appears only in the next frame.
    step(*window);
    EXPECT_TRUE(sawEvent("message Reset backuped data?"));
    step(*window, {kCancel});  // cancelled: back to the menu
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::Menu);
    EXPECT_EQ(host->resets, 0);

    window->getMenu().focusItem(2);
    step(*window, {kOk});
    step(*window);
    step(*window, {Input::kVkUp});
    step(*window, {kOk});
    EXPECT_EQ(host->resets, 1);
    EXPECT_TRUE(sawEvent("roster reset"));
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::Leave);
    EXPECT_FALSE(window->isFocused());
    // A confirmed reset also leaves the grounds and asks for the title scene.
    EXPECT_EQ(game::sceneState().getPendingSceneId(), game::kSceneTitle);
}

TEST_F(TrainingGroundsTest, RenameTakesOnlyANameNobodyHas) {
    // Each row gives the typed text and the name Odo should end up with. The last one types 17
    // letters, so only the final q is lost.
    const struct {
        std::u16string typed;
        std::u16string expected;
    } cases[] = {
        {u"gorm", u"gorm"},   // case matters
        {u"Ilsa", u"Odo"},    // taken
        {u"", u"Odo"},        // empty
        {u"Abcdefghijklmnopq", u"Abcdefghijklmnop"},  // cut to 16
    };
    command(3);
    for (const auto& c : cases) {
        // An accepted name stays in both the character and the table cell, so both go back to Odo
        // before the next case. Without this, the refused "Ilsa" would leave "gorm" in place and
        // the check would fail.
        character(2).setName(u"Odo");
        roster().setCell(u"Odo", 2, 0);
        chooseRow(2);
        step(*window);
        auto* field = child<game::GameTextField>(game::kTextFieldId);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isFocused());
        // The field is fed one cell at a time, as a player would type, and "End" finishes the
        // entry. The window picks up the result in the following frame.
        for (char16_t unit : c.typed) field->pressCell(std::u16string(1, unit));
        field->pressCell(u"End");
        step(*window);
        EXPECT_EQ(character(2).getName(), c.expected) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(roster().getCell(2, 0), c.expected);
        EXPECT_EQ(child<game::GameTextField>(game::kTextFieldId), nullptr);
        EXPECT_TRUE(roster().isFocused());
    }
    EXPECT_TRUE(sawEvent("roster rename 2 gorm"));
    EXPECT_EQ(character(0).getName(), u"Gorm");
}

TEST_F(TrainingGroundsTest, ClassChangeListsCharactersWithoutAPartyAndTheirClasses) {
    command(4);
    ASSERT_EQ(roster().getItemCount(), 1);  // only Odo is in no party
    EXPECT_EQ(roster().getCell(0, 0), u"Odo");
    // An age of 14 makes the cost visible: after the change it is 19, five years more, and the
    // level has dropped from 3 to 1.
    character(2).setAge(14);
    chooseRow(0);
    auto* classMenu = child<game::MenuWindow>(game::kMenuWindowId);
    ASSERT_NE(classMenu, nullptr);
    // Neutral Odo with agility 11: Fighter and Thief; Priest keeps its place empty.
    EXPECT_TRUE(sawEvent(menuEvent("Fighter||Thief")));
    // The focus starts on Fighter although Odo is a Thief. The empty middle entry keeps each
    // position equal to the class id, so Thief stays at 2.
    EXPECT_EQ(classMenu->getFocusedIndex(), 0);
    step(*window, {kOk});
    EXPECT_TRUE(sawEvent("roster class 2 0"));
    EXPECT_EQ(character(2).getClassId(), 0);
    EXPECT_EQ(character(2).getAge(), 19);
    EXPECT_EQ(character(2).getLevel(), 1);
    EXPECT_EQ(roster().getCell(0, 1), character(2).getListLine());
    EXPECT_EQ(child<game::MenuWindow>(game::kMenuWindowId), nullptr);

    // Cancelling the class menu changes nothing.
    chooseRow(0);
    // Odo is a Fighter by now, so class 0 is the value that must survive.
    step(*window, {kCancel});
    EXPECT_EQ(character(2).getClassId(), 0);
    EXPECT_EQ(child<game::MenuWindow>(game::kMenuWindowId), nullptr);
    EXPECT_TRUE(roster().isFocused());
}

// The first choice picks the row up, each arrow swaps it with its neighbour at once, and the
// second choice puts it down. Gorm moves from 0 to 1 to 2, while Ilsa and Odo each move up one.
TEST_F(TrainingGroundsTest, ReorderCarriesARowAndThePartiesFollow) {
    command(5);
    chooseRow(0);  // Gorm is carried
    step(*window, {Input::kVkDown});
    EXPECT_TRUE(sawEvent("roster swap 0 1"));
    step(*window, {Input::kVkDown});
    EXPECT_TRUE(sawEvent("roster swap 1 2"));
    step(*window, {kOk});  // put down
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ilsa", u"Odo", u"Gorm", u"Tam", u"Vex", u"Lia"}));
    const MyrParty& active = *MyrPartyList::getInstance().get(0);
    // The stored numbers change from 0, 1 to 2, 0, so the party's first two members are still Gorm
    // and Ilsa.
    EXPECT_EQ(character(active.getCharacterId(0)).getName(), u"Gorm");
    EXPECT_EQ(character(active.getCharacterId(1)).getName(), u"Ilsa");
    EXPECT_EQ(window->getState(), TrainingGroundsWindow::Reorder);
    EXPECT_TRUE(roster().isFocused());
}

TEST_F(TrainingGroundsTest, InspectShowsTheCharacterUntilItIsClosed) {
    command(1);
    chooseRow(1);
    auto* status = child<game::PlayerStatusWindow>(game::kPlayerStatusWindowId);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isFocused());
    // The sheet has the focus, so the cancel closes it and not the roster.
    step(*window, {kCancel});
    step(*window);
    EXPECT_EQ(child<game::PlayerStatusWindow>(game::kPlayerStatusWindowId), nullptr);
    EXPECT_TRUE(roster().isFocused());
    // The choice that opened the sheet is dropped with it, and the roster is ready for another
    // pick.
    EXPECT_FALSE(roster().hasChoice());
}

}  // namespace
