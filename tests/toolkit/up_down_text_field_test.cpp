#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "toolkit/key_table.h"
#include "toolkit/text_area.h"
#include "toolkit/system_colors.h"
#include "toolkit/up_down_text_field.h"
#include "toolkit_test_support.h"

namespace up_down_text_field_test {
namespace {

using namespace toolkit_test;

struct UpDownFieldScene {
    UpDownFieldScene() {
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(field.createPane(parent.getHWND(), 10, 10, 120, 20));
        setDlgCtrlId(field.getHWND(), 7);
        showActive(parent.getHWND());
        parent.messages.clear();
    }
    std::string shown() { return field.getInner().getName(); }
    // Values carried by WM_VSCROLL; EN_CHANGE commands counted alongside.
    std::vector<int> scrolls() const {
        std::vector<int> result;
        for (const Received& m : parent.messages) {
            if (m.code != WM_VSCROLL) continue;
            EXPECT_EQ(loWord(m.wParam), 7);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(field.getHWND()));
            result.push_back(static_cast<int16_t>(hiWord(m.wParam)));
        }
        return result;
    }
    int changes() const {
        int count = 0;
        for (const Received& m : parent.messages) {
            if (m.code == WM_COMMAND && hiWord(m.wParam) == EN_CHANGE &&
                m.lParam == reinterpret_cast<LPARAM>(field.getHWND())) {
                ++count;
            }
        }
        return count;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field.getInner().getHWND(), k, modifiers);
        if (modifiers & Qt::ControlModifier) QTest::keyRelease(field.getInner().getHWND(), Qt::Key_Control);
    }
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(x, y), field.getHWND()->mapToGlobal(QPointF(x, y)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(field.getHWND(), &event);
    }
    RecordingWindow parent;
    UpDownTextField field;
};

TEST(UpDownTextField, ClampsAndFormatsValues) {
    UpDownFieldScene s;
    EXPECT_EQ(s.shown(), "0");
    EXPECT_EQ(s.field.getName(), "0");
    struct Case {
        double value;
        const char* text;
    } cases[] = {{150, "100"},  {-3, "0"},  {100.0005, "100"},  {100.002, "100"},
                 {-0.000005, "0"}, {42.9, "42"}, {std::nan(""), "0"}};
    for (const Case& c : cases) {
        s.field.setValue(57);
        s.field.setValue(c.value);
        EXPECT_EQ(s.shown(), c.text) << c.value;
        EXPECT_EQ(s.field.getName(), c.text) << c.value;
    }
    // Every change reaches the parent as EN_CHANGE and WM_VSCROLL with the integer value.
    s.parent.messages.clear();
    s.field.setValue(33);
    EXPECT_EQ(s.changes(), 1);
    EXPECT_EQ(s.scrolls(), std::vector<int>{33});

    // One decimal below a step of 1; an int range clamps the current value and re-lays the edit.
    s.field.setStep(0.5f);
    s.field.setValue(2.5);
    EXPECT_EQ(s.shown(), "2.5");
    EXPECT_DOUBLE_EQ(s.field.getValue(), 2.5);
    EXPECT_EQ(s.field.getIntValue(), 2);
    s.field.setRange(0, 1);
    EXPECT_EQ(s.shown(), "1.0");
    EXPECT_EQ(s.field.getInner().getWidth(), 8 + measureStringWidth(u".0", s.field.getFont()));
    EXPECT_EQ(s.field.getInner().getX() + s.field.getInner().getWidth(), 120 - 15);

    // The float range: negative bounds widen the edit by a minus; values clamp at both ends.
    s.field.setRange(-1.5f, 2.5f);
    EXPECT_DOUBLE_EQ(s.field.getMinimum(), -1.5);
    EXPECT_EQ(s.shown(), "1.0");
    s.field.setValue(-10);
    EXPECT_EQ(s.shown(), "-1.5");
    s.field.setValue(9);
    EXPECT_EQ(s.shown(), "2.5");
    EXPECT_EQ(s.field.computeTextWidth(),
              8 + measureStringWidth(u"-", s.field.getFont()) + measureStringWidth(u".0", s.field.getFont()));
    // A range that leaves the value inside shows it unchanged; three digits less one.
    s.field.setRange(-100.0f, 1000.0f);
    EXPECT_EQ(s.shown(), "2.5");
    EXPECT_EQ(s.field.getInner().getWidth(),
              3 * measureStringWidth(u"9", s.field.getFont()) + 8 + measureStringWidth(u"-", s.field.getFont()) +
                  measureStringWidth(u".0", s.field.getFont()));
}

TEST(UpDownTextField, BlankAtMinimumAndEmptyTextsReadAsMinimum) {
    UpDownFieldScene s;
    s.field.setRange(3, 50);
    s.field.setBlankAtMinimum(true);
    s.field.setValue(20);
    s.field.setValue(1);
    EXPECT_EQ(s.shown(), "");
    EXPECT_EQ(s.field.getName(), "");
    EXPECT_DOUBLE_EQ(s.field.getValue(), 3.0);
    EXPECT_EQ(s.field.getIntValue(), 3);
    // Up from the blank minimum.
    s.key(Qt::Key_Up);
    EXPECT_EQ(s.shown(), "4");
}

