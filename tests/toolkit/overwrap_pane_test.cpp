/*
 * Checks a pane that lies over its sibling windows and sets WS_CLIPSIBLINGS on those created after
 * it while it is shown. Hiding must take the bit away only from windows that the pane gave it to.
 * PaneScene builds one sibling before the pane and two after it, with known bits, and the tests
 * then show, hide, resize and toggle the pane and read the bits back.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/button.h"
#include "toolkit/handles.h"
#include "toolkit/overwrap_pane.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace overwrap_pane_test {
namespace {

using namespace toolkit_test;

bool clipped(HWND window) { return (getWindowStyle(window) & WS_CLIPSIBLINGS) != 0; }

class TogglePane : public OverwrapPane {
public:
    void onToggle(bool on) override {
        flags.push_back(on);
        // A sibling shown in the hook is clipped by the showOverlay that follows.
        if (late) setWindowStyle(late, getWindowStyle(late) & ~WS_CLIPSIBLINGS);
    }
    std::vector<bool> flags;
    HWND late = nullptr;
};

struct PaneScene {
    // The order of creation matters: "before" has to come ahead of the pane and the other two
    // buttons after it. EXPECT is used because ASSERT returns from the function, which a
    // constructor does not allow.
    PaneScene() {
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(before.create(parent.getHWND(), "Before", 0, 0, 80, 20));
        EXPECT_TRUE(pane.create(parent.getHWND()));
        EXPECT_TRUE(plain.create(parent.getHWND(), "Plain", 0, 30, 80, 20));
        EXPECT_TRUE(alreadyClipped.create(parent.getHWND(), "Clipped", 0, 60, 80, 20));
        // The bits are set by hand, so the tests do not depend on the style a new button starts
        // with.
        setWindowStyle(plain.getHWND(), getWindowStyle(plain.getHWND()) & ~WS_CLIPSIBLINGS);
        setWindowStyle(before.getHWND(), getWindowStyle(before.getHWND()) & ~WS_CLIPSIBLINGS);
        setWindowStyle(alreadyClipped.getHWND(), getWindowStyle(alreadyClipped.getHWND()) | WS_CLIPSIBLINGS);
        showActive(parent.getHWND());
        pane.setBounds(0, 0, 200, 100);
    }
    RecordingWindow parent;
    Button before;
    TogglePane pane;
    Button plain;
    Button alreadyClipped;
};

TEST(OverwrapPane, CreatedHiddenWithTheModesButtonAfterTheFirstSize) {
    PaneScene s;
    EXPECT_FALSE(s.pane.isVisible());
    EXPECT_EQ(getClassName(s.pane.getHWND()), "OverwrapPane");
    EXPECT_EQ(s.pane.getText(), "OverwrapPane");
    s.pane.setVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.pane.getCloseButton().isVisible());
    EXPECT_FALSE(s.pane.getToggleButton().isVisible());
    // The button keeps to the right edge at width - 20, so x is 180, 300 and 44 in turn.
    for (int width : {200, 320, 64}) {
        s.pane.setBounds(0, 0, width, 100);
        EXPECT_EQ(s.pane.getCloseButton().getHWND()->geometry(), QRect(width - 20, 0, 20, 20));
    }
}

TEST(OverwrapPane, ShowingClipsLaterSiblingsAndHidingRestoresOnlyThose) {
    PaneScene s;
    s.pane.setVisible(true);
    EXPECT_TRUE(clipped(s.plain.getHWND()));
    EXPECT_TRUE(clipped(s.alreadyClipped.getHWND()));
    EXPECT_FALSE(clipped(s.before.getHWND()));
    // Drawn above its later siblings.
    EXPECT_EQ(s.parent.getHWND()->childAt(10, 40), s.pane.getHWND());

    // The close button hides the pane and restores.
    QTest::mouseClick(s.pane.getCloseButton().getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(s.pane.isVisible());
    EXPECT_FALSE(clipped(s.plain.getHWND()));
    EXPECT_TRUE(clipped(s.alreadyClipped.getHWND()));
}

TEST(OverwrapPane, ADestroyedSiblingIsSkipped) {
    PaneScene s;
    auto* extra = new Button;
    ASSERT_TRUE(extra->create(s.parent.getHWND(), "Extra", 0, 90, 80, 20));
    HWND extraWindow = extra->getHWND();
    setWindowStyle(extraWindow, getWindowStyle(extraWindow) & ~WS_CLIPSIBLINGS);
    s.pane.setVisible(true);
    EXPECT_TRUE(clipped(extraWindow));
    // The pane has recorded this window as one to restore, so hiding it later must cope with a
    // window that no longer exists.
    delete extra;
    // Another window made now may reuse the address; it must not lose a bit it never had.
    Button replacement;
    ASSERT_TRUE(replacement.create(s.parent.getHWND(), "New", 0, 90, 80, 20));
    setWindowStyle(replacement.getHWND(), getWindowStyle(replacement.getHWND()) | WS_CLIPSIBLINGS);
    s.pane.setVisible(false);
    EXPECT_TRUE(clipped(replacement.getHWND()));
    EXPECT_FALSE(clipped(s.plain.getHWND()));
}

TEST(OverwrapPane, ToggleReportsTheNewFlagAndReclips) {
    PaneScene s;
    s.pane.setCornerMode(2);
    s.pane.setBounds(0, 0, 180, 100);
    s.pane.setVisible(true);
    QCoreApplication::processEvents();
    HWND toggle = s.pane.getToggleButton().getHWND();
    EXPECT_TRUE(s.pane.getToggleButton().isVisible());
    EXPECT_EQ(toggle->geometry(), QRect(160, 0, 20, 20));
    // From here each toggle strips this sibling's bit in the hook, so finding it clipped after two
    // clicks shows that the pane set it again.
    s.pane.late = s.plain.getHWND();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(s.pane.flags, (std::vector<bool>{true, false}));
    EXPECT_TRUE(clipped(s.plain.getHWND()));
    EXPECT_TRUE(s.pane.isVisible());
    s.pane.setVisible(false);
    // Clipping again must not make the pane take the bit for the sibling's own: hiding still
    // removes it after two toggles.
    EXPECT_FALSE(clipped(s.plain.getHWND()));
}

}  // namespace
}  // namespace overwrap_pane_test
