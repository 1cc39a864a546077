// The grid panes' mouse-button state machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/grid/mouse_button_state_machine.h"

namespace {

using editor::MouseButton;
using editor::MouseButtonStateMachine;

// Replays short scripts of button steps against the state machine and compares the handler calls,
// the final state and the capture requests with expected lists. The play function turns each step
// into a press, release or double click, passes a logging handler along with it, and returns the
// log. The machine belongs to the caller, so its state carries over from step to step and can be
// read after the script has run.
class Recorder : public editor::MouseButtonHandler {
public:
    std::vector<std::string> calls;
    void onButtonDown(MouseButton b, int, int) override { calls.push_back("down " + name(b)); }
    void onButtonUp(MouseButton b, int, int) override { calls.push_back("up " + name(b)); }
    void onButtonCancel(MouseButton b) override { calls.push_back("cancel " + name(b)); }
    void onLeftDoubleClick(int, int) override { calls.push_back("double"); }
    static std::string name(MouseButton b) {
        return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
    }
};

// Steps: "+L" press, "-L" release (with "-L*" both other buttons held), "2L" double click.
std::vector<std::string> play(const std::vector<std::string>& steps, MouseButtonStateMachine& machine,
                              std::vector<MouseButtonStateMachine::Capture>* captures = nullptr) {
    Recorder recorder;
    for (const std::string& step : steps) {
        // A second character other than L or R counts as the middle button, so a mistyped step is
        // not reported.
        const MouseButton button = step[1] == 'L' ? MouseButton::Left : step[1] == 'R' ? MouseButton::Right
                                                                                       : MouseButton::Middle;
        if (step[0] == '+') {
            const auto capture = machine.press(button, 0, 0, recorder);
            if (captures) captures->push_back(capture);
        } else if (step[0] == '-') {
            // A third character of whatever kind sets the flag that both other buttons are held.
            const auto capture = machine.release(button, 0, 0, step.size() > 2, recorder);
            if (captures) captures->push_back(capture);
        } else {
            // A double click adds nothing to captures, so that list can be shorter than the steps.
            machine.doubleClick(button, 0, 0, recorder);
        }
    }
    return recorder.calls;
}

TEST(MouseButtonStateMachineTest, Transitions) {
    using Calls = std::vector<std::string>;
    // In the third row releasing the right button already ends the cancelled state, so the left
    // release after it is reported as an ordinary up. In the fifth row both other buttons are
    // still held, so the release leaves the machine cancelled. A release while idle is still
    // reported, a repeated press reports down again, and of the double clicks just the left one is
    // reported, without changing the state.
    const struct {
        std::vector<std::string> steps;
        Calls calls;
        MouseButtonStateMachine::State end;
    } cases[] = {
        {{"+L", "-L"}, {"down left", "up left"}, MouseButtonStateMachine::Idle},
        {{"+L", "+R"}, {"down left", "cancel left"}, MouseButtonStateMachine::Cancelled},
        {{"+L", "+R", "-R", "-L"}, {"down left", "cancel left", "up left"}, MouseButtonStateMachine::Idle},
        {{"+L", "+R", "+M"}, {"down left", "cancel left"}, MouseButtonStateMachine::Cancelled},
        {{"+L", "+R", "+M", "-L*"}, {"down left", "cancel left"}, MouseButtonStateMachine::Cancelled},
        {{"+M", "+L", "-L"}, {"down middle", "cancel middle"}, MouseButtonStateMachine::Idle},
        {{"-R"}, {"up right"}, MouseButtonStateMachine::Idle},
        {{"+R", "2L", "2R", "2M"}, {"down right", "double"}, MouseButtonStateMachine::RightHeld},
        {{"+L", "+L"}, {"down left", "down left"}, MouseButtonStateMachine::LeftHeld},
    };
    for (const auto& c : cases) {
        // A new machine for each row, so no state leaks from one script into the next.
        MouseButtonStateMachine machine;
        EXPECT_EQ(play(c.steps, machine), c.calls) << testing::PrintToString(c.steps);
        EXPECT_EQ(machine.getState(), c.end) << testing::PrintToString(c.steps);
    }
}

TEST(MouseButtonStateMachineTest, CaptureFollowsTheButtons) {
    MouseButtonStateMachine machine;
    std::vector<MouseButtonStateMachine::Capture> captures;
    play({"+L", "+R", "-R", "-L"}, machine, &captures);
    using C = MouseButtonStateMachine::Capture;
    // The first press takes the capture and the cancelling second press keeps it. The release that
    // ends the cancelled state also asks for a repaint, while the last one, arriving when idle,
    // just releases.
    EXPECT_EQ(captures, (std::vector<C>{C::Take, C::Keep, C::ReleaseAndRepaint, C::Release}));
}

}  // namespace
