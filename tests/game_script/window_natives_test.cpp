// The natives that wait on a window, run on a script thread with a frame loop: keys, the
// result, the window removed and the focus given back; a stopped script leaves at once.
#include <gtest/gtest.h>

#include <memory>

#include "database/editor_lists.h"
#include "database/party.h"
#include "db_test_support.h"
#include "game/game_test_support.h"
#include "game/windows/message_window.h"
#include "game/windows/text_input_dialog_host.h"
#include "game/windows/window_types.h"
#include "game_api_test_support.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/script_threads.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;
constexpr int kB = 'X';

class WindowNativesTest : public GameApiTest {
protected:
    void SetUp() override {
        GameApiTest::SetUp();
        setWindowSettings(std::make_shared<SettableWindowSettings>());
        setTextMeasurer(std::make_shared<FixedWidthMeasurer>(10));
        keys->setActionKey(ScriptInputState::kActionA, 'Z');
        keys->setActionKey(ScriptInputState::kActionB, kB);
        setScriptInputState(keys);
        previousClock = platform::setCurrentClock(clock);
        refreshWindowSkin();
        root().appendComponent(focusHolder);
        root().setFocusedComponent(focusHolder);
    }
    void TearDown() override {
        ScriptThreadList::getInstance().stopAll();
        while (ScriptThreadList::getInstance().step()) {
        }
        EffectList::getInstance().clear();
        setScriptInputState(nullptr);
        setTextMeasurer(nullptr);
        setWindowSettings(nullptr);
        platform::setCurrentClock(previousClock);
        GameApiTest::TearDown();
    }
    static GameWindowContainer& root() { return GameWindowContainer::getInstance().getContainer(); }

    // Frames until the script ends (at most `limit`), with the keys of each frame by number.
    // Answers the frame in which the script ended, or -1.
    int play(const std::u16string& text, const std::map<int, int>& keyAt = {}, int limit = 200) {
        // As the game's frame: dead effects go first, then the windows, the scripts and the paint.
        script = startScript(text);
        drawEffects();
        for (int frame = 1; frame <= limit; ++frame) {
            if (!script) return frame - 1;
            keys->beginFrame();
            for (int vk = 0; vk < 256; ++vk)
                if (keys->getKeyState(vk) != 0) keys->release(vk);
            clock->advance(16);
            if (auto it = keyAt.find(frame); it != keyAt.end()) keys->press(it->second);
            EffectList& effects = EffectList::getInstance();
            for (size_t i = 0; i < effects.getEffects().size();) {
                effects.getEffects()[i]->update();
                if (effects.getEffects()[i]->getAlive() == 0) effects.removeAt(i);
                else ++i;
            }
            if (root().getFocusedComponent()) root().updateFocusedComponent();
            const bool waiting = ScriptThreadList::getInstance().step();
            drawEffects();
            if (!waiting) return frame;
        }
        return -1;
    }
    void drawEffects() {
        for (const auto& effect : EffectList::getInstance().getEffects()) effect->draw(screen);
    }
    std::vector<std::string> traces() {
        std::lock_guard lock(mutex);
        return std::exchange(traced, {});
    }

    std::shared_ptr<KeyStateTable> keys = std::make_shared<KeyStateTable>();
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(0);
    std::shared_ptr<platform::Clock> previousClock;
    std::shared_ptr<Script> script;
    Graphics screen{320, 240};
    GameWindow* focusHolder = new GameWindow();
};

