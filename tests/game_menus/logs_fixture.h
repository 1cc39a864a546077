#pragma once
// The records of the logs and the memo: items, skills, races, scripts, an item table, enemies,
// two carrying characters and two NPCs with read messages, as a save restores them.
#include "menu_test_support.h"

namespace logs_test {

class LogTest : public menus_test::HostedMenuTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // One frame with keys, then the window's update.
    void step(game::GameWindow& window, std::initializer_list<int> pressed = {}) {
        nextFrame(pressed);
        window.update();
    }
    // Frames with the key held anew each frame until the condition holds (at most 30).
    template <class Condition>
    void stepUntil(game::GameWindow& window, Condition condition, int key) {
        for (int i = 0; i < 30 && !condition(); ++i) step(window, {key});
    }
};

}  // namespace logs_test
