// A script window: its body on the script's thread, the key queue, the listeners (on the
// script's own thread, so a listener may wait), and execute's argument binding.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "game/windows/input_state.h"
#include "game/windows/script_window.h"
#include "media/script_threads.h"
#include "platform/main_thread.h"
#include "script/class_registry.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace {

// What the script classes will provide: addEventListener(name, function).
int addListener(Interpreter& vm) {
    // Only a call with exactly two operands registers anything; other calls are ignored without an
    // error. The name is the key and the function goes to the end of that name's list, so one
    // event can hold several listeners in the order they were added.
    if (vm.getTop() == 2) {
        if (ScriptRegistries* registries = ScriptRegistries::of(vm)) {
            registries->listenerMap[vm.getString(0)].push_back(vm.getOperand(1));
        }
    }
    return 0;
}

class ScriptWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainThread::setCurrentThreadAsMain();
        initScriptLibrary();
        registerGlobalWaits();
        registerGlobalFunction(addListener, "addEventListener");
        // The sink can be called on a script's thread while the test reads the lines, hence the
        // lock. It captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setTraceSink([this](std::u16string_view text) {
            std::lock_guard lock(mutex);
            traces.push_back(toMultiByte(text));
        });
        // The input state is shared by the whole process. It is cleared before and after each
        // test, so that a Shift held in one does not change the characters of the next.
        game::gameInputState().clearHeld();
        game::gameInputState().clearTables();
    }
    void TearDown() override {
        setTraceSink(nullptr);
        game::gameInputState().clearHeld();
        game::gameInputState().clearTables();
    }

    // Hands over the lines gathered since the last call and leaves the list empty, so each
    // expectation sees only what the steps just before it traced.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(traces, {});
    }

    bool run(game::ScriptWindow& window, const std::u16string& text) { return window.execute(text); }

    std::mutex mutex;
    std::vector<std::string> traces;
};

const std::u16string kKeyListener =
    u"function onKey(e) { trace(\"\" + e.keyCode + \"/\" + e.charCode + \"/\" + e.shiftKey + \"/\" + e.ctrlKey); }"
    u"addEventListener(\"keyDown\", onKey);";

}  // namespace

// The same key gives 65/97 without Shift and 65/65 with it: keyCode stays, charCode follows the
// case. Keys 16 and 17 are pressed in between, yet only one more line appears, so a modifier alone
// reaches no listener.
TEST_F(ScriptWindowTest, KeyDownObjectFollowsShiftAndIgnoresModifiersAlone) {
    game::ScriptWindow window;
    ASSERT_TRUE(run(window, kKeyListener));
    window.keyPressed('A');
    window.update();
    game::gameInputState().setHeld(16, true);
    game::gameInputState().update(0);  // the frame's poll: Shift is held in the frame input
    window.keyPressed(16);
    window.keyPressed(17);
    window.keyPressed('A');
    window.update();
    EXPECT_EQ(take(), (std::vector<std::string>{"65/97/false/false", "65/65/true/false"}));
}

// waitFrame(0) suspends the body inside execute, so the window is already waiting when run
// returns. The first update only resumes the body; the second delivers both queued keys, in the
// order pressed.
TEST_F(ScriptWindowTest, KeysTypedWhileTheBodyWaitsArriveInOrderAfterItEnds) {
    game::ScriptWindow window;
    ASSERT_TRUE(run(window, kKeyListener + u"waitFrame(0); trace(\"body end\");"));
    EXPECT_TRUE(window.isWaiting());
    window.keyPressed('B');
    window.keyPressed('C');
    window.update();  // the body's turn: it ends; keys stay queued
    EXPECT_EQ(take(), (std::vector<std::string>{"body end"}));
    window.update();
    EXPECT_EQ(take(), (std::vector<std::string>{"66/98/false/false", "67/99/false/false"}));
}

TEST_F(ScriptWindowTest, AListenerThatWaitsResumesInTheNextFrame) {
    game::ScriptWindow window;
    ASSERT_TRUE(run(window, u"var n = 0; function tick() { n++; trace(\"in \" + n); waitFrame(0); trace(\"out \" + n); }"
                            u"addEventListener(\"enterFrame\", tick);"));
    // start called the listener once: it now waits.
    EXPECT_EQ(take(), (std::vector<std::string>{"in 1"}));
    EXPECT_TRUE(window.isWaiting());
    // This update only resumes the suspended call, which prints "out 1". The listener is not
    // called afresh in the same frame; that takes the next update, where n becomes 2.
    window.update();
    EXPECT_EQ(take(), (std::vector<std::string>{"out 1"}));
    window.update();
    EXPECT_EQ(take(), (std::vector<std::string>{"in 2"}));
}

// With the arguments 7, 8 and 9 the script sees a = 7, b = 8 and c = 9, while pc reads 7, the same
// value as the first argument.
TEST_F(ScriptWindowTest, ExecuteBindsArgumentsAToZAndPc) {
    game::ScriptWindow window;
    window.arguments = {OperandData(7), OperandData(8), OperandData(9)};
    ASSERT_TRUE(run(window, u"trace(\"\" + a + \",\" + b + \",\" + c + \",\" + pc);"));
    EXPECT_EQ(take(), (std::vector<std::string>{"7,8,9,7"}));

    // From the 27th argument on nothing is bound (no '{' variable), and the text still compiles.
    const std::u16string prefix = game::ScriptWindow::argumentPrefix(30);
    EXPECT_NE(prefix.find(u"var z = _getArgs(25);"), std::u16string::npos);
    EXPECT_EQ(prefix.find(u"_getArgs(26)"), std::u16string::npos);
    game::ScriptWindow many;
    many.arguments.assign(30, OperandData(1));
    // z is the 26th argument, index 25, and the last one with a letter. Both z and pc hold 1, and
    // the trace of 2 shows that they are bound as numbers: joined as texts they would give 11.
    ASSERT_TRUE(run(many, u"trace(z + pc);"));
    EXPECT_EQ(take(), (std::vector<std::string>{"2"}));
}

// A window without a script still accepts a key and survives updates before and after it. In the
// second window the body runs once, in execute; the two updates do not run it again, and the
// window ends up closed.
TEST_F(ScriptWindowTest, WithoutCodeOrListenersNothingHappens) {
    game::ScriptWindow empty;
    empty.update();
    EXPECT_TRUE(empty.keyPressed('A'));
    empty.update();
    game::ScriptWindow plain;
    ASSERT_TRUE(run(plain, u"trace(\"once\");"));
    plain.update();
    plain.update();
    EXPECT_EQ(take(), (std::vector<std::string>{"once"}));
    EXPECT_TRUE(plain.isClosed());
}
