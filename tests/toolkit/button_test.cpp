/*
 * Drives buttons, check boxes and radio buttons with mouse and key events and checks their state,
 * notifications and painting. The parent window writes its WM_COMMAND messages into a vector of
 * strings, and the listeners append to the same vector, so a single comparison shows the order
 * across all of them. The scene structs build and show the windows in their constructors, and a
 * new scene per test or table row keeps clicks from adding up.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/radio_button.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace button_test {
namespace {

using namespace toolkit_test;

// The parent logs each click command; the listeners log after it.
class CommandLog : public RecordingWindow {
public:
    LRESULT windowProc(HWND window, UINT message, WPARAM w, LPARAM l) override {
        // Logged before the message is passed on, so the entry precedes whatever the base handling
        // causes. The number is the high word of wParam; a click appears as "command 245".
        if (message == WM_COMMAND) log.push_back("command " + std::to_string(hiWord(w)));
        return RecordingWindow::windowProc(window, message, w, l);
    }
    std::vector<std::string> log;
};

class LoggingAction : public ActionListener {
public:
    // Keeps a reference to the caller's vector, which must outlive the listener.
    explicit LoggingAction(std::vector<std::string>& log) : log(log) {}
    void actionPerformed(ActionEvent&) override { log.push_back("action"); }
    std::vector<std::string>& log;
};

class LoggingChange : public ChangeListener {
public:
    explicit LoggingChange(std::vector<std::string>& log) : log(log) {}
    void stateChanged(ChangeEvent) override { log.push_back("change"); }
    std::vector<std::string>& log;
};

struct ButtonScene {
    ButtonScene() {
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, so failures are reported with EXPECT here.
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(button.create(parent.getHWND(), 9, "OK", 10, 10, 88, 21));
        showActive(parent.getHWND());
    }
    int clicks() const { return static_cast<int>(std::count(parent.log.begin(), parent.log.end(), "command 245")); }
    // Declared before the button so that it is destroyed after it; the button's parent window
    // object is still there when the button goes.
    CommandLog parent;
    Button button;
};

TEST(Buttons, AClickNotifiesParentThenActionThenChangeListeners) {
    ButtonScene s;
    LoggingAction action(s.parent.log);
    LoggingChange change(s.parent.log);
    s.button.setActionListener(&action);
    s.button.addChangeListener(&change);
    QTest::mouseClick(s.button.getHWND(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(s.parent.log, (std::vector<std::string>{"command 245", "action", "change"}));
    // The state flips with each click: 1 after the first, 0 again after the second.
    EXPECT_EQ(s.button.getState(), 1);
    QTest::mouseClick(s.button.getHWND(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(s.button.getState(), 0);
}

TEST(Buttons, EnterClicksAtOnceSpaceOnReleaseAndNotBoth) {
    ButtonScene s;
    s.button.setFocus();
    ASSERT_TRUE(s.button.hasFocus());
    QTest::keyPress(s.button.getHWND(), Qt::Key_Return);
    EXPECT_EQ(s.clicks(), 1);
    QTest::keyRelease(s.button.getHWND(), Qt::Key_Return);
    // The count stays at 1 here, which shows both that releasing Enter added no click and that
    // Space does not click until it is released.
    QTest::keyPress(s.button.getHWND(), Qt::Key_Space);
    EXPECT_EQ(s.clicks(), 1);
    EXPECT_TRUE(s.button.isPressed());
    QTest::keyClick(s.button.getHWND(), Qt::Key_Return);  // Space held: Enter does nothing
    EXPECT_EQ(s.clicks(), 1);
    QTest::keyRelease(s.button.getHWND(), Qt::Key_Space);
    EXPECT_EQ(s.clicks(), 2);
    EXPECT_FALSE(s.button.isPressed());
}

TEST(Buttons, APressDraggedOffDoesNotClickAndDraggedBackDoes) {
    ButtonScene s;
    HWND button = s.button.getHWND();
    QTest::mouseMove(s.parent.getHWND(), QPoint(300, 200));  // the pointer enters the button anew
    QTest::mouseMove(button, QPoint(20, 10));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(s.button.isPressed());
    // x = 200 lies outside the 88 pixel wide button. The event names no button of its own but
    // reports the left one as held, which is what makes it a drag.
    QMouseEvent off(QEvent::MouseMove, QPointF(200, 100), button->mapToGlobal(QPointF(200, 100)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &off);
    EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_FALSE(s.button.isPressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(s.clicks(), 0);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::sendEvent(button, &off);
    QMouseEvent back(QEvent::MouseMove, QPointF(30, 10), button->mapToGlobal(QPointF(30, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Coming back inside before the release arms the button again, so this time letting go clicks.
    QApplication::sendEvent(button, &back);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(s.button.isPressed());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(s.clicks(), 1);
}

TEST(Buttons, FaceAndFontRules) {
    Button button;
    EXPECT_EQ(button.getFont().weight, 600);
    // The heights 23 and 24 lie on either side of a switch: the radius jumps from 4 to 12, half of
    // 24.
    EXPECT_EQ(button.faceRadius(23), 4);
    EXPECT_EQ(button.faceRadius(24), 12);
    EXPECT_EQ(button.getBackgroundColor(), 0xE6E6E6u);
}

TEST(Buttons, FitToTextAddsBoxAndMargin) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    CheckBox box;
    ASSERT_TRUE(box.create(parent.getHWND(), "Caption", 0, 0, 10, 20));
    box.fitToText();
    const int textWidth = measureStringWidth(u"Caption", box.getFont());
    ASSERT_GT(textWidth, 0);
    // 15 pixels for the box, then the text, then a margin of 5: a text 50 wide gives 70. The
    // initial width of 10 plays no part, and the height stays as created.
    EXPECT_EQ(box.getWidth(), 15 + textWidth + 5);
    EXPECT_EQ(box.getHeight(), 20);
}

struct RadioScene {
    // Group one: r0, check box, r1, r2 (WS_GROUP, the group's last); group two: r3, r4.
    RadioScene() {
        EXPECT_TRUE(parent.createWindow());
        int y = 0;
        // The flag must match the object's real type, since the casts are unchecked. Stepping y by
        // 22 keeps the controls, 20 high, from overlapping.
        auto place = [&](StateButton& b, bool radio) {
            if (radio) EXPECT_TRUE(static_cast<RadioButton&>(b).create(parent.getHWND(), "r", 0, y, 80, 20));
            else EXPECT_TRUE(static_cast<CheckBox&>(b).create(parent.getHWND(), "c", 0, y, 80, 20));
            y += 22;
        };
        place(radios[0], true);
        place(box, false);
        place(radios[1], true);
        place(radios[2], true);
        place(radios[3], true);
        place(radios[4], true);
        radios[2].setStyle(radios[2].getStyle() | static_cast<int>(WS_GROUP));
        radios[4].setStyle(radios[4].getStyle() | static_cast<int>(WS_GROUP));
        showActive(parent.getHWND());
    }
    std::vector<bool> checked() {
        std::vector<bool> result;
        for (RadioButton& r : radios) result.push_back(sendMessage(r.getHWND(), BM_GETCHECK) != 0);
        return result;
    }
    CommandLog parent;
    RadioButton radios[5];
    CheckBox box;
};

TEST(Buttons, RadioGroupsUncheckTheirSiblingsOnly) {
    struct Case {
        std::vector<int> before;
        int clicked;
        std::vector<bool> after;
    };
    // In the first row, clicking r1 clears r0, beyond the check box, and r2 ahead of it. r2
    // carries WS_GROUP and ends the group, so r3 stays checked.
    const Case cases[] = {
        {{0, 1, 2, 3}, 1, {false, true, false, true, false}},   // both ways inside group one
        {{0, 3}, 2, {false, false, true, true, false}},          // the group's last: no forward walk
        {{4}, 3, {false, false, false, true, false}},            // group two
        {{1}, 1, {false, true, false, false, false}},            // a checked one stays checked
    };
    for (const Case& c : cases) {
        RadioScene s;
        // The check box sits between r0 and r1, so the clearing passes by it and must leave it
        // selected.
        s.box.setStateAndRepaint(true);
        for (int i : c.before) sendMessage(s.radios[i].getHWND(), BM_SETCHECK, 1);
        QTest::mouseClick(s.radios[c.clicked].getHWND(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.checked(), c.after) << "clicked " << c.clicked;
        EXPECT_TRUE(s.box.isSelected());
        // One click gives one command, even though siblings were set and cleared by other means.
        EXPECT_EQ(std::count(s.parent.log.begin(), s.parent.log.end(), "command 245"), 1);
    }
}

// Counts its paints.
class CountingButton : public Button {
public:
    void paint(Graphics& g) override {
        ++paints;
        Button::paint(g);
    }
    int paints = 0;
};

TEST(Buttons, AHoverTransitionPaintsTheHoveredButtonOnceEachWay) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    CountingButton hovered, sibling;
    ASSERT_TRUE(hovered.create(parent.getHWND(), "A", 10, 10, 88, 21));
    ASSERT_TRUE(sibling.create(parent.getHWND(), "B", 110, 10, 88, 21));
    showActive(parent.getHWND());
    QTest::qWait(20);
    QTest::mouseMove(parent.getHWND(), QPoint(300, 200));
    // Zeroed only after the first paints have run and the pointer is off both buttons, so the
    // counts cover the hover changes alone.
    hovered.paints = sibling.paints = 0;
    QTest::mouseMove(hovered.getHWND(), QPoint(20, 10));
    // Qt merges pending updates of a widget, and this call delivers the resulting paint before the
    // counter is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(hovered.isMouseOver());
    EXPECT_EQ(hovered.paints, 1);
    QTest::mouseMove(parent.getHWND(), QPoint(300, 200));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hovered.isMouseOver());
    EXPECT_EQ(hovered.paints, 2);
    EXPECT_EQ(sibling.paints, 0);
}

}  // namespace

namespace {

using namespace toolkit_test;

TEST(Buttons, ARepaintInTheSameStateShowsTheSameFaceAndAChangeShowsIt) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    Button button;
    ASSERT_TRUE(button.create(parent.getHWND(), "Face", 10, 10, 88, 21));
    showActive(parent.getHWND());
    const QImage normal = button.getHWND()->grab().toImage();
    EXPECT_EQ(button.getHWND()->grab().toImage(), normal);
    // Called directly instead of moving the pointer, so the hover state does not depend on where
    // the pointer is.
    button.onMouseEnter();
    const QImage hovered = button.getHWND()->grab().toImage();
    EXPECT_NE(hovered, normal);
    button.setText(std::string("Other"));
    EXPECT_NE(button.getHWND()->grab().toImage(), hovered);
    button.setText(std::string("Face"));
    // Going back to the old text while still hovered must reproduce the earlier image exactly, so
    // a face has to be determined by both its text and its state.
    EXPECT_EQ(button.getHWND()->grab().toImage(), hovered);
    button.onMouseLeave();
    EXPECT_EQ(button.getHWND()->grab().toImage(), normal);
    button.setEnabled(false);
    EXPECT_NE(button.getHWND()->grab().toImage(), normal);
}

}  // namespace
}  // namespace button_test