TEST_F(WindowNativesTest, MenusAnswerTheChoiceAndGiveTheFocusBack) {
    struct Case {
        std::u16string call;
        std::map<int, int> keys;
        std::string result;
    };
    const Case cases[] = {
        {u"menu(\"A\\nB\")", {{3, ScriptInputState::kVkDown}, {5, 'Z'}}, "1"},
        {u"menu([\"X\", \"Y\", \"Z\"])", {{3, kB}}, "-1"},
        {u"yesno(\"Sure?\")", {{3, 'Z'}}, "1"},
        {u"yesno(10, 20)", {{3, ScriptInputState::kVkDown}, {5, 'Z'}}, "0"},
        {u"yesno()", {{3, kB}}, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_GT(play(u"trace(" + c.call + u");", c.keys), 0) << toMultiByte(c.call);
        EXPECT_EQ(traces(), Lines{c.result}) << toMultiByte(c.call);
        EXPECT_EQ(root().getComponentCount(), 1) << toMultiByte(c.call);
        EXPECT_EQ(root().getFocusedComponent(), focusHolder) << toMultiByte(c.call);
    }
    // An empty list opens nothing and the script goes on in the same frame.
    EXPECT_EQ(play(u"menu(new Array()); trace(\"empty\");"), 0);
    EXPECT_EQ(traces(), Lines{"empty"});
}

TEST_F(WindowNativesTest, AMessageWaitsForItsKeyAndAStoppedScriptLeavesAtOnce) {
    EXPECT_GT(play(u"msg(\"Hello\"); trace(\"done\");", {{10, 'Z'}, {12, 'Z'}, {14, 'Z'}}), 0);
    EXPECT_EQ(traces(), Lines{"done"});
    EXPECT_EQ(root().getComponentCount(), 1);

    // Stopped while each window waits: the window goes, the focus comes back.
    for (const char16_t* call : {u"msg(\"Hi\");", u"menu(\"A\\nB\");", u"yesno(\"Q\");",
                                 u"Effect.fadeOut(100000);", u"PartyStatusWindow.choosePlayerCharacter(\"Who?\");",
                                 u"riddle(\"Q\", \"a\");"}) {
        script = startScript(std::u16string(call) + u" trace(\"after\");");
        ASSERT_TRUE(script) << toMultiByte(call);
        ScriptThreadList::getInstance().stopAll();
        while (ScriptThreadList::getInstance().step()) {
        }
        EXPECT_EQ(root().getComponentCount(), 1) << toMultiByte(call);
        EXPECT_EQ(root().getFocusedComponent(), focusHolder) << toMultiByte(call);
        EXPECT_TRUE(EffectList::getInstance().getEffects().empty()) << toMultiByte(call);
        traces();
    }
}

TEST_F(WindowNativesTest, ANovelScenePlaysUntilItEndsAndIsThenRemoved) {
    fillList<NovelScriptDatabase>(u"<NovelScripts><data id=\"3\" name=\"Meeting\"><![CDATA[<msg text=\"Hello\"/>]]></data>"
                                  u"</NovelScripts>");
    // By name and by id: the script waits while the scene's message waits for its key.
    for (const char16_t* call : {u"novel(\"Meeting\");", u"novel(3);"}) {
        EXPECT_EQ(play(std::u16string(call) + u" trace(\"done\");", {}, 20), -1) << toMultiByte(call);
        EXPECT_EQ(root().getComponentCount(), 2) << toMultiByte(call);
        ScriptThreadList::getInstance().stopAll();
        while (ScriptThreadList::getInstance().step()) {
        }
        traces();
        std::map<int, int> presses;  // the message reveals, then pages away
        for (int frame = 10; frame <= 150; frame += 2) presses[frame] = 'Z';
        EXPECT_GT(play(std::u16string(call) + u" trace(\"done\");", presses), 0) << toMultiByte(call);
        EXPECT_EQ(traces(), Lines{"done"}) << toMultiByte(call);
        EXPECT_EQ(root().getComponentCount(), 1) << toMultiByte(call);
        EXPECT_EQ(root().getFocusedComponent(), focusHolder) << toMultiByte(call);
    }
    NovelScriptDatabase::getInstance().clear();
}

TEST_F(WindowNativesTest, AnAlertClosesItselfAfterItsTime) {
    // Waiting for it: the script goes on once 160 ms have passed (10 frames of 16 ms).
    const int end = play(u"Window.alert(\"Note\", 160, 1); trace(\"alert done\");");
    EXPECT_GE(end, 10);
    EXPECT_LE(end, 12);
    EXPECT_EQ(traces(), Lines{"alert done"});
    EXPECT_EQ(root().getFocusedComponent(), focusHolder);
    // Without the wait the script goes on at once; a key closes the notice.
    EXPECT_EQ(play(u"Window.alert(\"Note\"); trace(\"shown\");"), 0);
    EXPECT_EQ(traces(), Lines{"shown"});
    keys->press('Z');
    root().updateFocusedComponent();
    EXPECT_EQ(root().getFocusedComponent(), focusHolder);
    // Closed, it has left the root.
    EXPECT_EQ(root().getComponentCount(), 1);
}

TEST_F(WindowNativesTest, EffectsWaitUntilTheFrameLoopDeletesThem) {
    // A 160 ms fade at 16 ms per frame dies once its time exceeds the duration.
    const int fadeEnd = play(u"Effect.fadeOut(160, 0xFF0000); trace(\"faded\");");
    EXPECT_GE(fadeEnd, 10);
    EXPECT_LE(fadeEnd, 13);
    EXPECT_EQ(traces(), Lines{"faded"});
    EXPECT_EQ(play(u"Effect.fadeIn(); trace(\"in\");"), 1);
    EXPECT_EQ(play(u"trace(\"\" + Effect.snowfall() + \" \" + Effect.snowfall() + \" \" + Effect.snowfall(false) + \" \" + "
                   u"Effect.snowfall(false));"),
              0);
    EXPECT_EQ(traces(), (Lines{"in", "true false true false"}));
}

// The text field's KEY cell hands the typed text over as the real keyboard's dialog would.
class OneAnswerDialog : public TextInputDialogHost {
public:
    explicit OneAnswerDialog(std::u16string text) : answer(std::move(text)) {}
    std::optional<std::u16string> ask(const std::u16string& prompt, const std::u16string&, int maxLength) override {
        asked = toMultiByte(prompt) + " " + std::to_string(maxLength);
        return answer;
    }
    std::u16string answer;
    std::string asked;
};

TEST_F(WindowNativesTest, ARiddleComparesWhatWasTypedInTheTextField) {
    struct Case {
        std::u16string call;
        std::u16string typed;
        std::string result;
        std::string asked;
    };
    const Case cases[] = {
        {u"riddle(\"Fruit?\", [\"りんご\", \"apple\"])", u"ＡＰＰＬＥ", "1", "Fruit? 16"},
        {u"riddle(\"Fruit?\", [\"りんご\", \"apple\"])", u"リンゴ", "0", "Fruit? 16"},
        {u"riddle(\"Fruit?\", [\"りんご\", \"apple\"])", u"pear", "-1", "Fruit? 16"},
        {u"riddle()", u"hello", "hello", "What's your answer? 16"},
        // A single answer longer than 16 raises the limit, so it can be typed whole.
        {u"riddle(\"Q\", \"abcdefghijklmnopqrs\")", u"abcdefghijklmnopqrs", "0", "Q 20"},
    };
    for (const Case& c : cases) {
        auto dialog = std::make_shared<OneAnswerDialog>(c.typed);
        setTextInputDialogHost(dialog);
        // Left wraps to the KEY cell, A opens the dialog, End finishes once the hold-off is over.
        EXPECT_GT(play(u"trace(" + c.call + u");", {{3, ScriptInputState::kVkLeft}, {5, 'Z'}, {30, 0x23}}), 0)
            << toMultiByte(c.call);
        EXPECT_EQ(traces(), Lines{c.result}) << toMultiByte(c.call);
        EXPECT_EQ(dialog->asked, c.asked);
        EXPECT_EQ(root().getComponentCount(), 1);
        EXPECT_EQ(root().getFocusedComponent(), focusHolder);
    }
    setTextInputDialogHost(nullptr);
}

// The shared party table: a hidden child of the root that row 1 is picked in with button A.
// Its type is a shared one, so taking it out of the root only closes it.
class PartyTableFake : public GameWindow {
public:
    static constexpr int kTypeId = 4003;
    explicit PartyTableFake(RecordingGameApiHost& host) : host(host) { setVisible(false); }
    void update() override {
        if (scriptInputState().isButtonATyped()) host.pick = {1, 1, getActiveParty()};
    }
    RecordingGameApiHost& host;
};

TEST_F(WindowNativesTest, APartyMemberIsChosenInThePartyTableOrNotAtAll) {
    registerWindowType(PartyTableFake::kTypeId, WindowTypeScope::AnyWindow, [](GameWindow&) { return nullptr; }, true);
    auto table = std::make_unique<PartyTableFake>(*host);
    host->partyWindow = table.get();
    struct Case {
        int key;
        std::u16string script;
        std::string result;
    };
    const Case cases[] = {
        {'Z', u"var pc = PartyStatusWindow.choosePlayerCharacter(\"Who?\"); trace(pc.getName());", "Bob"},
        {kB, u"trace(\"\" + PartyStatusWindow.choosePlayerCharacter(\"Who?\"));", "0"},
    };
    for (const auto& [key, text, result] : cases) {
        root().addComponent(table.get(), PartyTableFake::kTypeId);
        host->pick = {};
        EXPECT_GT(play(text, {{3, key}}), 0);
        EXPECT_EQ(traces(), Lines{result});
        EXPECT_EQ(host->take(), Lines{"partyStatus reset"});
        // The table is shown only for the choice, the prompt is gone and the focus is back.
        EXPECT_FALSE(table->isVisible());
        EXPECT_EQ(root().getFocusedComponent(), focusHolder);
        EXPECT_EQ(root().getComponentCount(), 1);
    }
    host->partyWindow = nullptr;
}

TEST_F(WindowNativesTest, ANestedScriptRunsToItsEnd) {
    EXPECT_GT(play(u"System.runScript(\"waitFrame(3); trace(\\\"inner\\\");\"); trace(\"outer\");"), 0);
    EXPECT_EQ(traces(), (Lines{"inner", "outer"}));
    EXPECT_EQ(root().getComponentCount(), 1);
}

}  // namespace
}  // namespace game
