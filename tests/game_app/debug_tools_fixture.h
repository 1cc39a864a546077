#pragma once
// The debug tools' tests: window fakes, a transcript sink, the scripts the tools start recorded
// instead of run, and small databases (items, flags, messages, novels, enemies, NPCs, a party).
#include <string>
#include <vector>

#include "game/game_test_support.h"
#include "game/windows/play_events.h"

namespace debug_test {

class DebugToolsTest : public game_test::WindowTest, public game::PlayEventSink {
protected:
    void SetUp() override;
    void TearDown() override;
    void onPlayEvent(std::string_view word, std::u16string_view payload) override;

    // One frame with keys, then the window's update.
    void step(game::GameWindow& window, std::initializer_list<int> pressed = {}) {
        nextFrame(pressed);
        window.update();
    }
    // Moves a list's cursor down `rows` rows, then chooses.
    void choose(game::GameWindow& window, int rows);
    // OK typed every other frame while the condition holds (at most 60 frames).
    template <class Condition>
    void typeOkWhile(game::GameWindow& window, Condition condition) {
        for (int i = 0; i < 60 && condition(); ++i) {
            if (i % 2 == 0) {
                step(window, {'Z'});
            } else {
                step(window);
            }
        }
    }
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
    std::vector<std::u16string> takeScripts() { return std::exchange(scripts, {}); }

    std::vector<std::string> events;
    std::vector<std::u16string> scripts;
};

}  // namespace debug_test
