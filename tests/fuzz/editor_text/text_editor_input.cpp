// Arbitrary input through one offscreen text editor: the bytes choose a start text, options, a
// size and steps (typed units, keys with modifiers and the held '7', pastes, input-method
// preedits and commits with replacement ranges, mouse presses, moves, releases and double
// clicks anywhere, wheel deltas, own drags and foreign drops, resizes, undo and redo, finds).
// After each step the line index equals a rebuild, caret and anchor lie in the text and not
// inside a pair, the caret's row exists and the view is in range; undoing everything at the
// end gives the start text back.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/text/text_drag_runner.h"
#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "toolkit/base_window.h"
#include "toolkit/toolkit_start.h"

namespace {

// A cursor over the fuzz input that the whole run draws from. Reads past the end give 0 instead of
// failing, so a step that begins on the last byte still completes, with zeros for its remaining
// choices; done() is asked only between steps and between units.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    int byte() { return at < size ? data[at++] : 0; }
    // Takes two bytes, high byte first, and returns a value from 0 to limit - 1: bytes 01 2C make
    // 300, which with limit 200 gives 100. A limit of zero or less returns 0 and consumes nothing,
    // so the bytes that follow keep their place.
    int number(int limit) {
        if (limit <= 0) return 0;
        const int high = byte();
        const int low = byte();
        return ((high << 8) | low) % limit;
    }
    // Builds at most count units and stops early when the input ends. Seven of eight kinds pick a
    // sample, which makes line breaks and the two halves of one surrogate pair frequent, whole or
    // alone; the eighth takes any unit, low byte first. Invalid UTF-16 is therefore normal here.
    std::u16string units(int count) {
        std::u16string text;
        for (int i = 0; i < count && !done(); ++i) {
            const int kind = byte() % 8;
            const char16_t samples[] = {u'a', u' ', u'\r', u'\n', u'\t', 0xD842, 0xDFB7, u'"'};
            if (kind < 7) {
                text += samples[byte() % 8];
            } else {
                const int low = byte();
                const int high = byte();
                text += static_cast<char16_t>(low | (high << 8));
            }
        }
        return text;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

class Parent : public toolkit::BaseWindow {
public:
    Parent() { registerWindowClass("FuzzEditorParent", "", 0, toolkit::IDC_ARROW); }
};

QApplication& application() {
    // QApplication keeps references to argc and argv for its whole life, so both have to be
    // static.
    static int argc = 1;
    static char name[] = "fuzz_text_editor_input";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: destroyed by the exit handlers, after Qt's thread storage,
    // its teardown of the remaining windows crashes.
    static QApplication* const app = [] {
        // Qt picks its platform plugin while QApplication is constructed, so the variable has to
        // be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        toolkit::start();
        return made;
    }();
    return *app;
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Runs after each step. The text is put into a fresh document and its line starts are compared
// with the editor's own, so an index that went stale shows up at the step that caused it and not
// at some later crash.
void check(editor::TextEditor& editor) {
    const std::u16string& all = editor.getDocumentText();
    const int length = static_cast<int>(all.size());
    text::TextDocument rebuilt;
    rebuilt.setText(all);
    const text::TextDocument& document = editor.getDocument();
    if (rebuilt.getLineCount() != document.getLineCount()) std::abort();
    for (int line = 0; line < rebuilt.getLineCount(); ++line) {
        if (rebuilt.getLineStart(line) != document.getLineStart(line)) std::abort();
    }
    const text::CaretState& caret = editor.getCaret();
    for (int index : {caret.anchorIndex, caret.caretIndex}) {
        if (index < 0 || index > length) std::abort();
        // With the text D842 DFB7, indexes 0 and 2 pass and 1 aborts. A lone half has no partner
        // beside it, so an index next to it is allowed.
        if (index > 0 && index < length && isHigh(all[index - 1]) && isLow(all[index])) std::abort();
    }
    // Rows count from 0. The floor of 1 lets a caret on row 0 pass even when the editor reports no
    // rows.
    if (document.getRowOf(caret.caretLine, caret.caretColumn) >= std::max(1, editor.getRowCount())) std::abort();
    const editor::TextScrollBar& scroll = editor.getScroll();
    if (scroll.topRow > std::max(0, scroll.maxTopRow)) std::abort();
}

void key(QWidget* host, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    QApplication::sendEvent(host, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
    QApplication::sendEvent(host, &release);
}

// Follows Qt's convention: buttons() holds the state after the event, so a release reports none,
// and a move has no button() of its own. A drag is therefore a move called with LeftButton, which
// lands in buttons() alone.
void mouse(QWidget* viewport, QEvent::Type type, QPoint p, Qt::MouseButton button) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(p), QPointF(viewport->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Indexed by an input byte modulo the array's size, so adding, removing or reordering keys changes
// what existing inputs replay.
constexpr Qt::Key kKeys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_Up,      Qt::Key_Down,      Qt::Key_Home,
                             Qt::Key_End,      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete,
                             Qt::Key_Return,   Qt::Key_Tab,   Qt::Key_A,       Qt::Key_C,         Qt::Key_X,
                             Qt::Key_V,        Qt::Key_Z,     Qt::Key_Y,       Qt::Key_U,         Qt::Key_Equal,
                             Qt::Key_Minus,    Qt::Key_Slash, Qt::Key_O,       Qt::Key_T,         Qt::Key_Period,
                             Qt::Key_Insert,   Qt::Key_Escape, Qt::Key_7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    application();
    Reader in(data, size);
    Parent parent;
    if (!parent.createWindow()) return 0;
    auto editor = std::make_unique<editor::TextEditor>(std::string());
    if (!editor->create(parent.getHWND())) return 0;
    // One bit per option, so 37 (32 + 4 + 1) gives the horizontal scroll style, line numbers and a
    // read-only editor. The top two bits have no effect.
    const int options = in.byte();
    const int width = 40 + in.number(400);
    const int height = 20 + in.number(300);
    parent.getHWND()->resize(width, height);
    editor->getHWND()->setGeometry(0, 0, width, height);
    parent.getHWND()->show();
    editor->setCaretBlinking(false);
    editor->setFocus();
    if (options & 1) editor->setStyle(editor->getStyleBits() | toolkit::WS_HSCROLL);
    if (options & 2) editor->setSingleLineMode();
    editor->setShowLineNumbers(options & 4);
    editor->setSyntaxKind(options & 8 ? 2 : 0);
    editor->setEscapeOnPaste(options & 16);
    const std::u16string start = in.units(in.number(200));
    editor->setText(std::u16string_view(start));
    // Read back from the editor and not taken from start, so whatever setText() makes of the units
    // does not count as a difference at the end.
    const std::u16string startText = editor->getDocumentText();
    // Without this, undoing could go back past the start text, and the final comparison would be
    // against the wrong state.
    editor->getHistory().clear();
    editor->setReadOnly(options & 32);
    QWidget* host = editor->getHWND();
    QWidget* viewport = editor::viewportOf(host);
    // Every read is its own statement: the order of reads inside one call's arguments differs between
    // compilers, and an input must replay the same way in each build.
    auto anyPoint = [&] {
        // Points reach 50 pixels outside each edge: x runs from -50 to width + 49. The width and
        // height are the initial ones, and later resizes do not change them.
        const int x = in.number(width + 100) - 50;
        return QPoint(x, in.number(height + 100) - 50);
    };
    auto press = [&](QEvent::Type type) {
        const QPoint at = anyPoint();
        mouse(viewport, type, at, in.byte() & 1 ? Qt::RightButton : Qt::LeftButton);
    };
    for (int step = 0; !in.done() && step < 200; ++step) {
        switch (in.byte() % 12) {
        case 0: {
            // One to four units, each sent as its own key press, so a surrogate pair arrives as
            // two separate halves.
            const std::u16string typed = in.units(1 + in.byte() % 4);
            for (char16_t c : typed) key(host, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
            break;
        }
        case 1: {
            const int bits = in.byte();
            Qt::KeyboardModifiers modifiers;
            if (bits & 1) modifiers |= Qt::ControlModifier;
            if (bits & 2) modifiers |= Qt::ShiftModifier;
            if (bits & 4) modifiers |= Qt::AltModifier;
            const bool holdSeven = bits & 8;
            if (holdSeven) key(host, Qt::Key_7, modifiers, QString());
            const Qt::Key k = kKeys[in.byte() % std::size(kKeys)];
            QKeyEvent press(QEvent::KeyPress, k, modifiers, QString());
            QApplication::sendEvent(host, &press);
            QKeyEvent release(QEvent::KeyRelease, k, modifiers, QString());
            QApplication::sendEvent(host, &release);
            break;
        }
        case 2:
            editor->pasteText(in.units(in.number(40)));
            break;
        case 3: {
            QInputMethodEvent event(QString::fromStdU16String(in.units(in.byte() % 6)), {});
            if (in.byte() & 1) {
                const QString commit = QString::fromStdU16String(in.units(in.byte() % 6));
                // The replacement starts from 20 units before to 19 after the position Qt measures
                // from, and covers 0 to 39 units, so it can reach beyond either end of the text.
                const int from = in.number(40) - 20;
                event.setCommitString(commit, from, in.number(40));
            }
            QApplication::sendEvent(host, &event);
            break;
        }
        case 4: press(QEvent::MouseButtonPress); break;
        case 5: mouse(viewport, QEvent::MouseMove, anyPoint(), Qt::NoButton); break;
        // Right releases stay out: after a right press they open the (modal) context menu.
        case 6: mouse(viewport, QEvent::MouseButtonRelease, anyPoint(), Qt::LeftButton); break;
        case 7: mouse(viewport, QEvent::MouseButtonDblClick, anyPoint(), Qt::LeftButton); break;
        case 8: {
            const QPointF at(10, 10);
            // Qt counts 120 per wheel notch, so -360 to 359 covers about three notches either way,
            // including fractions of one.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, in.number(720) - 360), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            break;
        }
        case 9: {
            const QPoint to = anyPoint();
            if (in.byte() & 1) {
                QMimeData dropped;
                dropped.setText(QString::fromStdU16String(in.units(in.number(20))));
                editor::deliverDrop(viewport, to, &dropped, Qt::CopyAction);
            } else {
                const int length = static_cast<int>(editor->getDocumentText().size());
                // The limit length + 1 makes the end of the text reachable and leaves 0 as the
                // only choice in an empty text. An index may fall inside a surrogate pair; check()
                // aborts if caret or anchor stays there.
                const int anchor = in.number(length + 1);
                editor->setSelection(anchor, in.number(length + 1));
                editor->setDragRunner(editor::makePointDropRunner(viewport, [to] { return to; }, in.byte() & 1));
                const text::TextRange r = editor->getSelectionRange();
                const toolkit::WindowPoint p = editor->clientPointOf(r.start);
                // The press lands one pixel right of the selection's start, and the move goes 29
                // pixels further with the left button held. The runner supplies the drop point
                // chosen above, so no real pointer is needed.
                mouse(viewport, QEvent::MouseButtonPress, QPoint(p.x + 1, p.y), Qt::LeftButton);
                mouse(viewport, QEvent::MouseMove, QPoint(p.x + 30, p.y), Qt::LeftButton);
                mouse(viewport, QEvent::MouseButtonRelease, QPoint(p.x + 30, p.y), Qt::LeftButton);
                // Taken away again so that mouse moves in later steps do not drop at this step's
                // point.
                editor->setDragRunner({});
            }
            break;
        }
        case 10: {
            const int w = 1 + in.number(500);
            host->resize(w, 1 + in.number(400));
            break;
        }
        default: {
            const int what = in.byte() % 3;
            if (what == 0) editor->undo();
            else if (what == 1) editor->redo();
            else {
                text::FindInfo info;
                info.text = in.units(1 + in.byte() % 4);
                info.setRegularExpression(in.byte() & 1);
                info.setRange(0, 0);
                editor->find(info);
            }
            break;
        }
        }
        // Posted events are delivered first, so check() sees the state after any deferred work
        // that was ready.
        QCoreApplication::processEvents();
        check(*editor);
        // Steps 0, 10, 20 and so on also paint. Step 0 is included, so even a one-step input draws
        // once; the image itself is not compared.
        if (step % 10 == 0) (void)editor->renderImage();
    }
    while (editor->getHistory().canUndo()) {
        // A refused undo leaves canUndo() free to stay true, so without this exit the loop might
        // not end.
        if (!editor->undo()) break;
    }
    if (!editor->isReadOnly() && editor->getDocumentText() != startText) std::abort();
    // The editor's window was created on the parent's, so the editor goes first, while that window
    // still exists.
    editor.reset();
    parent.destroy();
    return 0;
}
