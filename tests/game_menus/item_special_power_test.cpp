// An item's special power: the question, the script it runs with its user, the break roll, and
// a power that cannot run or whose item cannot be removed leaving the windows going.
#include "game/menus/item_sp_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "database/editor_lists.h"
#include "database/item_database.h"
#include "db_test_support.h"
#include "game/menus/item_table.h"
#include "game/menus/item_window.h"
#include "game/menus/script_host_window.h"
#include "menus_fixture.h"

namespace {

using game::ItemWindow;

// What the hosts were asked to run (the windows delete their hosts).
struct Runs {
    std::vector<std::u16string> texts;
    std::vector<bool> firstArgumentIsObject;
    std::function<void()> onExecute;
};

// A host whose script "runs" a callback and has finished at once.
class FakeHost : public game::RecordingScriptHostWindow {
public:
    explicit FakeHost(Runs& runs) : runs(runs) {}
    void execute(const std::u16string& text) override {
        runs.texts.push_back(text);
        runs.firstArgumentIsObject.push_back(!arguments.empty() && arguments[0].isObject());
        if (runs.onExecute) runs.onExecute();
    }
    Runs& runs;
};

class SpecialPowerTest : public menus_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game::setScriptHostWindowFactory([this] { return new FakeHost(runs); });
    }
    void TearDown() override {
        game::setScriptHostWindowFactory(nullptr);
        ScriptDatabase::getInstance().clear();
        MenuTest::TearDown();
    }
    // Gorm puts his ring on (it was worn: off, then on again) and answers yes to the question.
    void wearRingAndInvoke(ItemWindow& window) {
        window.setParty(&party());
        window.setListMode(1);
        window.setCharacter(&character(1));
        window.setFocused(true);
        window.setPhase(6);
        for (int i = 0; i < 5; ++i) step(window, {ScriptInputState::kVkDown});
        step(window, {'Z'});
        ASSERT_FALSE(character(1).isEquipped(5));
        step(window, {'Z'});
        ASSERT_TRUE(character(1).isEquipped(5));
        ASSERT_EQ(window.getPhase(), 7);
        step(window);
        step(window, {'Z'});
        for (int i = 0; i < 3; ++i) step(window);
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    Runs runs;
};

TEST_F(SpecialPowerTest, RunsTheScriptWithItsUserAndTheItemMayBreak) {
    fillList<ScriptDatabase>(u"<Scripts><data id=\"0\" name=\"ring\"><![CDATA[trace(\"ring\");]]></data></Scripts>");
    MyrItemList::getInstance().getById(8)->setBrokenRateOnUse(100);
    menus_test::LogCapture log;
    ItemWindow window;
    wearRingAndInvoke(window);
    EXPECT_EQ(runs.texts, std::vector<std::u16string>{u"trace(\"ring\");"});
    EXPECT_EQ(runs.firstArgumentIsObject, std::vector<bool>{true});
    EXPECT_TRUE(MyrItemList::getInstance().getById(8)->isSpecialPowerKnown());
    EXPECT_EQ(character(1).getItemCount(), 6);  // broken at rate 100
    EXPECT_EQ(window.getPhase(), 6);
    const auto lines = log.lines();
    EXPECT_TRUE(has(lines, "INFO: Executing the SP: ring"));
    EXPECT_TRUE(has(lines, "INFO: Executed the SP"));
}

TEST_F(SpecialPowerTest, AMissingScriptOrAFailedRemovalIsLoggedAndTheWindowGoesOn) {
    {
        menus_test::LogCapture log;
        ItemWindow window;
        wearRingAndInvoke(window);  // no script 0
        EXPECT_TRUE(has(log.lines(), "ERROR: Exception: script id is invalid."));
        EXPECT_EQ(character(1).getItemCount(), 7);  // cancelled: no break roll
        EXPECT_EQ(window.getPhase(), 6);
    }
    // The script throws the ring away itself: the break finds no ring to remove and removes
    // nothing else.
    fillList<ScriptDatabase>(u"<Scripts><data id=\"0\" name=\"ring\"><![CDATA[x();]]></data></Scripts>");
    MyrItemList::getInstance().getById(8)->setBrokenRateOnUse(100);
    runs.onExecute = [] { character(1).removeItemAt(5); };
    menus_test::LogCapture log;
    ItemWindow window;
    wearRingAndInvoke(window);
    EXPECT_TRUE(has(log.lines(), "ERROR: Exception:: Couldn't remove SP item!Ring"));
    EXPECT_EQ(character(1).getItemCount(), 6);
    EXPECT_EQ(character(1).getItemId(5), 9);
    EXPECT_EQ(window.getPhase(), 6);
}

}  // namespace
