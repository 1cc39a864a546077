// The input dialog of the text field, offscreen: Enter, Escape and a gamepad button.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "game/app/joystick.h"
#include "game/app/text_input_dialog.h"
#include "toolkit/handles.h"

namespace {

using game::app::TextInputDialog;

// The dialog is run modally and driven from inside its own event loop, with a fake gamepad in
// place of a real one. Because showing it blocks, each test first arms a timer through whenShown,
// which sends the keys or polls the pad once the window is up. Those actions must end by closing
// the dialog, or run would not return.
class FakePad : public game::app::JoystickSource {
public:
    game::JoystickReading read(uint32_t) override {
        ++reads;
        game::JoystickReading reading;
        reading.ok = true;
        reading.buttons = buttons;
        return reading;
    }
    uint32_t buttons = 0;
    int reads = 0;
};

// Runs fn once the modal dialog is showing.
void whenShown(TextInputDialog& dialog, std::function<void()> fn) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&dialog, fn, timer] {
        if (!dialog.getHWND() || !dialog.getHWND()->isVisible()) return;
        // Stopped before the wait below, which processes events and could otherwise fire this
        // timer again and run fn twice.
        timer->stop();
        timer->deleteLater();
        // The dialog keys are taken where the application's focus is.
        dialog.getHWND()->activateWindow();
        (void)QTest::qWaitForWindowActive(dialog.getHWND());
        // The field needs the focus for the key clicks to act as they would for a player.
        dialog.getField().getHWND()->setFocus();
        fn();
    });
    timer->start(1);
}

bool run(TextInputDialog& dialog) { return toolkit::Dialog::showModal(nullptr, dialog); }

TEST(TextInputDialog, EnterTakesTheFieldsTextAndEscapeCancels) {
    FakePad pad;
    TextInputDialog typed(u"Name", u"Al", 16, &pad);
    // Measured while the dialog is showing and checked after run, when its window may be gone.
    bool sized = false;
    whenShown(typed, [&] {
        sized = toolkit::getClientRect(typed.getHWND()).width == TextInputDialog::kWidth &&
                typed.getField().getHWND()->width() == TextInputDialog::kWidth - 16;
        QWidget* edit = typed.getField().getHWND();
        // End puts the cursor behind "Al", so the typed "ice" makes "Alice".
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "ice");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(run(typed));
    EXPECT_TRUE(sized);
    EXPECT_EQ(typed.getResult(), u"Alice");

    TextInputDialog cancelled(u"Name", u"Al", 16, &pad);
    whenShown(cancelled, [&] {
        QTest::keyClicks(cancelled.getField().getHWND(), "x");
        QTest::keyClick(cancelled.getField().getHWND(), Qt::Key_Escape);
    });
    // Escape gives false even though the text was changed before it.
    EXPECT_FALSE(run(cancelled));
}

TEST(TextInputDialog, AnyGamepadButtonClosesWithOk) {
    FakePad pad;
    TextInputDialog dialog(u"Name", u"Bob", 16, &pad);
    whenShown(dialog, [&] {
        dialog.pollJoystick();  // no button down: stays open
        EXPECT_TRUE(dialog.getHWND() != nullptr);
        // Bit 7 stands in for any button; the text is left as it was given.
        pad.buttons = 1u << 7;
        dialog.pollJoystick();
    });
    EXPECT_TRUE(run(dialog));
    EXPECT_EQ(dialog.getResult(), u"Bob");
    // Exactly one read for each of the two polls above, so the dialog made no further reads of its
    // own.
    EXPECT_EQ(pad.reads, 2);
}

}  // namespace
