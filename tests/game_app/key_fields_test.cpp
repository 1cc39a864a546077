/*
 * Checks the two fields that catch a key or a gamepad button and show it as text. A row of three
 * fields in an active window gets simulated keys, clicks and timer messages, and each test then
 * looks at the field's text, the change reports and which field has the focus. Gamepad buttons
 * come from a fake source that is installed for the whole program before each test and taken out
 * after it. A button reaches a field only through its poll timer, so the tests set the fake first
 * and then send a timer message or wait for the real timer.
 */
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/gamepad_text_field.h"
#include "game/app/hot_key_field.h"
#include "game/app/joystick.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_names.h"
#include "toolkit/message_dispatch.h"

namespace {

using game::app::GamepadTextField;
using game::app::HotKeyField;
using namespace toolkit;

// Holds the given buttons (bit n: button n + 1); no device while `ok` is false.
class FakeJoystick : public game::app::JoystickSource {
public:
    // Ignores the time it is given and reports whatever the test has set last, so a change to the
    // members counts from the next poll on.
    game::JoystickReading read(uint32_t) override {
        game::JoystickReading reading;
        reading.ok = ok;
        reading.buttons = buttons;
        return reading;
    }
    bool ok = true;
    uint32_t buttons = 0;
};

// Keeps the argument of each report in order, so a test sees both what was reported and how often;
// an empty list means no report.
class Changes : public ChangeListener {
public:
    void stateChanged(ChangeEvent event) override { arguments.push_back(event.getArgument()); }
    std::vector<int> arguments;
};

class Parent : public BaseWindow {
public:
    Parent() { registerWindowClass("KeyFieldsParent", "", 0, IDC_ARROW); }
};

// Three fields in a row in a shown, active window; the first has the focus.
template <class Field>
struct Row {
    // The arguments are taken by value and passed on as copies, since the same ones build all
    // three fields; forwarding them could leave the second and third with moved-from values.
    template <class... Args>
    explicit Row(Args... args) {
        EXPECT_TRUE(parent.createWindow());
        for (int i = 0; i < 3; ++i) {
            fields.push_back(std::make_unique<Field>(args...));
            EXPECT_TRUE(fields.back()->create(parent.getHWND()));
            // Tops at 10, 40 and 70 with a height of 24 keep the fields from overlapping. The
            // width of 120 is what the click positions in the cross test rely on.
            fields.back()->setBounds(10, 10 + 30 * i, 120, 24);
            fields.back()->addChangeListener(&changes);
        }
        QWidget* window = parent.getHWND();
        window->resize(200, 120);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        // Focus is given only after the wait for activation, because a widget in an inactive
        // window does not report having it.
        fields[0]->setFocus();
    }
    Field& operator[](int i) { return *fields[size_t(i)]; }
    // Declared before the fields so that it is destroyed after them: their windows are children of
    // this one.
    Parent parent;
    std::vector<std::unique_ptr<Field>> fields;
    Changes changes;
};

class KeyFieldsTest : public ::testing::Test {
protected:
    // The source is shared by all gamepad fields, so it is removed again after the test and the
    // fake does not serve later ones.
    void SetUp() override { game::app::setGamepadFieldSource(joystick); }
    void TearDown() override { game::app::setGamepadFieldSource(nullptr); }
    std::shared_ptr<FakeJoystick> joystick = std::make_shared<FakeJoystick>();
};

// Delivers one poll directly instead of waiting for the timer; the field has handled it when the
// call returns.
void tick(GamepadTextField& field) { sendMessage(field.getHWND(), WM_TIMER, GamepadTextField::kPollTimer, 0); }

TEST_F(KeyFieldsTest, GamepadFieldCatchesTheHighestStorableButtonOnce) {
    struct Case {
        bool ok;
        uint32_t buttons;
        const char16_t* text;
        std::vector<int> reported;
        bool movesOn;
    };
    // The report carries the bit index and the text the number one higher: bit 2 gives "Button 3"
    // and the argument 2. With bits 1 and 4 held, the highest wins, so "Button 5" and a single 4.
    const Case cases[] = {
        {true, 1u << 2, u"Button 3", {2}, true},
        {true, (1u << 1) | (1u << 4), u"Button 5", {4}, true},       // one report, not one per button
        {true, 1u << 31, u"Button 1", {}, false},                    // button 32 cannot be stored
        {true, (1u << 31) | (1u << 6), u"Button 7", {6}, true},
        {true, 0, u"Button 1", {}, false},
        {false, 1u << 2, u"Button 1", {}, false},                    // no device
    };
    for (const Case& c : cases) {
        Row<GamepadTextField> row(true);
        // A starting text that no case catches tells a field left alone from one that was emptied
        // or filled.
        row[0].setFieldText(u"Button 1");
        joystick->ok = c.ok;
        joystick->buttons = c.buttons;
        tick(row[0]);
        EXPECT_EQ(row[0].getFieldText(), c.text) << c.buttons;
        // All three fields share this listener, so a stray report from a neighbour would fail here
        // too.
        EXPECT_EQ(row.changes.arguments, c.reported) << c.buttons;
        EXPECT_EQ(row[1].hasFocus(), c.movesOn) << c.buttons;
    }
}

TEST_F(KeyFieldsTest, GamepadFieldPollsOnlyWhileFocusedAndEscapeEmptiesIt) {
    Row<GamepadTextField> row(true);
    joystick->buttons = 1u << 2;
    // The button is down, but the focus is on the first field, so this poll must leave the second
    // one empty.
    tick(row[1]);  // not focused: nothing read
    EXPECT_EQ(row[1].getFieldText(), u"");
    row[0].setFieldText(u"Button 2");
    QTest::keyClick(row[0].getHWND(), Qt::Key_Escape);
    EXPECT_EQ(row[0].getFieldText(), u"");
    QTest::keyClick(row[0].getHWND(), Qt::Key_X);  // keys are not caught in gamepad mode
    EXPECT_EQ(row[0].getFieldText(), u"");
    EXPECT_TRUE(row.changes.arguments.empty());
}

TEST_F(KeyFieldsTest, GamepadFieldCatchesAHeldButtonOnTheRealTimerNotAtOnce) {
    // Held before the field gets the focus, so the text must still be empty right after the row is
    // built and fill only when the timer fires; qWaitFor runs the event loop that lets it.
    joystick->buttons = 1u << 2;
    Row<GamepadTextField> row(true);
    EXPECT_EQ(row[0].getFieldText(), u"");
    EXPECT_TRUE(QTest::qWaitFor([&] { return row[0].getFieldText() == u"Button 3"; }, 3000));
}

TEST_F(KeyFieldsTest, KeyboardFieldNamesKeysAndEmptiesOnKeysItCannotStore) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t* text;
        bool reported;
    };
    // The keypad modifier alone separates "Num 4" from the digit 4. Return and Escape empty the
    // field, and as nothing was caught there is no report and the focus stays.
    const Case cases[] = {
        {Qt::Key_X, Qt::NoModifier, u"X", true},
        {Qt::Key_Left, Qt::NoModifier, u"Left", true},
        {Qt::Key_4, Qt::KeypadModifier, u"Num 4", true},
        {Qt::Key_Space, Qt::NoModifier, u"Space", true},
        {Qt::Key_Backspace, Qt::NoModifier, u"Backspace", true},
        {Qt::Key_Return, Qt::NoModifier, u"", false},
        {Qt::Key_Escape, Qt::NoModifier, u"", false},
    };
    for (const Case& c : cases) {
        Row<GamepadTextField> row(false);
        row[0].setFieldText(u"Z");
        QTest::keyClick(row[0].getHWND(), c.key, c.modifiers);
        EXPECT_EQ(row[0].getFieldText(), c.text) << c.key;
        EXPECT_EQ(!row.changes.arguments.empty(), c.reported) << c.key;
        EXPECT_EQ(row[1].hasFocus(), c.reported) << c.key;
    }
}

