/*
 * Gives each test a live editor inside a parent window, with helpers that drive it through
 * synthesized Qt events. SetUp calls make, which builds the parent first, then the editor as its
 * child, and resets the recorded notifications and the beep count last, so a test sees only what
 * it causes itself. Typed keys go to the editor's host widget and mouse events to its viewport,
 * both through sendEvent, so the handlers have run when the helper returns. TearDown removes the
 * beep hook before the fixture it counts in goes away.
 */
#pragma once
// One offscreen text editor in a recording parent window, focused, caret steady, bookmarks in
// memory; key chords and mouse actions delivered as real Qt events.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "key_chords.h"
#include "toolkit/base_window.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"

namespace editor_test {

using namespace toolkit;

// The parent: records the EN_ codes of WM_COMMAND from the editor.
class ParentWindow : public BaseWindow {
public:
    ParentWindow() { registerWindowClass("EditorTestParent", "", 0, IDC_ARROW); }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // In WM_COMMAND a non-zero lParam is the sending control's handle and the high word its
        // notification code; menu and accelerator commands carry 0 and are not recorded.
        if (message == WM_COMMAND && lParam != 0) notifications.push_back(hiWord(wParam));
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    std::vector<int> notifications;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { make(400, 200); }
    void TearDown() override {
        toolkit::setBeepHook({});
        editor.reset();
        parent.destroy();
    }

    // Can be called again for another size: the old editor goes before the parent it sits in. A
    // failed ASSERT leaves only this function, not the calling test.
    void make(int width, int height) {
        editor.reset();
        parent.destroy();
        ASSERT_TRUE(parent.createWindow());
        editor = std::make_unique<editor::TextEditor>(std::string());
        ASSERT_TRUE(editor->create(parent.getHWND()));
        parent.getHWND()->resize(width, height);
        editor->getHWND()->setGeometry(0, 0, width, height);
        parent.getHWND()->show();
        parent.getHWND()->activateWindow();
        (void)QTest::qWaitForWindowActive(parent.getHWND());
        editor->setCaretBlinking(false);
        editor->setFocus();
        // Handles the events that showing and focusing have queued, so their notifications arrive
        // before the clearing below.
        QCoreApplication::processEvents();
        parent.notifications.clear();
        beeps = 0;
        toolkit::setBeepHook([this] { ++beeps; });
    }

    QWidget* host() const { return editor->getHWND(); }
    QWidget* viewport() const { return editor::viewportOf(editor->getHWND()); }

    // Names joined by "+" (dkit's chord names); all but the last held.
    void key(const std::string& chord) { ASSERT_TRUE(dkit::pressChord(host(), chord)) << chord; }
    void type(const std::u16string& text) {
        // Goes by UTF-16 unit, so a surrogate pair arrives as two key presses, each with half of
        // the pair as its text.
        for (char16_t c : text) {
            const QString unit{QChar(c)};
            send(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, unit);
            send(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, unit);
        }
    }
    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Holds the buttons still down after the event: none after a release. A move takes them
        // from Qt's global state, which follows the presses and releases delivered before it.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                         : type == QEvent::MouseMove      ? QGuiApplication::mouseButtons()
                                                                          : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(point), QPointF(viewport()->mapToGlobal(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void click(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, modifiers);
    }
    // Loads a text as a file would: line-ending statistics of its own, no undo step.
    void setText(const std::u16string& text) {
        // The selection goes to the start before the document is replaced directly, so no index
        // can point past the end of a shorter text.
        editor->setSelection(0, 0);
        editor->getDocument().setText(text);
        editor->getHistory().clear();
        editor->relayout();
        editor->setSelection(0, 0);
    }
    std::u16string text() const { return editor->getDocumentText(); }
    // Anchor first, then caret, unsorted: a selection made backwards gives the larger index first.
    std::pair<int, int> selection() const { return {editor->getCaret().anchorIndex, editor->getCaret().caretIndex}; }

    // Declared before the editor, so that on destruction the editor goes first.
    ParentWindow parent;
    std::unique_ptr<editor::TextEditor> editor;
    int beeps = 0;

private:
    void send(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(type, k, modifiers, text);
        QApplication::sendEvent(host(), &event);
    }
};

}  // namespace editor_test
