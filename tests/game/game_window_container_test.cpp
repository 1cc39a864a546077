/*
 * Checks how the shared container makes, updates, paints and deletes windows. Asking it for a type
 * id builds the standard window once and then returns the same one, while settings and language
 * changes also reach live windows that belong to no container. Painting and deletion are set
 * against each other, first from two threads and then from inside a paint, with promises and
 * futures fixing the order of the steps.
 */
#include "game/windows/game_window_container.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "foundation/string_table.h"
#include "game/windows/game_list.h"
#include "game/windows/window_types.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::GameWindow;
using game::GameWindowContainer;

class ContainerTest : public game_test::WindowTest {
protected:
    GameWindowContainer& root() { return GameWindowContainer::getInstance().getContainer(); }
};

TEST_F(ContainerTest, StandardWindowsAndDescriptions) {
    StringTable::getInstance().set(u"FRAME_TITLE", u"Camp");
    GameWindow* title = root().getComponent(game::kTitleLabelId);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(root().getComponent(game::kTitleLabelId), title);
    EXPECT_EQ(title->getRawText(), u"Camp");
    // The fixed measurer gives "Camp" 4 x 10 = 40 pixels and the margins add 32, so the label is
    // 72 wide and centred at x = 284.
    EXPECT_EQ(title->getWidth(), 40 + 32);
    EXPECT_EQ(title->getX(), (640 - 72) / 2);
    EXPECT_EQ(title->getY(), 10);
    EXPECT_EQ(title->getHeight(), 52);
    root().deleteComponent(title);
    EXPECT_NE(root().getComponent(game::kTitleLabelId), nullptr);
    EXPECT_NE(root().getComponent(game::kGameTableId), nullptr);  // served by containers
    EXPECT_EQ(root().getComponent(1005), nullptr);
    EXPECT_EQ(notifier->takeCalls().at(0).text, "Undefined WindowID");

    GameWindow* list = root().getComponent(game::kGameListId);
    EXPECT_EQ(list->describe(),
              "<Component id='1006' class=\"GameList\" x='0' y='0' width='0' height='0' font-size='20' "
              "textcolor='16777215' bgcolor='0' focus='0' focusable='1' frame='1' text=\"\" background=\"\" />");
    StringTable::getInstance().clear();
}

TEST_F(ContainerTest, OnlyTheLastFocusedChildIsUpdated) {
    struct Counting : GameWindow {
        int updates = 0;
        void update() override { ++updates; }
    };
    auto* first = new Counting();
    auto* second = new Counting();
    root().appendComponent(first);
    root().appendComponent(second);
    first->setFocused(true);
    second->setFocused(true);
    // Both children are focused here, yet the call reaches only second; once that loses its focus,
    // the next call reaches first. Updating every focused child would leave first at 2.
    root().updateFocusedComponent();
    second->setFocused(false);
    root().updateFocusedComponent();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
}

TEST_F(ContainerTest, SettingsReachEveryLiveWindow) {
    GameWindow framed(nullptr, 0, 0, 100, 50);
    framed.setStyle(game::kStyleFramed);
    GameWindow plain(nullptr, 0, 0, 100, 50);
    plain.setStyle(0);
    plain.setOpacity(100);
    // 300 does not fit an opacity byte and arrives as 255 on the framed window; the unframed one
    // keeps the 100 it was given.
    settings->alpha = 300;
    settings->backgroundColor = 0x123456;
    game::updateGameWindows();
    EXPECT_EQ(framed.getOpacity(), 255);
    EXPECT_EQ(plain.getOpacity(), 100);
    EXPECT_EQ(plain.getBackgroundColor(), 0x123456u);

    // The language walk goes through the live windows in registration order.
    struct Texts : GameWindow {
        std::vector<int>* order;
        int id;
        Texts(std::vector<int>* o, int i) : order(o), id(i) {}
        void refreshTexts() override { order->push_back(id); }
    };
    std::vector<int> order;
    Texts a(&order, 1), b(&order, 2);
    // Construction registers a and then b; opening a moves it to the end, which turns the order 1,
    // 2 into 2, 1.
    a.open();  // registered again: now after b
    game::refreshAllWindowTexts();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    struct Listener : game::NotifyListener {
        void notify(void*, int, int, int) override {}
    } listener;
    game::WindowRoot& record = GameWindowContainer::getInstance();
    record.addListener(&listener);
    EXPECT_EQ(record.getListeners().size(), 1u);
    record.removeListener(&listener);
    EXPECT_TRUE(record.getListeners().empty());
}

// A child whose paint blocks until released, telling when it started.
struct BlockingChild : GameWindow {
    std::promise<void> started;
    std::shared_future<void> release;
    std::atomic<bool> destroyed{false};
    std::atomic<bool>* destroyedFlag;
    explicit BlockingChild(std::shared_future<void> r, std::atomic<bool>* flag) : release(std::move(r)), destroyedFlag(flag) {}
    ~BlockingChild() override { destroyedFlag->store(true); }
    void paint(Graphics&) override {
        started.set_value();
        release.wait();
    }
};

TEST_F(ContainerTest, NoChildIsDestroyedWhileTheContainerPaints) {
    // A deletion from another thread waits for the paint to end.
    GameWindowContainer container;
    std::promise<void> gate;
    std::atomic<bool> destroyed{false};
    auto* child = new BlockingChild(gate.get_future().share(), &destroyed);
    std::future<void> started = child->started.get_future();
    container.appendComponent(child);
    Graphics screen(64, 64);
    std::thread painter([&] { container.paint(screen); });
    // The paint has to be under way before the deleter starts; otherwise the deletion could win
    // and there would be no paint to wait for.
    started.wait();
    std::thread deleter([&] { container.deleteComponent(child); });
    while (!container.isDeleting()) std::this_thread::yield();
    // isDeleting has been seen true by now, so the child is alive because the paint is still
    // running, not because the deleter thread has yet to start.
    EXPECT_FALSE(destroyed.load());
    // The gate must open before the joins: the painter sits in release.wait() and the deleter
    // waits for the painter, so joining first would hang.
    gate.set_value();
    painter.join();
    deleter.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(container.getComponentCount(), 0);

    // A deletion asked from a child's own paint happens when the paint returns.
    struct SelfDeleting : GameWindow {
        GameWindowContainer* owner;
        bool* painted;
        SelfDeleting(GameWindowContainer* o, bool* p) : owner(o), painted(p) {}
        void paint(Graphics&) override {
            // The call comes from the painting thread itself, so waiting here for the paint to end
            // would never return; the removal is put off instead.
            owner->deleteComponent(this);
            *painted = true;  // still alive here
        }
    };
    bool painted = false;
    container.appendComponent(new SelfDeleting(&container, &painted));
    container.paint(screen);
    EXPECT_TRUE(painted);
    EXPECT_EQ(container.getComponentCount(), 0);
}

}  // namespace