TEST(UpDownTextField, KeysStepAndTypingClampsWhenTheNumberCannotReachTheRange) {
    UpDownFieldScene s;
    s.field.setValue(50);
    s.key(Qt::Key_Up);
    EXPECT_EQ(s.shown(), "51");
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Down);
    EXPECT_EQ(s.shown(), "49");
    s.key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(s.shown(), "59");
    s.key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(s.shown(), "49");
    s.field.setRange(0, 5);
    s.field.setValue(2);
    s.key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(s.shown(), "2");  // a range below 10 has no Ctrl step

    // A number on its way into the range stays as typed ("2" of "20" in 4 to 100) and reads as
    // the nearest value of the range; leaving the field or Enter shows that value.
    enum Then { Stay, Leave, Enter };
    struct Typing {
        const char* keys;
        Then then;
        const char* shown;
        int value;
    };
    const Typing typings[] = {
        {"20", Stay, "20", 20}, {"25", Stay, "25", 25}, {"2", Stay, "2", 4},
        {"2", Leave, "4", 4},   {"3", Enter, "4", 4},   {"0", Leave, "4", 4},
    };
    TextField elsewhere;
    ASSERT_TRUE(elsewhere.createPane(s.parent.getHWND(), 10, 40, 100, 20));
    for (const Typing& t : typings) {
        s.field.setRange(4, 100);
        s.field.setValue(50);
        s.field.getInner().getHWND()->setFocus();
        s.field.getInner().selectAll();
        s.parent.messages.clear();
        QTest::keyClicks(s.field.getInner().getHWND(), t.keys);
        if (t.then == Leave) elsewhere.getHWND()->setFocus();
        if (t.then == Enter) s.key(Qt::Key_Return);
        EXPECT_EQ(s.shown(), t.shown) << t.keys << " " << t.then;
        EXPECT_EQ(s.field.getIntValue(), t.value) << t.keys;
        ASSERT_FALSE(s.scrolls().empty()) << t.keys;
        EXPECT_EQ(s.scrolls().back(), t.value) << t.keys;
    }

    // The edit takes digits only; a typed number past the maximum can only grow, so it shows
    // the maximum at once, and the parent's last notifications carry the clamped value.
    s.field.setRange(0, 100);
    s.field.getInner().selectAll();
    s.parent.messages.clear();
    QTest::keyClicks(s.field.getInner().getHWND(), "-2.5");
    EXPECT_EQ(s.shown(), "25");
    s.field.getInner().selectAll();
    s.parent.messages.clear();
    QTest::keyClicks(s.field.getInner().getHWND(), "250");
    EXPECT_EQ(s.shown(), "100");
    EXPECT_EQ(s.field.getIntValue(), 100);
    ASSERT_FALSE(s.scrolls().empty());
    EXPECT_EQ(s.scrolls().back(), 100);
    EXPECT_EQ(s.changes(), static_cast<int>(s.scrolls().size()));
}

