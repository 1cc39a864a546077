// A script thread builds and removes windows, also below the first level, while the main thread
// paints the root: every change to the tree and every paint take the tree's lock. scripts/test
// runs this under ThreadSanitizer, which reports any access the lock misses.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/windows/game_label.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_types.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::GameWindow;

class WindowTreeThreadsTest : public game_test::WindowTest {};

TEST_F(WindowTreeThreadsTest, AScriptThreadChangesTheTreeWhileTheMainThreadPaints) {
    game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
    Graphics screen(320, 240);
    std::atomic<int> paints{0};
    std::atomic<bool> done{false};
    std::thread script([&] {
        while (paints.load() == 0) std::this_thread::yield();
        for (int round = 0; round < 100; ++round) {
            auto* menu = new game::MenuWindow;
            menu->addItem(u"Fight", 1);
            menu->addItem(u"Run", 2);
            root.appendComponent(menu);
            menu->addItem(u"Spell", 3);  // a menu already shown gets a row
            menu->appendComponent(new game::GameLabel(menu, u"note", 0, 0, 40, 20));
            GameWindow* list = root.getComponent(game::kGameListId);
            EXPECT_NE(list, nullptr);
            menu->deleteComponent(menu->getComponents().front());
            root.deleteComponent(list);
            root.deleteComponent(menu);
        }
        done.store(true);
    });
    while (!done.load()) {
        root.paint(screen);
        paints.fetch_add(1);
    }
    script.join();
    EXPECT_EQ(root.getComponentCount(), 0);
}

}  // namespace
