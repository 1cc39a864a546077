/*
 * Exercises the base window through small trees of parents and children: focus, ownership,
 * positions, localized texts, key dispatch and painted pixels. A parent takes over the children it
 * accepts, so those are made with new, while refused and top-level windows stay locals. Subclasses
 * that override destroy or keyPressed record what the base code calls, and colours are read
 * straight from the bitmap of an off-screen surface.
 */
#include "game/windows/game_window.h"

#include <gtest/gtest.h>

#include "foundation/string_table.h"
#include "game/windows/game_label.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_types.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::GameWindow;

class GameWindowTest : public game_test::WindowTest {};

// A window with n children, the focusable flags given.
std::unique_ptr<GameWindow> withChildren(std::initializer_list<bool> focusable) {
    auto window = std::make_unique<GameWindow>();
    // Ids count up from 1 because a parent refuses an id it already holds; the child at index i
    // has id i + 1.
    int id = 1;
    for (bool f : focusable) {
        auto* child = new GameWindow();
        child->setFocusable(f);
        window->addComponent(child, id++);
    }
    return window;
}

TEST_F(GameWindowTest, FocusMovesAmongFocusableChildrenAndWraps) {
    struct Case {
        const char* name;
        std::initializer_list<bool> focusable;
        int start;
        int direction;
        int expected;
    };
    const Case cases[] = {
        {"forwards", {true, true, true}, 0, 4, 1},
        {"forwards from the last wraps", {true, true, true}, 2, 4, 0},
        {"backwards from the first wraps", {true, true, true}, 0, 1, 2},
        {"skips unfocusable", {true, false, true}, 0, 4, 2},
        {"single focusable stays", {false, true, false}, 1, 4, 1},
        {"none focusable changes nothing", {false, false}, 0, 4, 0},
        {"no focus starts at the last", {true, true, true}, -1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = withChildren(c.focusable);
        // A start of -1 leaves the focus untouched, since focusComponentAt(-1) would select the
        // last child, as checked after the loop.
        if (c.start >= 0) window->focusComponentAt(c.start);
        window->moveFocus(c.direction);
        EXPECT_EQ(window->getFocusedIndex(), c.expected == 0 && c.start < 0 ? 0 : c.expected);
    }
    auto window = withChildren({true, true, true});
    window->focusComponentAt(-1);
    EXPECT_EQ(window->getFocusedIndex(), 2);
    window->focusComponentAt(3);
    EXPECT_EQ(window->getFocusedIndex(), 0);
}

TEST_F(GameWindowTest, ChildrenOwnershipTypeIdsAndSharedWindows) {
    GameWindow parent;
    auto* first = new GameWindow();
    GameWindow refused;
    EXPECT_TRUE(parent.addComponent(first, 1006));
    // The id is taken, so the call returns false and sets no parent. Had the parent adopted this
    // local window, it would be destroyed twice.
    EXPECT_FALSE(parent.addComponent(&refused, 1006));  // stays with the caller
    EXPECT_EQ(parent.getComponent(1006), first);
    EXPECT_EQ(refused.getParent(), nullptr);

    // A window deleted directly leaves no dangling child.
    delete first;
    EXPECT_EQ(parent.getComponentCount(), 0);

    // The shared window of type 1003 is only closed by its parent.
    struct Shared : GameWindow {
        bool* closed;
        explicit Shared(bool* flag) : closed(flag) {}
        void destroy() override { *closed = true; }
    };
    bool closed = false;
    game::registerWindowType(game::kPartyStatusWindowId, game::WindowTypeScope::Container,
                             [&](GameWindow&) -> GameWindow* { return new Shared(&closed); }, true);
    auto& root = game::GameWindowContainer::getInstance().getContainer();
    GameWindow* shared = root.getComponent(game::kPartyStatusWindowId);
    ASSERT_NE(shared, nullptr);
    root.deleteComponent(shared);
    EXPECT_TRUE(closed);
    EXPECT_EQ(root.getComponentCount(), 0);
    closed = false;
    root.appendComponent(shared);
    game::GameWindowContainer::reset();
    EXPECT_TRUE(closed);
    // Both the deletion and the reset ended in destroy, which here only sets the flag and frees
    // nothing, so the test has to delete the window itself.
    delete shared;
    // A plain window asking for a container id gets nothing and a message.
    EXPECT_EQ(parent.getComponent(game::kPartyStatusWindowId), nullptr);
    EXPECT_EQ(parent.getComponent(1005), nullptr);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Undefined WindowID");
    // The registered factory holds a reference to the local closed, so it is replaced before that
    // variable goes out of scope.
    game::registerWindowType(game::kPartyStatusWindowId, game::WindowTypeScope::Container, nullptr, false);
}

TEST_F(GameWindowTest, AbsolutePositionsAndResizingInPlace) {
    // A label in a menu in a container at (50, 30): every offset counted once.
    game::GameWindowContainer container;
    container.setBounds(50, 30, 300, 200);
    auto* menu = new game::MenuWindow();
    container.addComponent(menu, 1008);
    menu->setLocation(10, 20);
    menu->addItem(u"Fight", 1);
    GameWindow* label = menu->getComponents()[0];
    // Container 50, menu 10 and margin 16 make 76 across, and 30 + 20 + 16 = 66 down. Counting the
    // container twice would give 126 across.
    EXPECT_EQ(label->getAbsoluteX(), 50 + 10 + 16);
    EXPECT_EQ(label->getAbsoluteY(), 30 + 20 + 16);

    // Resizing keeps the window's own position, also inside a moved parent.
    auto* facility = new game::GameWindowContainer();
    container.addComponent(facility, 1);
    facility->setBounds(100, 40, 400, 300);
    auto* inner = new game::MenuWindow();
    facility->addComponent(inner, 1008);
    inner->setLocation(5, 6);
    for (const char16_t* item : {u"a", u"b", u"c"}) inner->addItem(item, 0);
    EXPECT_EQ(inner->getX(), 5);
    EXPECT_EQ(inner->getY(), 6);
    // A resize that wrote the absolute position back would move the window to x = 50 + 100 + 5 =
    // 155, so x must still be the 5 given to setLocation.
    inner->setSize(90, 80);
    EXPECT_EQ(inner->getX(), 5);
    EXPECT_EQ(inner->getY(), 6);
    EXPECT_EQ(inner->getWidth(), 90);
}

COLORREF pixel(Graphics& g, int px, int py) {
    return pixelColor(g.getImage().getBitmap().getBits() + py * g.getImage().getBitmap().getStride() + px * 4);
}

TEST_F(GameWindowTest, BackgroundOpacityAndEdgeBands) {
    struct Case {
        int opacity;
        COLORREF expected;
    };
    // On the black surface, opacity 128 gives 100 * 128 / 255, about 50.2, which is stored as 50;
    // 0 leaves black and 255 gives the full colour.
    for (const Case& c : {Case{0, 0x000000}, Case{128, makeColor(50, 50, 50)}, Case{255, makeColor(100, 100, 100)}}) {
        SCOPED_TRACE(c.opacity);
        Graphics screen(640, 480);
        GameWindow window(nullptr, 100, 100, 50, 50);
        window.setStyle(0);
        window.setBackgroundColor(makeColor(100, 100, 100));
        window.setOpacity(static_cast<uint8_t>(c.opacity));
        window.paint(screen);
        EXPECT_EQ(pixel(screen, 120, 120), c.expected);
    }

    // Edge bands: black strips at the screen margins when the strip there is blank.
    const int f = 20, b = f / 3;
    struct Edge {
        const char* name;
        Rect bounds;
        Rect band;
    };
    // With f = 20 and b = 20 / 3 = 6, the left band covers x 20 to 25 and the right one x 614 to
    // 619. Each window touches one edge of the screen.
    const Edge edges[] = {
        {"left", Rect(0, 100, 100, 100), Rect(f, 100, b, 100)},
        {"right", Rect(540, 100, 100, 100), Rect(640 - b - f, 100, b, 100)},
        {"top", Rect(100, 0, 100, 100), Rect(100, f, 100, b)},
        {"bottom", Rect(100, 380, 100, 100), Rect(100, 480 - b - f, 100, b)},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        for (bool blank : {true, false}) {
            Graphics screen(640, 480);
            screen.fillRectAlpha(Rect(0, 0, 640, 480), 0x00FF00, 255);
            // Blackens one-pixel lines at x = 19 and 620 and at y = 19 and 460, each next to a
            // band on its outer side. The sampled point lies inside the band, at x = 23 for the
            // left one, so black there comes from drawEdgeFill and not from these lines.
            if (blank) screen.fillRectAlpha(Rect(f - 1, 0, 1, 480), 0, 255), screen.fillRectAlpha(Rect(640 - f, 0, 1, 480), 0, 255),
                screen.fillRectAlpha(Rect(0, f - 1, 640, 1), 0, 255), screen.fillRectAlpha(Rect(0, 480 - f, 640, 1), 0, 255);
            GameWindow window(nullptr, e.bounds.x, e.bounds.y, e.bounds.width, e.bounds.height);
            window.setOpacity(200);
            window.drawEdgeFill(screen);
            const int cx = e.band.x + e.band.width / 2, cy = e.band.y + e.band.height / 2;
            EXPECT_EQ(pixel(screen, cx, cy), blank ? 0u : 0x00FF00u);
            if (blank) {
                // At opacity 251 the left window leaves its band green although the line at x = 19
                // is black, whereas at 200 the same band was filled.
                window.setOpacity(251);
                Graphics again(640, 480);
                again.fillRectAlpha(Rect(0, 0, 640, 480), 0x00FF00, 255);
                again.fillRectAlpha(Rect(f - 1, 0, 1, 480), 0, 255);
                window.drawEdgeFill(again);
                EXPECT_EQ(pixel(again, cx, cy), 0x00FF00u);
            }
        }
    }
}

TEST_F(GameWindowTest, LocalizedTextsAreKeysOnTheWindowAndItsChildren) {
    // The table holds a backslash and an n as two characters; getText turns them into a line break
    // and replaces [NAME] once the window is localized.
    StringTable::getInstance().set(u"GREETING", u"Hello [NAME]\\n");
    StringTable::getInstance().set(u"NAME", u"Ann");
    StringTable::getInstance().set(u"[NAME]", u"Ann");
    GameWindow window;
    auto* child = new GameWindow();
    window.addComponent(child, 1);
    window.setText(u"GREETING");
    child->setTitle(u"NAME");
    EXPECT_EQ(window.getText(), u"GREETING");
    // Called on the parent alone, yet the child's title is translated as well.
    window.setLocalized(true);
    EXPECT_EQ(window.getText(), u"Hello Ann\n");  // through translate
    EXPECT_EQ(child->getTitle(), u"Ann");
    EXPECT_EQ(window.getTitle(), u"");
    StringTable::getInstance().clear();
}

TEST_F(GameWindowTest, KeysGoToTheInnermostFocusedWindowFirst) {
    struct Recorder : GameWindow {
        std::vector<int>* order;
        int id;
        bool takes;
        Recorder(std::vector<int>* o, int i, bool t) : order(o), id(i), takes(t) {}
        bool keyPressed(int) override {
            order->push_back(id);
            return takes;
        }
    };
    std::vector<int> order;
    Recorder root(&order, 0, false);
    auto* outer = new Recorder(&order, 1, true);
    auto* inner = new Recorder(&order, 2, false);
    root.addComponent(outer, 1);
    outer->addComponent(inner, 1);
    outer->setFocused(true);
    inner->setFocused(true);
    EXPECT_TRUE(game::offerKey(root, 13));
    // The inner window is asked first and declines, then the outer one takes the key, so root is
    // not asked.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    outer->setFocused(false);
    order.clear();
    // inner keeps its own focus, but with outer unfocused the path down from root ends at once:
    // root alone is asked, and it declines.
    EXPECT_FALSE(game::offerKey(root, 13));
    EXPECT_EQ(order, (std::vector<int>{0}));
}

}  // namespace