TEST(UpDownTextField, ArrowClicksDragAndWheel) {
    UpDownFieldScene s;
    s.field.setValue(50);
    const Rect column = s.field.getArrowColumn();
    EXPECT_EQ(column.x, 120 - 13);
    EXPECT_EQ(column.height, 20);
    const int x = column.x + 5;

    // Left of the column nothing happens; the upper half steps up, the lower half down.
    s.mouse(QEvent::MouseButtonPress, 10, 5, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, 10, 5, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.shown(), "50");
    s.mouse(QEvent::MouseButtonPress, x, 3, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.shown(), "51");
    EXPECT_EQ(s.field.getUpState(), UpDownTextField::kPushed);
    s.mouse(QEvent::MouseButtonRelease, x, 3, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.field.getUpState(), 0);
    s.mouse(QEvent::MouseButtonPress, x, 15, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.shown(), "50");
    EXPECT_EQ(s.field.getDownState(), UpDownTextField::kPushed);

    // Dragging while held: one unit per pixel, whatever the step; each move posts WM_VSCROLL.
    s.field.setStep(0.5f);
    s.parent.messages.clear();
    s.mouse(QEvent::MouseMove, x, 8, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(s.shown(), "57.0");
    EXPECT_EQ(s.field.getUpState(), UpDownTextField::kPushed);
    s.mouse(QEvent::MouseMove, x, 10, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(s.shown(), "55.0");
    EXPECT_EQ(s.field.getDownState(), UpDownTextField::kPushed);
    const size_t sent = s.scrolls().size();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.scrolls().size(), sent + 2);
    EXPECT_EQ(s.scrolls().back(), 55);
    s.mouse(QEvent::MouseButtonRelease, x, 10, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.field.isDragging());

    // The wheel steps by notches times the step.
    QWheelEvent wheel(QPointF(x, 10), s.field.getHWND()->mapToGlobal(QPointF(x, 10)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.field.getHWND(), &wheel);
    EXPECT_EQ(s.shown(), "56.0");
}

TEST(UpDownTextField, DrivesExtremeValuesWithoutOverflow) {
    UpDownFieldScene s;
    s.field.setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    s.field.setValue(1e300);
    EXPECT_EQ(s.field.getIntValue(), std::numeric_limits<int>::max());
    s.key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(s.field.getIntValue(), std::numeric_limits<int>::max());
    s.field.setValue(-1e300);
    EXPECT_EQ(s.field.getIntValue(), std::numeric_limits<int>::min());
}

}  // namespace

namespace {

using namespace toolkit_test;

TEST(UpDownTextField, PaintsCaptionFrameAndArrows) {
    UpDownFieldScene s;
    s.field.setText(std::string("Level"));
    s.field.repaint(nullptr, false);
    const QImage image = s.field.getHWND()->grab().toImage();
    const int frameLeft = s.field.getInner().getX() - 2;
    EXPECT_EQ(image.pixel(frameLeft, 0) & 0xFFFFFFu, qRgb(0x96, 0xAA, 0xFA) & 0xFFFFFFu);
    EXPECT_EQ(image.pixel(frameLeft, 19) & 0xFFFFFFu, qRgb(0x96, 0xAA, 0xFA) & 0xFFFFFFu);
    const COLORREF face = getSysColor(COLOR_BTNFACE);
    EXPECT_EQ(image.pixel(2, 1) & 0xFFFFFFu, qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF) & 0xFFFFFFu);
    // The arrow column is covered with a translucent blue.
    const QRgb arrow = image.pixel(120 - 3, 5);
    EXPECT_GT(qBlue(arrow), qRed(arrow));
}

TEST(UpDownTextField, NumberEditTakesTheFieldsColours) {
    UpDownFieldScene s;
    s.field.setForegroundColor(0x0000FF);
    s.field.setBackgroundColor(0xE0FFE0);
    QWidget* edit = s.field.getInner().getHWND();
    const QImage image = edit->grab().toImage();
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(QColor(image.pixel(2, image.height() / 2)), QColor(0xE0, 0xFF, 0xE0));
}

TEST(UpDownTextField, TabEntersTheNumberAndShiftTabLeavesIt) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.createWindow());
    TextField before, after;
    UpDownTextField field;
    ASSERT_TRUE(before.createPane(parent.getHWND(), 10, 10, 100, 20));
    ASSERT_TRUE(field.createPane(parent.getHWND(), 10, 40, 120, 20));
    ASSERT_TRUE(after.createPane(parent.getHWND(), 10, 70, 100, 20));
    showActive(parent.getHWND());
    field.setValue(42);
    before.getHWND()->setFocus();
    auto tab = [](bool shift) {
        QWidget* focus = QApplication::focusWidget();
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyPress(focus, shift ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        QTest::keyRelease(QApplication::focusWidget(), shift ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        if (shift) QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
    };
    tab(false);
    ASSERT_EQ(QApplication::focusWidget(), field.getInner().getHWND());
    EXPECT_EQ(field.getInner().getSelectionStart(), 0);
    EXPECT_EQ(field.getInner().getSelectionEnd(), 2);
    tab(true);
    EXPECT_EQ(QApplication::focusWidget(), before.getHWND());
    tab(false);
    tab(false);
    EXPECT_EQ(QApplication::focusWidget(), after.getHWND());
    // A click into the field's frame beside the number (its blank left part) takes the number.
    QTest::mouseClick(field.getHWND(), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(QApplication::focusWidget(), field.getInner().getHWND());
    EXPECT_EQ(field.getInner().getSelectionEnd(), 2);
}

}  // namespace

namespace {

// A caption too wide to stand beside the number goes above it, in as many lines as the field's
// width needs; the number, its frame and the arrows sit under the caption band.
TEST(UpDownTextField, ACaptionTooWideGoesAboveTheNumberInLines) {
    const struct { const char* caption; int width; int height; } cases[] = {
        {"Rate", 116, 20},                          // beside the number
        {"Spell rate of it", 116, 36},              // one line above
        {"Spell nullification rate", 116, 52},      // two lines above
        {"Spellnullificationratethatnowordbreaks", 60, 36},  // one word: one line, however long
    };
    for (const auto& c : cases) {
        UpDownFieldScene s;
        s.field.setBounds(10, 10, c.width, 20);
        s.field.setRange(0, 255);
        s.field.localize(c.caption);
        s.field.fitLayout();
        EXPECT_EQ(s.field.getHeight(), c.height) << c.caption;
        if (c.height == 20) continue;
        const int band = c.height - 18;
        EXPECT_EQ(s.field.getInner().getY(), band + 4) << c.caption;
        EXPECT_EQ(s.field.getArrowColumn().y, band) << c.caption;
        EXPECT_EQ(s.field.getArrowColumn().height, 18) << c.caption;
        // Caption ink on the last line of the band, nothing of it beyond the field's width.
        const QImage image = s.field.getHWND()->grab().toImage();
        bool inked = false;
        for (int x = 0; x < c.width && !inked; ++x) {
            for (int y = band - 16; y < band; ++y) inked = inked || qGray(image.pixel(x, y)) < 128;
        }
        EXPECT_TRUE(inked) << c.caption;
    }
}

}  // namespace
}  // namespace up_down_text_field_test
