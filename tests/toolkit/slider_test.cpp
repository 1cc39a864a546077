/*
 * Drives a slider through trackbar messages, the mouse, the keyboard and the wheel, and checks its
 * value, the thumb's pixel and who is told of a change. SliderScene puts the slider in a recording
 * parent and adds a ValueLog as its listener, so a change can be followed both as a WM_HSCROLL
 * message and as a change event. The tests turn pixels into values through the step, which is the
 * range divided by the pixels the thumb can travel.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/key_table.h"
#include "toolkit/slider.h"
#include "toolkit_test_support.h"

namespace slider_test {
namespace {

using namespace toolkit_test;

// The event id carries the slider's value, so this log can be compared with the values sent to the
// parent.
class ValueLog : public ChangeListener {
public:
    void stateChanged(ChangeEvent event) override { values.push_back(event.getId()); }
    std::vector<int> values;
};

struct SliderScene {
    explicit SliderScene(int width = 120) {
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(slider.createPane(parent.getHWND(), 10, 10, width, 20));
        // The parent's scroll messages carry this id, and scrolls() checks it.
        setDlgCtrlId(slider.getHWND(), 7);
        slider.addChangeListener(&log);
        showActive(parent.getHWND());
    }
    // Picks the slider's messages out of the parent's log in order of arrival. The value is in the
    // high word, which has 16 bits, so this suits values from 0 to 65535.
    std::vector<int> scrolls() const {
        std::vector<int> result;
        for (const Received& m : parent.messages) {
            if (m.code != WM_HSCROLL) continue;
            EXPECT_EQ(loWord(m.wParam), 7);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(slider.getHWND()));
            result.push_back(hiWord(m.wParam));
        }
        return result;
    }
    void drag(int x) {
        // A move has no causing button; the left button goes into the held set instead, which is
        // what makes this a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), slider.getHWND()->mapToGlobal(QPointF(x, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider.getHWND(), &move);
    }
    LRESULT send(UINT message, WPARAM w, LPARAM l) { return sendMessage(slider.getHWND(), message, w, l); }
    RecordingWindow parent;
    Slider slider;
    ValueLog log;
};

TEST(Slider, RangeLayoutAndSetPosWithoutNotification) {
    SliderScene s;
    s.send(TBM_SETRANGE, 0, makeLParam(0, 100));
    // Of the pane's 120 pixels, 100 are left for the thumb to travel, so a range of 100 gives one
    // unit a pixel.
    EXPECT_EQ(s.slider.getPixelRange(), 100);
    EXPECT_FLOAT_EQ(s.slider.getStep(), 1.0f);
    s.send(TBM_SETPOS, 1, 50);
    EXPECT_EQ(s.slider.getThumb().x, 50);
    EXPECT_EQ(s.send(TBM_GETPOS, 0, 0), 50);
    EXPECT_TRUE(s.scrolls().empty());
    EXPECT_TRUE(s.log.values.empty());

    // As signed words 0xFFFF is -1 and 0xFFF6 is -10. The expected reading is the one that keeps
    // the minimum below the maximum: 65535 above 0, and -10 below 100.
    struct RangeCase {
        uint16_t low, high;
        int minimum, maximum;
    } ranges[] = {{0, 0xFFFF, 0, 65535}, {0xFFF6, 100, -10, 100}};
    for (const RangeCase& c : ranges) {
        s.send(TBM_SETRANGE, 0, makeLParam(c.low, c.high));
        EXPECT_EQ(s.send(TBM_GETRANGEMIN, 0, 0), c.minimum);
        EXPECT_EQ(s.send(TBM_GETRANGEMAX, 0, 0), c.maximum);
    }
    s.send(TBM_SETLINESIZE, 0, 3);
    EXPECT_EQ(s.send(TBM_GETLINESIZE, 0, 0), 3);
    s.send(TBM_SETTHUMBLENGTH, 30, 0);
    EXPECT_EQ(s.send(TBM_GETTHUMBLENGTH, 0, 0), 30);
    EXPECT_TRUE(s.scrolls().empty());
}

TEST(Slider, DragKeysAndTheThumbsOwnPixel) {
    SliderScene s;
    s.slider.setRange(0, 1000);
    s.slider.setValue(0);
    EXPECT_FLOAT_EQ(s.slider.getStep(), 10.0f);
    HWND window = s.slider.getHWND();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(s.slider.isDragging());
    // The press at x 10 holds the thumb 10 pixels from its left edge, so a pointer at 47 puts it
    // at 37, and 37 pixels times 10 give 370.
    s.drag(47);
    EXPECT_EQ(s.slider.getValue(), 370);
    EXPECT_EQ(s.slider.getThumb().x, 37);
    // The dragged thumb is tinted blue.
    const QImage image = window->grab().toImage();
    EXPECT_EQ(qBlue(image.pixel(39, 4)), 255);  // above its number
    EXPECT_NE(qBlue(image.pixel(20, 10)), 255);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(47, 10));
    EXPECT_FALSE(s.slider.isDragging());

    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(s.slider.getValue(), 570);
    s.slider.setValue(370);
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(s.slider.getValue(), 371);
    // 371 still falls on pixel 37: a key moves the value even where the thumb stays put.
    EXPECT_EQ(s.slider.getThumb().x, 37);
    for (int i = 0; i < 9; ++i) QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(s.slider.getValue(), 380);
    EXPECT_EQ(s.slider.getThumb().x, 38);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(s.slider.getValue(), 379);

    // Past the right end: the thumb goes one pixel past the range, the value is clamped and
    // the thumb put back on the maximum's pixel.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(s.slider.getThumb().x + 5, 10));
    s.drag(119);
    EXPECT_EQ(s.slider.getValue(), 1000);
    EXPECT_EQ(s.slider.getThumb().x, 100);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(119, 10));
    // The listener and the parent must hear the same values in the same order.
    EXPECT_EQ(s.log.values, s.scrolls());

    s.slider.setEnabled(false);
    EXPECT_FALSE(s.slider.onKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(s.slider.getValue(), 1000);
}

TEST(Slider, WheelNameReversedRangeAndSmallThumb) {
    SliderScene s;
    s.slider.setRange(0, 100);
    s.slider.setValue(10);
    // Drops the messages so far, so that the wheel's is the one left to compare.
    s.parent.messages.clear();
    QWheelEvent wheel(QPointF(20, 10), s.slider.getHWND()->mapToGlobal(QPointF(20, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.slider.getHWND(), &wheel);
    EXPECT_EQ(s.slider.getValue(), 9);
    EXPECT_EQ(s.scrolls(), std::vector<int>{9});

    s.slider.setRange(0, 10);
    s.slider.setValue(3);
    EXPECT_EQ(s.slider.getName(), "The current slider position is 3. The range is from 0 to 10.");

    s.slider.setRange(50, 10);  // reversed: setValue yields the minimum
    s.slider.setValue(30);
    EXPECT_EQ(s.slider.getValue(), 50);
    s.slider.setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    s.slider.setValue(std::numeric_limits<int>::max());
    // Neither the span of this range nor the maximum plus 5 fits in an int, so the value must stop
    // at the maximum without wrapping.
    s.slider.moveBy(5);
    EXPECT_EQ(s.slider.getValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(s.slider.getThumb().x, 100);

    // A thumb under 12 pixels shows no number.
    s.slider.setRange(0, 100);
    s.slider.setValue(88);
    auto ink = [&] {
        const QImage image = s.slider.getHWND()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 80;  // the number's ink
        return count;
    };
    EXPECT_GT(ink(), 0);
    // 11 is the largest whole width below the limit of 12.
    s.slider.setThumbSize(11, 20);
    EXPECT_EQ(ink(), 0);
}

}  // namespace
}  // namespace slider_test
