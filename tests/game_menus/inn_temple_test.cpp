// The inn's nap (HP step, the experience text, level-ups, the cursor after a full rest, level
// 255) and the temple's patient menu, donation, refusal and cure, over the town fixture.
#include <gtest/gtest.h>

#include "database/state_database.h"
#include "foundation/string_table.h"
#include "game/menus/inn_window.h"
#include "game/menus/party_status_window.h"
#include "game/menus/temple_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "town_fixture.h"

namespace {

using game::InnWindow;
using game::TempleWindow;

class InnTempleTest : public menus_test::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        StringTable::getInstance().set(u"InnNeedExp", u"[name] needs [nexp] E.P. more.");
    }
    // Reads the shown message to its end; the window acts on it in the frame after.
    template <class Window>
    void pageAway(Window& window, game::MessageWindow& messages) {
        for (int i = 0; i < 10 && messages.isFocused(); ++i) {
            step(window, {'Z'});
            step(window);
        }
        step(window);
    }
};

TEST(InnRules, RestStepAndMissingExperience) {
    const int32_t cases[][2] = {{25, 3}, {30, 3}, {39, 3}, {40, 4}, {120, 12}, {9999, 999}};
    for (const auto& c : cases) EXPECT_EQ(game::innRestStep(c[0]), c[1]) << c[0];
}

TEST_F(InnTempleTest, InnRestsAndLevelsUp) {
    InnWindow inn;
    inn.setFocused(true);
    EXPECT_TRUE(sawEvent("open inn"));
    pick(inn, 1);  // Ilsa
    EXPECT_TRUE(sawEvent("message Ilsa is napping."));
    pageAway(inn, inn.getMessageWindow());
    EXPECT_EQ(character(1).getHP(), 13);
    EXPECT_TRUE(sawEvent("rest 1 13 25"));
    EXPECT_TRUE(sawEvent("message Ilsa needs 1000 E.P. more."));
    pageAway(inn, inn.getMessageWindow());
    step(inn);
    EXPECT_EQ(inn.getState(), InnWindow::ChooseGuest);
    EXPECT_EQ(partyWindowOf(inn).cursorIndex, 0);  // back on the first row

    pick(inn, 2);  // Vex has exactly the experience needed
    pageAway(inn, inn.getMessageWindow());
    step(inn);
    EXPECT_EQ(character(4).getLevel(), 2);
    EXPECT_TRUE(sawEvent("levelup 4 2"));
    EXPECT_EQ(audio->take().back(), u"se:Audio/SE/levelup");
    EXPECT_EQ(game::innMissingExp(character(4)), 1000);
}

TEST_F(InnTempleTest, AFullRestMovesTheCursorAndLevel255IsStrongEnough) {
    character(4).setStates(1);  // Vex cannot act: its row is skipped
    character(1).setLevelValue(255);
    character(1).setExp(5000);
    InnWindow inn;
    inn.setFocused(true);
    pick(inn, 0);  // Gorm is already at full HP
    pageAway(inn, inn.getMessageWindow());
    pageAway(inn, inn.getMessageWindow());
    step(inn);
    EXPECT_EQ(partyWindowOf(inn).cursorIndex, 1);
    pick(inn, 1);
    pageAway(inn, inn.getMessageWindow());
    EXPECT_TRUE(sawEvent("message You are strong enough."));
    EXPECT_EQ(character(1).getLevel(), 255);
    EXPECT_EQ(character(1).getHP(), 13);
    pageAway(inn, inn.getMessageWindow());
    step(inn, {'X'});
    step(inn);
    EXPECT_FALSE(inn.isFocused());
}

TEST_F(InnTempleTest, TempleCuresForTheDonation) {
    TempleWindow temple;
    temple.setFocused(true);
    EXPECT_TRUE(sawEvent("menu Tam"));
    ASSERT_EQ(temple.getMenu().getItemCount(), 1);
    step(temple, {'Z'});
    EXPECT_EQ(temple.getState(), TempleWindow::ChoosePayer);
    EXPECT_EQ(temple.getDonation(), 180);
    step(temple);
    EXPECT_TRUE(sawEvent("message The donation will be 180G.P.\\nWho will tithe?"));
    pick(temple, 2);  // Vex has no gold
    EXPECT_TRUE(sawEvent("message Cheap apostates!\\nOut!"));
    EXPECT_EQ(character(3).getStates(), 12);
    pageAway(temple, temple.getMessageWindow());
    step(temple);
    pick(temple, 0);  // Gorm pays
    EXPECT_EQ(character(0).getGold(), 320);
    EXPECT_TRUE(sawEvent("gold 0 320"));
    EXPECT_EQ(audio->take().back(), u"se:murmur-chant-pray-invoke");
    pageAway(temple, temple.getMessageWindow());
    step(temple);
    EXPECT_EQ(character(3).getStates(), 0);
    bool cured = false;
    for (const std::string& line : sink.lines) cured = cured || (line.rfind("cure 3 ok ", 0) == 0 && line.size() > 10);
    EXPECT_TRUE(cured);
    EXPECT_EQ(temple.getMenu().getItemCount(), 0);
    step(temple, {'X'});
    step(temple);
    EXPECT_FALSE(temple.isFocused());
}

// Nobody needs help: the temple says so instead of asking over an empty menu, and OK on the
// notice leaves it, as B does.
TEST_F(InnTempleTest, TheTempleWithNobodyToHelpSaysSoAndLeavesOnOk) {
    character(3).setStates(0);
    for (const char key : {'Z', 'X'}) {
        sink.lines.clear();
        TempleWindow temple;
        temple.setFocused(true);
        EXPECT_TRUE(sawEvent("message Nobody in your party needs the temple's help.")) << key;
        EXPECT_FALSE(temple.getMenu().isVisible());
        EXPECT_TRUE(temple.getMessageWindow().isFocused());
        for (int i = 0; i < 10 && temple.getMessageWindow().isFocused(); ++i) {
            step(temple, {key});
            step(temple);
        }
        step(temple);
        EXPECT_FALSE(temple.isFocused()) << key;
    }
}

}  // namespace