TEST_F(KeyFieldsTest, TheCrossEmptiesWithoutReportAndKeepsTheFocus) {
    Row<GamepadTextField> row(false);
    row[1].setFieldText(u"X");
    // The click position is relative to the field, which is 120 wide: x 50 lies on the text and
    // changes nothing, while x 112, 8 from the right edge, hits the cross.
    QTest::mouseClick(row[1].getHWND(), Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_EQ(row[1].getFieldText(), u"X");
    EXPECT_TRUE(row[1].hasFocus());
    QTest::mouseClick(row[1].getHWND(), Qt::LeftButton, {}, QPoint(112, 12));
    EXPECT_EQ(row[1].getFieldText(), u"");
    EXPECT_TRUE(row[1].hasFocus());
    EXPECT_TRUE(row.changes.arguments.empty());
}

// The field shows the text cursor, also when the pointer comes back after a leave.
TEST_F(KeyFieldsTest, GamepadFieldShowsTheTextCursor) {
    Row<GamepadTextField> row(true);
    QWidget* field = row[1].getHWND();
    EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
    sendMessage(field, WM_MOUSELEAVE, 0, 0);
    // The position is packed into one number, y 12 in the high 16 bits and x 40 in the low ones, a
    // point inside the field.
    sendMessage(field, WM_MOUSEMOVE, 0, (12 << 16) | 40);
    EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(KeyFieldsTest, HotKeyFieldKeepsExtendedKeysApartFromTheKeypad) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t* text;
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::ControlModifier, u"Ctrl+Left"},
        {Qt::Key_4, Qt::ControlModifier | Qt::KeypadModifier, u"Ctrl+Num 4"},
        {Qt::Key_R, Qt::ControlModifier, u"Ctrl+R"},
        {Qt::Key_Backspace, Qt::NoModifier, u""},
        {Qt::Key_Delete, Qt::NoModifier, u""},
        {Qt::Key_Shift, Qt::ShiftModifier, u"F5"},  // a modifier alone changes nothing
        {Qt::Key_Return, Qt::NoModifier, u"F5"},    // left to the dialog
    };
    for (const Case& c : cases) {
        Row<HotKeyField> row;
        // Starting from "F5" shows the difference between a key that empties the field and one
        // that it leaves alone.
        row[0].setFieldText(u"F5");
        QTest::keyClick(row[0].getHWND(), c.key, c.modifiers);
        EXPECT_EQ(row[0].getFieldText(), c.text) << c.key;
    }
    // Stored texts keep their meaning; the name's extended flag becomes the code's.
    Row<HotKeyField> row;
    row[0].setFieldText(u"Ctrl+Left");
    EXPECT_EQ(row[0].getFieldText(), u"Ctrl+Left");
    EXPECT_NE(row[0].getCode() & kKeyExtendedCode, 0);
    // An unknown name empties the field instead of keeping the previous key.
    row[0].setFieldText(u"no such key");
    EXPECT_EQ(row[0].getFieldText(), u"");
    // Tab is not caught as a hot key; it moves the focus on to the next field.
    QTest::keyClick(row[0].getHWND(), Qt::Key_Tab);
    EXPECT_TRUE(row[1].hasFocus());
}

}  // namespace
