// The game's script window driving listeners registered through the engine's functions: keys
// queued while the body waits arrive after it, and only the first enterFrame listener runs.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "game/windows/input_state.h"
#include "game/windows/script_window.h"
#include "platform/main_thread.h"

using Lines = std::vector<std::string>;

TEST_F(EngineScriptTest, ScriptWindowCallsTheFirstListenersOnTheScriptsThread) {
    platform::MainThread::setCurrentThreadAsMain();
    game::gameInputState().clearHeld();
    game::ScriptWindow window;
    ASSERT_TRUE(window.execute(
        u"var frames = 0;"
        u"function first() { frames++; trace(\"frame \" + frames); if (frames == 2) removeEventListener(\"enterFrame\", first); }"
        u"function second() { trace(\"second\"); }"
        u"function key(e) { trace(\"key \" + e.keyCode + \" \" + e.charCode); }"
        u"addEventListener(Event.ENTER_FRAME, first); addEventListener(Event.ENTER_FRAME, second);"
        u"addEventListener(KeyboardEvent.KEY_DOWN, key);"
        u"waitFrame(1); trace(\"body end\");"));
    window.keyPressed('A');  // queued while the body waits
    window.update();         // the body ends
    for (int frame = 0; frame < 5; ++frame) window.update();
    // After the first listener removed itself the second one takes its place.
    const Lines traces = take();
    ASSERT_GE(traces.size(), 5u);
    EXPECT_EQ(Lines(traces.begin(), traces.begin() + 4), (Lines{"body end", "key 65 97", "frame 1", "frame 2"}));
    for (size_t i = 4; i < traces.size(); ++i) EXPECT_EQ(traces[i], "second");
}
