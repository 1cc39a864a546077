/*
 * Creates small window controls inside a recording parent window and checks their geometry, the
 * pixels of a grabbed picture and the messages the parent received. Clicks are sent as Qt mouse
 * events, so the way from click to notification is covered together with the drawing. The parent
 * is declared before its controls and outlives them, and it is shown before pixels are counted or
 * clicks are sent. The checkerboard test needs no window and reads a bitmap directly.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "media/graphics.h"
#include "toolkit/caption.h"
#include "toolkit/check_box.h"
#include "toolkit/checkerboard.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/group_box.h"
#include "toolkit/handles.h"
#include "toolkit/label.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace caption_test {
namespace {

using namespace toolkit_test;

Rect boundsOf(HWND window) {
    const QRect r = window->geometry();
    return Rect(r.x(), r.y(), r.width(), r.height());
}

// Pixels of the colour (RGB) in the window's picture.
int countColor(HWND window, COLORREF color) {
    // The host shows the surface as RGB32: solid fills keep alpha 0, so only RGB counts.
    const QImage image = window->grab().toImage();
    // A COLORREF keeps red in its low byte where a QRgb keeps blue, so the channels are taken
    // apart and packed again: 0x0000FF, red, becomes 0xFF0000. The mask drops the full alpha that
    // qRgb adds, which would never equal a masked pixel.
    const QRgb wanted = qRgb(colorRed(color), colorGreen(color), colorBlue(color)) & 0xFFFFFFu;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == wanted;
    return count;
}

// Alignment 1 keeps the 20 pixel button at the right end, so x is the width minus 20: 200 gives
// 180 and, once resized, 300 gives 280. Alignments 0 and 2 leave it at x 0 at both widths.
TEST(Caption, ButtonPlacementFollowsAlignmentAndSize) {
    struct Case {
        int alignment;
        int width;
        int resized;
        int x;
        int xAfter;
    } cases[] = {{1, 200, 300, 180, 280}, {0, 200, 300, 0, 0}, {2, 120, 60, 0, 0}};
    for (const Case& c : cases) {
        RecordingWindow parent;
        ASSERT_TRUE(parent.createWindow());
        Caption caption;
        caption.setButtonAlignment(c.alignment);
        ASSERT_TRUE(caption.create(parent.getHWND(), "Title", 0, 0, c.width, 20));
        showActive(parent.getHWND());
        HWND button = caption.getCloseButton().getHWND();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(getDlgCtrlId(button), Caption::kButtonId);
        EXPECT_EQ(boundsOf(button), Rect(c.x, 0, 20, 20)) << c.alignment;
        caption.setBounds(0, 0, c.resized, 20);
        EXPECT_EQ(boundsOf(button), Rect(c.xAfter, 0, 20, 20)) << c.alignment;
    }
}

TEST(Caption, ButtonClicksToggleAndTellTheParent) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    Caption caption;
    caption.setButtonAlignment(1);
    ASSERT_TRUE(caption.create(parent.getHWND(), "Title", 0, 0, 200, 20));
    showActive(parent.getHWND());
    HWND button = caption.getCloseButton().getHWND();
    // This picture, taken before the first click, is the reference for both later counts: more
    // outline pixels when on, the same number again when off.
    const int off = countColor(button, 0x505050);

    std::vector<bool> seen;
    for (int click = 0; click < 2; ++click) {
        parent.messages.clear();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        int commands = 0;
        for (const Received& m : parent.messages) {
            // The whole wParam is compared, so its high word must be 0 as well, and lParam carries
            // no window handle.
            if (m.code == WM_COMMAND && m.wParam == 11 && m.lParam == 0) ++commands;
        }
        EXPECT_EQ(commands, 1);
        seen.push_back(caption.isButtonOn());
        if (click == 0) {
            EXPECT_GT(countColor(button, 0x505050), off);  // two squares outline more
        }
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(countColor(button, 0x505050), off);
}

// The buttons ask for 50 by 30 or 40 by 40, and the two measured here come out 20 by 20. The
// direction button also drops its requested position and starts at 0, 0.
TEST(GlyphButtons, CreationBoundsAndDisabledGlyphColour) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    MinusButton minus;
    DirectionButton direction;
    PlusButton plus;
    CloseButton close;
    MaximizeButton maximize;
    ASSERT_TRUE(minus.create(parent.getHWND(), "", 40, 10, 50, 30));
    ASSERT_TRUE(direction.create(parent.getHWND(), "", 70, 50, 40, 40));
    ASSERT_TRUE(plus.create(parent.getHWND(), "", 100, 10, 50, 30));
    ASSERT_TRUE(close.create(parent.getHWND(), "", 130, 10, 50, 30));
    ASSERT_TRUE(maximize.create(parent.getHWND(), "", 160, 10, 50, 30));
    EXPECT_EQ(boundsOf(minus.getHWND()), Rect(40, 10, 20, 20));
    EXPECT_EQ(boundsOf(direction.getHWND()), Rect(0, 0, 20, 20));
    showActive(parent.getHWND());

    for (Button* button : std::initializer_list<Button*>{&minus, &direction, &plus, &close, &maximize}) {
        EXPECT_GT(countColor(button->getHWND(), kGlyphColor), 0);
        EXPECT_EQ(countColor(button->getHWND(), kGlyphDisabledColor), 0);
        button->setEnabled(false);
        EXPECT_EQ(countColor(button->getHWND(), kGlyphColor), 0);
        EXPECT_GT(countColor(button->getHWND(), kGlyphDisabledColor), 0);
    }
    // The button is still disabled and had pixels of this colour a moment ago, so a count of 0
    // means that direction 7 draws no glyph.
    direction.setDirection(7);
    EXPECT_EQ(countColor(direction.getHWND(), kGlyphDisabledColor), 0);
    maximize.setActive(true);
    EXPECT_GT(countColor(maximize.getHWND(), 0x969696), 100);
}

// Runs once with an unfocusable button and once with a focusable one. The listener must hear the
// click either way, but only the focusable button may take the focus from the field.
TEST(GlyphButtons, HamburgerLeavesTheFocusInTheFieldAndStillNotifies) {
    struct Counter : ActionListener {
        void actionPerformed(ActionEvent&) override { ++count; }
        int count = 0;
    };
    for (bool focusable : {false, true}) {
        RecordingWindow parent;
        ASSERT_TRUE(parent.createWindow());
        auto* field = new QLineEdit(parent.getHWND());
        field->setGeometry(10, 40, 100, 20);
        bindWindow(field, nullptr, "EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        HamburgerButton hamburger;
        hamburger.setFocusable(focusable);
        ASSERT_TRUE(hamburger.create(parent.getHWND(), "", 10, 10, 20, 20));
        EXPECT_EQ((getWindowStyle(hamburger.getHWND()) & WS_TABSTOP) != 0, focusable);
        Counter counter;
        hamburger.setActionListener(&counter);
        showActive(parent.getHWND());
        field->setFocus();
        QTest::mouseClick(hamburger.getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
        // Asks for the focus directly as well, since a click is not the only way to get it; the
        // count of 1 below shows that this request is no action.
        hamburger.setFocus();
        EXPECT_EQ(QApplication::focusWidget() == field, !focusable);
        EXPECT_EQ(counter.count, 1);
    }
}

TEST(Label, BoundsCentringAndRule) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    Label label;
    // The label lowers its top by 2 and gives up 2 of its height, so the bottom edge stays at 30:
    // 10 + 20 before, 12 + 18 after.
    HWND window = label.create(parent.getHWND(), "Name", 10, 10, 100, 20);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(boundsOf(window), Rect(10, 12, 100, 18));
    EXPECT_EQ(getClassName(window), "STATIC");
    EXPECT_EQ(getWindowStyle(window) & SS_NOTIFY, SS_NOTIFY);
    showActive(parent.getHWND());

    // Left text inks the left edge, centred text does not; the rule reaches the far right.
    auto inkColumns = [&](int x0, int x1) {
        const QImage image = window->grab().toImage();
        const QRgb ground = image.pixel(99, 0);
        int count = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.height(); ++y) count += image.pixel(x, y) != ground;
        return count;
    };
    EXPECT_GT(inkColumns(0, 8), 0);
    setWindowStyle(window, getWindowStyle(window) | SS_CENTER);
    label.repaint();
    EXPECT_EQ(inkColumns(0, 8), 0);
    // The last 8 columns are shown to be blank first, so ink found there after the next style
    // change comes from the rule.
    EXPECT_EQ(inkColumns(92, 100), 0);
    setWindowExStyle(window, WS_EX_STATICEDGE);
    label.repaint();
    EXPECT_GT(inkColumns(92, 100), 0);
}

TEST(GroupBox, PassesChildCommandsAndFitsItsChildren) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    GroupBox box;
    ASSERT_TRUE(box.create(parent.getHWND(), "Group", 5, 5, 200, 100));
    CheckBox first, second;
    ASSERT_TRUE(first.create(box.getHWND(), 21, "One", 10, 20, 80, 20));
    ASSERT_TRUE(second.create(box.getHWND(), 22, "Two", 10, 44, 120, 20));
    showActive(parent.getHWND());
    EXPECT_EQ(getWindowStyle(box.getHWND()), 0x52010007u);
    QTest::mouseClick(second.getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
    bool heard = false;
    for (const Received& m : parent.messages) {
        // The check box is a child of the box, so the outer window hears this only if the box
        // passes it on with id and handle unchanged.
        heard |= m.code == WM_COMMAND && loWord(m.wParam) == 22 &&
                 m.lParam == reinterpret_cast<LPARAM>(second.getHWND());
    }
    EXPECT_TRUE(heard);
    // The second check box reaches furthest, to x 10 + 120 = 130 and y 44 + 20 = 64. The box ends
    // 4 further right and 6 further down, and its corner moves from 5, 5 to 0, 0.
    box.fitToChildren();
    EXPECT_EQ(boundsOf(box.getHWND()), Rect(0, 0, 134, 70));

    GroupBox empty;
    ASSERT_TRUE(empty.create(parent.getHWND()));
    empty.fitToChildren();
    EXPECT_EQ(boundsOf(empty.getHWND()), Rect(0, 0, 24, 26));
}

TEST(Checkerboard, CellsReachPastTheAreaAndSmallCellsDrawNothing) {
    Graphics g(40, 30);
    g.setFillColor(0x00FF00);
    g.fillRect(0, 0, 40, 30);
    // Cells are drawn whole: width 20 takes 3 columns of 8 and height 10 takes 2 rows, so the
    // pattern covers x 2 to 25 and y 2 to 17.
    fillCheckerboard(g, Rect(2, 2, 20, 10), 8, 0xFFFFFF, 0x0000FF);
    Bitmap& bitmap = g.getImage().getBitmap();
    auto color = [&](int x, int y) {
        return pixelColor(bitmap.getBits() + y * bitmap.getStride() + x * 4);
    };
    EXPECT_EQ(color(2, 2), 0xFFFFFFu);
    EXPECT_EQ(color(10, 2), 0x0000FFu);
    EXPECT_EQ(color(25, 17), 0x0000FFu);  // row 1, column 2: x + 24 reached, y + 16
    EXPECT_EQ(color(26, 2), 0x00FF00u);   // past the third column
    EXPECT_EQ(color(2, 18), 0x00FF00u);   // past the second row
    // A cell size of 0 or less must leave the surface alone. Both colours are black here, so
    // drawing would show on the green pixel, which the first pattern did not reach.
    fillCheckerboard(g, Rect(0, 0, 40, 30), 0, 0, 0);
    fillCheckerboard(g, Rect(0, 0, 40, 30), -3, 0, 0);
    EXPECT_EQ(color(30, 25), 0x00FF00u);
}

}  // namespace
}  // namespace caption_test
