/*
 * Drives the one-line and multi-line edit fields through Qt key, mouse, clipboard and input-method
 * events, and checks three views of the result: what the widget shows, what the field answers, and
 * what the parent window is told. Most tests build a scene whose parent records messages and whose
 * hook counts beeps, set rules such as limits and filters, create the field, then act and compare.
 * Limits and lengths are counted in code page 932 bytes, not characters. The last group covers
 * text shaping and the text a field keeps between changes, with a parent that reads the field back
 * in the middle of a notification.
 */
#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "foundation/text_conversion.h"
#include "media/log_font.h"
#include "platform/code_page.h"
#include "toolkit/beep.h"
#include "toolkit/edit_control.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/pointer_state.h"
#include "toolkit/text_area.h"
#include "toolkit_test_support.h"

namespace text_field_test {
namespace {

using namespace toolkit_test;

// A recording parent that can also play a dialog which chooses its controls' colours. With no
// answer set, colour requests go to the base class like other messages, so the field falls back on
// its own colours.
class EditParent : public RecordingWindow {
public:
    // A non-empty answer changes the colour record of WM_CTLCOLOREDIT / _STATIC.
    std::optional<ControlColors> answer;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) && answer) {
            // The base class is not reached on this path, so the message is recorded here;
            // otherwise colorRequests would miss the answered requests.
            messages.push_back({message, wParam, lParam});
            *reinterpret_cast<ControlColors*>(wParam) = *answer;
            // Non-zero tells the edit that the record behind wParam has been filled in.
            return 1;
        }
        return RecordingWindow::windowProc(window, message, wParam, lParam);
    }
    // The colour requests the edit made.
    std::vector<UINT> colorRequests(HWND edit) const {
        std::vector<UINT> codes;
        for (const Received& m : messages) {
            // lParam carries the window that asks, which keeps other controls' requests out of the
            // result.
            if ((m.code == WM_CTLCOLOREDIT || m.code == WM_CTLCOLORSTATIC) &&
                m.lParam == reinterpret_cast<LPARAM>(edit)) {
                codes.push_back(m.code);
            }
        }
        return codes;
    }
    // Takes the notification code from the high word of WM_COMMAND and keeps arrival order, so a
    // test can check that EN_UPDATE comes before EN_CHANGE. Other notifications are left out. The
    // sender is not looked at, so this suits a parent with one field.
    std::vector<int> editCodes() const {
        std::vector<int> codes;
        for (const Received& m : messages) {
            if (m.code == WM_COMMAND && (hiWord(m.wParam) == EN_CHANGE || hiWord(m.wParam) == EN_UPDATE)) {
                codes.push_back(hiWord(m.wParam));
            }
        }
        return codes;
    }
};

// Holds the parent window and the beep count for one field. Declare it before the field, so that
// the field is destroyed first.
struct FieldScene {
    FieldScene() {
        // The hook captures this scene, so the destructor must clear it; a beep after the scene's
        // end would otherwise write to a dead counter.
        setBeepHook([this] { ++beeps; });
        EXPECT_TRUE(parent.createWindow());
    }
    ~FieldScene() { setBeepHook({}); }
    void create(TextArea& f) {
        EXPECT_TRUE(f.createPane(parent.getHWND(), 10, 10, 200, 60));
        showActive(parent.getHWND());
        // Shown and active first, then focused: the key tests send to the focused field, and some
        // check where the focus went.
        f.getHWND()->setFocus();
    }
    // Sends finished text as an input method does, in one event with no key presses, so it reaches
    // the field by another way than typing or pasting.
    void commit(TextArea& f, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(f.getHWND(), &event);
    }
    void paste(TextArea& f, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        // Goes through the real shortcut and not a paste call, so the field's own key handling is
        // tested too. Ctrl is let go afterwards so that the next key does not meet it held down.
        QTest::keyClick(f.getHWND(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(f.getHWND(), Qt::Key_Control);
    }
    EditParent parent;
    int beeps = 0;
};

std::u16string wide(const TextArea& f) { return f.getWideText(); }

// Key presses with the characters' text (QTest's own typing takes ASCII only).
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        // The character travels as the event's text under an unknown key. The loop goes by UTF-16
        // units, so a character beyond the basic plane would arrive as two presses.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The widget shows a one-line text up to its first control character; the field still answers
// the whole text it was given, but the file-name and XML rules apply to what it keeps.
TEST(TextField, SetTextIsFilteredButNotLimited) {
    // In "a:b" the file-name rule cuts at the colon, and both shown and answered are "a". In "a<b"
    // plus control character 4, the XML rule turns the bracket into a space; the widget stops
    // before the control character, but the answer keeps it.
    struct Case {
        bool fileNameSafe, xmlSafe;
        std::string text, shown, answered;
    } cases[] = {{false, false, "ab\ncd", "ab", "ab\ncd"},
                 {true, false, "a:b", "a", "a"},
                 {true, false, "a\tb", "a", "a"},
                 {false, true, "a<b\x04", "a b", "a b\x04"},
                 {false, false, "abcdefgh", "abcdefgh", "abcdefgh"}};
    for (const Case& c : cases) {
        FieldScene s;
        TextField f;
        if (c.fileNameSafe) f.setFileNameSafe();
        if (c.xmlSafe) f.setXmlSafe();
        // Three is less than several of the texts, and the eight letters of the last case still
        // come through whole: the limit binds the user, not setText.
        f.setMaxLength(3);
        s.create(f);
        f.setText(c.text);
        EXPECT_EQ(getWindowText(f.getHWND()), c.shown) << c.text;
        EXPECT_EQ(f.getText(), c.answered) << c.text;
        EXPECT_EQ(f.getTextLength(), static_cast<int>(c.answered.size())) << c.text;
        // The messages are not cleared after creation, so this also shows that creating the field
        // sends neither code and that setText sends the pair exactly once.
        EXPECT_EQ(s.parent.editCodes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    }
}

// Half-width katakana take one byte and kana or kanji two. With a limit of 5, three pasted kana
// need 6 bytes: two fit in 4, the byte left cannot hold the third, and the paste beeps once. The
// ways in differ: typing or committing "a/b" under the file-name rule refuses the slash with a
// beep and goes on to "ab", while a paste is cut there silently and gives "a".
TEST(TextField, TypedPastedAndCommittedTextKeepsTheByteLimit) {
    struct Case {
        const char* name;
        int maxLength;
        bool fileNameSafe;
        QString initial;
        char action;  // t type, p paste, c commit
        QString input;
        std::u16string expected;
        int beeps;
    } cases[] = {
        {"one more fits, the next beeps", 5, false, "abcd", 't', "ef", u"abcde", 1},
        {"five half-width katakana", 5, false, "", 't', QString::fromUtf16(u"\xFF71\xFF72\xFF73\xFF74\xFF75"),
         u"\xFF71\xFF72\xFF73\xFF74\xFF75", 0},
        {"paste cut to the limit", 5, false, "", 'p', QString::fromUtf16(u"\x3042\x3044\x3046"), u"\x3042\x3044", 1},
        {"three into a field of three", 5, false, "abc", 'p', "xyz", u"abcxy", 1},
        {"typed a/b", -1, true, "", 't', "a/b", u"ab", 1},
        {"pasted a/b", -1, true, "", 'p', "a/b", u"a", 0},
        {"committed a/b", -1, true, "", 'c', "a/b", u"ab", 1},
        // Each refused character beeps.
        {"two-byte commit with one byte left", 5, false, "abcd", 'c', QString::fromUtf16(u"\x6F22\x5B57"), u"abcd", 2},
        {"limit 0 is no limit", 0, false, "", 't', "abcdefg", u"abcdefg", 0},
    };
    for (const Case& c : cases) {
        FieldScene s;
        TextField f;
        if (c.fileNameSafe) f.setFileNameSafe();
        // A maxLength of -1 in a case means that no limit is set at all, which is kept apart from
        // the case that sets 0.
        if (c.maxLength >= 0) f.setMaxLength(c.maxLength);
        s.create(f);
        f.setText(c.initial.toStdString());
        static_cast<QLineEdit*>(f.getHWND())->end(false);
        // Drops the notifications of setText, so that those checked below come from the action
        // alone.
        s.parent.messages.clear();
        if (c.action == 't') typeText(f.getHWND(), c.input);
        if (c.action == 'p') s.paste(f, c.input);
        if (c.action == 'c') s.commit(f, c.input);
        EXPECT_EQ(wide(f), c.expected) << c.name;
        EXPECT_EQ(s.beeps, c.beeps) << c.name;
        // A wholly refused input, such as the two-byte commit with one byte left, asks nothing of
        // the notifications. For the rest at least one pair is needed; typing may send a pair for
        // each character.
        if (wide(f) != c.initial.toStdU16String()) {
            const std::vector<int> codes = s.parent.editCodes();
            ASSERT_GE(codes.size(), 2u) << c.name;
            EXPECT_EQ(codes[0], EN_UPDATE) << c.name;
            EXPECT_EQ(codes[1], EN_CHANGE) << c.name;
        }
    }
}

TEST(TextField, ReadOnlyCopiesAndSelectsButTakesNothing) {
    FieldScene s;
    TextField f;
    f.setReadOnly(true);
    s.create(f);
    f.setText("fixed");
    // The caret is put in the middle so that a move by the Right key would show; read-only mode
    // keeps it at 2.
    static_cast<QLineEdit*>(f.getHWND())->setCursorPosition(2);
    QTest::keyClicks(f.getHWND(), "xy");
    QTest::keyClick(f.getHWND(), Qt::Key_Right);
    EXPECT_EQ(static_cast<QLineEdit*>(f.getHWND())->cursorPosition(), 2);
    s.paste(f, "pasted");
    QTest::keyClick(f.getHWND(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.getSelectionStart(), 0);
    EXPECT_EQ(f.getSelectionEnd(), 5);
    // The failed paste left "pasted" on the clipboard. Emptying it makes sure that the text found
    // next was put there by Ctrl+C.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(f.getHWND(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "fixed");
    QTest::keyClick(f.getHWND(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.getText(), "fixed");
    EXPECT_TRUE(static_cast<QLineEdit*>(f.getHWND())->isReadOnly());
}

TEST(TextArea, LinesTabsAndCrLf) {
    FieldScene s;
    TextArea area;
    area.setMaxLines(3);
    s.create(area);
    area.setText("a\r\nb\nc");
    // A lone line feed is answered as a CR LF pair. The length is 3 letters plus two pairs, 7.
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc");
    EXPECT_EQ(area.getLineCount(), 3);
    EXPECT_EQ(area.getTextLength(), 7);
    static_cast<QPlainTextEdit*>(area.getHWND())->moveCursor(QTextCursor::End);
    // Three lines are already there, so Return is refused. Tab is an ordinary character here and
    // is added to the last line.
    QTest::keyClick(area.getHWND(), Qt::Key_Return);
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc");
    QTest::keyClick(area.getHWND(), Qt::Key_Tab);
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc\t");

    // A paste of several lines stops before the line that would pass the limit.
    area.setText("one");
    static_cast<QPlainTextEdit*>(area.getHWND())->moveCursor(QTextCursor::End);
    // Starts the count afresh, so that the refused Return above cannot add to it.
    s.beeps = 0;
    // The leading line feed ends the line "one", so "two" and "three" fill lines two and three.
    // The break before "four" would open a fourth, and the paste ends there with one beep.
    s.paste(area, "\ntwo\nthree\nfour");
    EXPECT_EQ(area.getText(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(s.beeps, 1);
    // Positions count the line break as two characters: 3 to 5 is just the break after "one".
    area.setSelection(3, 5);
    EXPECT_EQ(area.getSelectionStart(), 3);
    EXPECT_EQ(area.getSelectionEnd(), 5);
}

TEST(TextField, HintIntValueAndNumberStyle) {
    FieldScene s;
    TextField f;
    f.setHintText("hint");
    s.create(f);
    auto* line = static_cast<QLineEdit*>(f.getHWND());
    EXPECT_EQ(line->placeholderText(), "hint");
    EXPECT_EQ(line->palette().color(QPalette::PlaceholderText), QColor(0x80, 0x80, 0x80));
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"-12ab", -12}, {"99999999999", 2147483647}, {" 7", 7}};
    // The value is read from the front: blanks are skipped, reading ends at the first character
    // that is no digit, an empty text gives 0 and a too large number stays at the greatest int.
    for (const Case& c : cases) {
        f.setText(c.text);
        EXPECT_EQ(f.getIntValue(), c.value) << c.text;
    }
    f.setText("");
    // The number style is added to a living field and brings right alignment with it, in the style
    // bits as well as in the widget.
    f.setStyle(getWindowStyle(f.getHWND()) | ES_NUMBER);
    EXPECT_TRUE(getWindowStyle(f.getHWND()) & ES_RIGHT);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    // The minus and the point are refused with a beep each and the digits go in, hence "123" and
    // two beeps.
    QTest::keyClicks(line, "1-2.3");
    EXPECT_EQ(f.getText(), "123");
    EXPECT_EQ(s.beeps, 2);
}

// A COLORREF holds red in its lowest byte and blue in the third, so 0x0000FF becomes pure red.
QColor qColor(COLORREF c) { return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)}; }

// Each case gives the parent's answer and the request expected for the field's state. In the
// answered cases the background follows the fourth value of the record, not the second, in
// transparent as in opaque mode. Read-only and disabled fields must ask with WM_CTLCOLORSTATIC.
TEST(TextField, PaintsInTheColoursItsParentAnswers) {
    struct Case {
        const char* name;
        bool readOnly, disabled;
        std::optional<ControlColors> answer;
        UINT request;
        COLORREF text, base;
    } cases[] = {
        {"no answer: own colours", false, false, std::nullopt, WM_CTLCOLOREDIT, 0x000000, 0xFFFFFF},
        {"answered", false, false, ControlColors{0x0000FF, 0x00FF00, TRANSPARENT_MODE, 0xC0FFC0}, WM_CTLCOLOREDIT,
         0x0000FF, 0xC0FFC0},
        {"read-only asks as static", true, false, ControlColors{0xFF0000, 0, OPAQUE_MODE, 0xE0E0E0},
         WM_CTLCOLORSTATIC, 0xFF0000, 0xE0E0E0},
        {"disabled asks as static", false, true, ControlColors{0x0000FF, 0, OPAQUE_MODE, 0xD0D0FF},
         WM_CTLCOLORSTATIC, 0x0000FF, 0xD0D0FF},
    };
    for (const Case& c : cases) {
        FieldScene s;
        s.parent.answer = c.answer;
        TextField f;
        f.setReadOnly(c.readOnly);
        s.create(f);
        f.setText("colours");
        if (c.disabled) f.getHWND()->setEnabled(false);
        // Creation and setText may have asked for colours already, before the field was disabled.
        // After the clearing, what is recorded belongs to the grab, which paints at once.
        s.parent.messages.clear();
        const QImage image = f.getHWND()->grab().toImage();
        const std::vector<UINT> requests = s.parent.colorRequests(f.getHWND());
        ASSERT_FALSE(requests.empty()) << c.name;
        EXPECT_EQ(requests.back(), c.request) << c.name;
        // The background inside the frame, right of the text.
        EXPECT_EQ(QColor(image.pixel(image.width() - 6, image.height() / 2)), qColor(c.base)) << c.name;
        // The palette's Active group is read here, and a disabled widget does not draw with that
        // group.
        if (!c.disabled) {
            EXPECT_EQ(f.getHWND()->palette().color(QPalette::Active, QPalette::Text), qColor(c.text)) << c.name;
        }
    }

    // The field's own colours follow its setters and the theme.
    FieldScene s;
    TextArea area;
    s.create(area);
    area.applyTheme();
    const QImage dark = area.getHWND()->grab().toImage();
    // The area is empty, so its middle pixel is plain background.
    EXPECT_EQ(QColor(dark.pixel(dark.width() / 2, dark.height() / 2)), QColor(0x2E, 0x2E, 0x2E));
    EXPECT_EQ(area.getHWND()->palette().color(QPalette::Active, QPalette::Text), QColor(0xE6, 0xE6, 0xE6));
}

TEST(TextField, ContextMenuGoesThroughTheFieldsRules) {
    // Builds a fresh menu for each use, so its entries reflect the field's state at that moment.
    // The ampersand marking the access key is removed before comparing. The enabled flag is read
    // before triggering, since the action may change what is allowed; a missing caption fails the
    // test.
    auto trigger = [](QWidget* edit, const char* caption) {
        const std::unique_ptr<QMenu> menu(createEditContextMenu(edit));
        for (QAction* action : menu->actions()) {
            if (action->text().remove(u'&') == QLatin1String(caption)) {
                const bool enabled = action->isEnabled();
                action->trigger();
                return enabled;
            }
        }
        ADD_FAILURE() << "no " << caption;
        return false;
    };
    for (const bool multiLine : {false, true}) {
        FieldScene s;
        std::unique_ptr<TextArea> f = multiLine ? std::make_unique<TextArea>() : std::make_unique<TextField>();
        f->setFileNameSafe();
        s.create(*f);
        f->setText("name");
        // The caret stands behind "name", so pasting "a/b", cut at the slash, gives "namea".
        f->setSelection(4, 4);
        QGuiApplication::clipboard()->setText("a/b");
        EXPECT_TRUE(trigger(f->getHWND(), "Paste"));
        EXPECT_EQ(f->getText(), "namea") << multiLine;
        EXPECT_TRUE(trigger(f->getHWND(), "Select All"));
        EXPECT_EQ(f->getSelectionEnd(), 5);
        // Deleting the first two characters leaves "mea", and Undo brings back just that step, not
        // the paste before it.
        f->setSelection(0, 2);
        EXPECT_TRUE(trigger(f->getHWND(), "Delete"));
        EXPECT_EQ(f->getText(), "mea") << multiLine;
        EXPECT_TRUE(trigger(f->getHWND(), "Undo"));
        EXPECT_EQ(f->getText(), "namea") << multiLine;

        // Read-only: Undo, Cut, Paste and Delete are off and change nothing even when sent.
        f->setReadOnly(true);
        // With something selected, Cut and Delete can be off because of read-only mode and not for
        // want of a selection.
        f->setSelection(0, 2);
        for (const char* caption : {"Undo", "Cut", "Paste", "Delete"}) {
            EXPECT_FALSE(trigger(f->getHWND(), caption)) << caption;
        }
        // Sent straight to the edit, past the menu, because greyed entries alone do not show that
        // the edit itself refuses.
        for (UINT message : {WM_UNDO, WM_CUT, WM_PASTE, WM_CLEAR}) sendMessage(f->getHWND(), message, 0, 0);
        EXPECT_EQ(f->getText(), "namea") << multiLine;
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(trigger(f->getHWND(), "Copy"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "na");
    }
}

TEST(TextField, MiddleButtonPastesTheSelectionThroughTheFilter) {
    for (const bool multiLine : {false, true}) {
        FieldScene s;
        std::unique_ptr<TextArea> f = multiLine ? std::make_unique<TextArea>() : std::make_unique<TextField>();
        f->setFileNameSafe();
        s.create(*f);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Not each platform has a selection clipboard. Where it is missing, the middle button must
        // enter nothing.
        const bool hasSelection = clipboard->supportsSelection();
        if (hasSelection) clipboard->setText("x:y", QClipboard::Selection);
        // Differs from the selection's text, so a paste from the wrong clipboard would show in the
        // result.
        clipboard->setText("clip");
        // A QPlainTextEdit takes mouse events on its viewport, a QLineEdit on itself.
        QWidget* target = multiLine ? static_cast<QPlainTextEdit*>(f->getHWND())->viewport() : f->getHWND();
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        // Never the ordinary clipboard; the selection's text filtered where there is one.
        EXPECT_EQ(f->getText(), hasSelection ? "x" : "") << multiLine;
    }
}

// Qt's own edits keep the selection on such a press and wait for a drag of the text. These fields
// must drop it at once, put the caret at the pointer, and select from there as the mouse moves.
TEST(TextField, APressInsideTheSelectionStartsANewSelection) {
    for (const bool multiLine : {false, true}) {
        FieldScene s;
        std::unique_ptr<TextArea> f = multiLine ? std::make_unique<TextArea>() : std::make_unique<TextField>();
        s.create(*f);
        f->setText("hello world");
        f->selectAll();
        QWidget* target = multiLine ? static_cast<QPlainTextEdit*>(f->getHWND())->viewport() : f->getHWND();
        QPoint inside(20, target->height() / 2);
        // Half the height would lie below the single line of text in the tall box, so the point is
        // taken from the caret rectangle at position 2.
        if (multiLine) {
            auto* box = static_cast<QPlainTextEdit*>(f->getHWND());
            QTextCursor at(box->document());
            at.setPosition(2);
            inside = box->cursorRect(at).center();
        }
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, inside);
        EXPECT_EQ(f->getSelectionStart(), f->getSelectionEnd()) << multiLine;
        const int caret = f->getSelectionStart();
        // Shows that the caret went to the pressed point and not merely to the start of the text.
        EXPECT_GT(caret, 0) << multiLine;
        QTest::mouseMove(target, QPoint(60, inside.y()));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(60, inside.y()));
        // The text is unchanged, so the move selected and did not drag words about.
        EXPECT_EQ(f->getText(), "hello world") << multiLine;
        EXPECT_EQ(f->getSelectionStart(), caret) << multiLine;
        EXPECT_GT(f->getSelectionEnd(), caret) << multiLine;
    }
}

TEST(TextField, PreeditIsNotCounted) {
    FieldScene s;
    TextField f;
    f.setMaxLength(4);
    s.create(f);
    f.setText("ab");
    static_cast<QLineEdit*>(f.getHWND())->end(false);
    // One event can carry both a commit and the next preedit, as when an input method finishes one
    // part and goes on composing.
    auto send = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(f.getHWND(), &event);
    };
    // The two kana would take 4 bytes, but while they are being composed the field answers "ab"
    // and still has 2 of its 4 bytes free.
    send(QString::fromUtf16(u"\x304B\x306A"), "");
    EXPECT_EQ(f.getText(), "ab");
    EXPECT_EQ(f.getRemainingLength(), 2);
    // A commit with a new preedit: the commit fits the two bytes left.
    send(QString::fromUtf16(u"\x306A"), QString::fromUtf16(u"\x304B"));
    EXPECT_EQ(wide(f), u"ab\x304B");
    EXPECT_EQ(s.beeps, 0);
    // The first kana used the last two bytes, so the second commit is refused with one beep.
    send("", QString::fromUtf16(u"\x306A"));
    EXPECT_EQ(wide(f), u"ab\x304B");
    EXPECT_EQ(s.beeps, 1);
}

TEST(TextArea, TabMappedToEnterStartsTheSecondLine) {
    // A description: 59 bytes, two lines, Tab taken as Enter.
    FieldScene s;
    TextArea area;
    area.setMaxLines(2);
    area.setMaxLength(59);
    // Set before the field is created. The first Tab then breaks the line; the second would open a
    // third line and is refused.
    area.setKeyTranslation(VK_TAB, VK_RETURN);
    s.create(area);
    typeText(area.getHWND(), "ab");
    QTest::keyClick(area.getHWND(), Qt::Key_Tab);
    typeText(area.getHWND(), "cd");
    QTest::keyClick(area.getHWND(), Qt::Key_Tab);
    EXPECT_EQ(area.getText(), "ab\r\ncd");
    // Two letters, the CR LF pair and two letters make 6, far below 59, so it was the line limit
    // that stopped the second Tab. The focus check shows that Tab did not move on to another
    // control either.
    EXPECT_EQ(area.getTextLength(), 6);
    EXPECT_TRUE(area.getHWND()->hasFocus());
}

TEST(TextField, TabIsDownFromItsPressToItsRelease) {
    FieldScene s;
    TextField f;
    s.create(f);
    QTest::keyPress(f.getHWND(), Qt::Key_Tab);
    // A negative key state means that the key is down.
    EXPECT_LT(getKeyState(VK_TAB), 0);
    // A drag entering under the held key tells where the pointer is, not that Tab went up.
    QWidget target;
    target.setAcceptDrops(true);
    QMimeData data;
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_EQ(getPointerState().x, target.mapToGlobal(QPoint(2, 2)).x());
    EXPECT_LT(getKeyState(VK_TAB), 0);
    // Sent to whatever has the focus now, since the Tab press may have moved it away from the
    // field.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(getKeyState(VK_TAB), 0);
    // Qt reports Shift+Tab under a key code of its own, which must set and clear the same VK_TAB
    // state.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_LT(getKeyState(VK_TAB), 0);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(getKeyState(VK_TAB), 0);
    // Leaves Shift up for the tests that follow.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
}

}  // namespace

// Unshaped text is laid out faster; it must draw the same, and a mark brings shaping back.
TEST(TextShaping, MarksAndFacesThatNeedIt) {
    // Pairs must be read as one character: the first surrogate pair is no mark, the variation
    // selector is one, and a lone surrogate must be passed over. The joiner literal is split
    // because the b after it would be read as another hexadecimal digit of the escape.
    struct Case {
        std::u16string text;
        bool marks;
    } cases[] = {{u"abc 0123 <>|", false},
                 {u"\x5263\x3068\x76FE \xFF76\xFF80\xFF76\xFF85", false},
                 {u"\xD83D\xDE00", false},           // a pair that is no mark
                 {u"\x304B\x3099", true},            // ka and the combining voiced mark
                 {u"e\x0301", true},
                 {u"a\x200D" u"b", true},
                 {u"\x8FBB\xDB40\xDD00", true},      // a variation selector as a pair
                 {u"\xD83D", false}};                // an unpaired surrogate
    for (const Case& c : cases) {
        EXPECT_EQ(holdsMarks(QString::fromStdU16String(c.text)), c.marks) << QString::fromStdU16String(c.text).toStdString();
    }
    EXPECT_TRUE(drawsSameUnshaped(toQFont(LogFont{})));
    // A face with kerning: without shaping its letter pairs would be spaced differently, so it
    // must be reported as needing it.
    QFont kerned(QStringLiteral("DejaVu Sans"));
    kerned.setPixelSize(12);
    EXPECT_FALSE(drawsSameUnshaped(kerned));
}

TEST(TextShaping, FieldsDropShapingUntilAMarkEnters) {
    for (bool multiLine : {false, true}) {
        FieldScene s;
        TextField field;
        TextArea area;
        // Binds to one of the two objects without copying; the one-line field is used through its
        // base class.
        TextArea& f = multiLine ? area : static_cast<TextArea&>(field);
        s.create(f);
        // The edit widget carries this interface beside its QWidget base, so a cross cast finds
        // it, and a null would mean that the widget lacks it.
        auto* shaping = dynamic_cast<TextShaping*>(f.getHWND());
        ASSERT_NE(shaping, nullptr);
        EXPECT_FALSE(shaping->isShapingText());
        f.setText("Sword \xE5\x89\xA3");
        EXPECT_FALSE(shaping->isShapingText());
        // The kana and its voiced mark arrive as two presses; the mark brings shaping on.
        typeText(f.getHWND(), QString::fromUtf16(u"\x304B\x3099"));
        EXPECT_TRUE(shaping->isShapingText()) << multiLine;
        // Shaping is judged anew for a new text, so it goes off again once the mark is gone.
        f.setText("plain");
        EXPECT_FALSE(shaping->isShapingText()) << multiLine;
        // Text set on the widget past the field is looked at after it entered.
        setWindowText(f.getHWND(), std::string("e\xCC\x81"));
        EXPECT_TRUE(shaping->isShapingText()) << multiLine;
        // A face with kerning stays shaped whatever the text.
        f.setText("plain");
        QFont kerned(QStringLiteral("DejaVu Sans"));
        kerned.setPixelSize(12);
        f.getHWND()->setFont(kerned);
        EXPECT_TRUE(shaping->isShapingText()) << multiLine;
    }
}

// Renders the unshaped field and a plain QLineEdit with shaping on, and compares them pixel by
// pixel. The text mixes pairs such as AV and ffi, where kerning or ligatures would show, with
// kanji and half-width katakana.
TEST(TextShaping, UnshapedFieldDrawsAsAShapedLineEdit) {
    FieldScene s;
    TextField f;
    s.create(f);
    const QString text = QString::fromUtf16(u"The Quick fox AVAWAY ffi \x5263\x3068\x76FE \xFF76\xFF80\xFF76\xFF85 0123");
    f.setText(text.toStdString());
    QWidget* edit = f.getHWND();
    // Without focus no caret is drawn, and caret position 0 in both edits makes them scroll alike.
    edit->clearFocus();
    static_cast<QLineEdit*>(edit)->setCursorPosition(0);
    // If the field were shaped, the comparison would prove nothing.
    ASSERT_FALSE(dynamic_cast<TextShaping*>(edit)->isShapingText());
    QImage unshaped(edit->size(), QImage::Format_ARGB32);
    edit->render(&unshaped);

    // A child on the stack: declared after the scene, it is destroyed before its parent, which
    // therefore does not delete it.
    QLineEdit reference(s.parent.getHWND());
    QFont shaped = edit->font();
    // Clears the no-shaping flag and keeps the rest of the strategy, so that shaping is the one
    // difference between the fonts.
    shaped.setStyleStrategy(static_cast<QFont::StyleStrategy>(shaped.styleStrategy() & ~QFont::PreferNoShaping));
    reference.setFont(shaped);
    reference.setPalette(edit->palette());
    reference.setAlignment(static_cast<QLineEdit*>(edit)->alignment());
    reference.setGeometry(edit->geometry());
    reference.setText(text);
    reference.setCursorPosition(0);
    reference.show();
    QImage expected(edit->size(), QImage::Format_ARGB32);
    reference.render(&expected);
    EXPECT_TRUE(unshaped == expected);
}

// A parent that reads the field's text and length when it hears of a change.
class ReadingParent : public EditParent {
public:
    // Not owned. While it is null, changes are passed on without being read.
    TextArea* field = nullptr;
    std::vector<std::pair<std::u16string, int>> seen;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // Reads in the middle of the notification, which catches a field that tells its parent
        // before renewing the text it keeps.
        if (message == WM_COMMAND && hiWord(wParam) == EN_CHANGE && field) {
            seen.emplace_back(field->getWideText(), field->getTextLength());
        }
        return EditParent::windowProc(window, message, wParam, lParam);
    }
};

// The field keeps its text between changes; every way the widget's text changes (Qt's own
// keys and undo, text set on the widget past the field) is seen at once, by the parent too.
TEST(TextArea, KeptTextFollowsEveryChange) {
    for (bool multiLine : {false, true}) {
        ReadingParent parent;
        ASSERT_TRUE(parent.createWindow());
        TextField field;
        TextArea area;
        TextArea& f = multiLine ? area : static_cast<TextArea&>(field);
        parent.field = &f;
        f.setMaxLength(100);
        ASSERT_TRUE(f.createPane(parent.getHWND(), 10, 10, 200, 60));
        showActive(parent.getHWND());
        f.getHWND()->setFocus();
        // Plain ASCII, so characters and bytes agree: 4 for the one-line field, 6 for the two
        // lines with their CR LF.
        const std::u16string first = multiLine ? u"ab\r\ncd" : u"abcd";
        f.setText(toMultiByte(first));
        EXPECT_EQ(f.getWideText(), first);
        EXPECT_EQ(f.getTextLength(), static_cast<int>(first.size()));
        EXPECT_EQ(f.getRemainingLength(), 100 - static_cast<long long>(first.size()));
        // Puts the caret behind the last character, for Backspace to remove.
        f.setSelection(static_cast<int>(first.size()), -1);
        QTest::keyClick(f.getHWND(), Qt::Key_Backspace);
        const std::u16string shorter = first.substr(0, first.size() - 1);
        EXPECT_EQ(f.getWideText(), shorter) << multiLine;
        EXPECT_EQ(f.getTextLength(), static_cast<int>(shorter.size())) << multiLine;
        EXPECT_EQ(f.getSelectionStart(), static_cast<int>(shorter.size())) << multiLine;
        ASSERT_FALSE(parent.seen.empty());
        EXPECT_EQ(parent.seen.back(), std::make_pair(shorter, static_cast<int>(shorter.size()))) << multiLine;
        sendMessage(f.getHWND(), WM_UNDO, 0, 0);
        EXPECT_EQ(f.getWideText(), first) << multiLine;
        // One kana: one character in the wide text, but length 2, since lengths are counted in
        // code page bytes.
        setWindowText(f.getHWND(), std::string("\xE3\x81\x82"));
        EXPECT_EQ(f.getWideText(), u"\x3042") << multiLine;
        EXPECT_EQ(f.getTextLength(), 2) << multiLine;
        EXPECT_EQ(parent.seen.back(), std::make_pair(std::u16string(u"\x3042"), 2)) << multiLine;
        f.setSelection(1, 1);
        typeText(f.getHWND(), QStringLiteral("xy"));
        EXPECT_EQ(f.getWideText(), u"\x3042xy") << multiLine;
        // The kana's 2 bytes and the two letters leave 96 of 100.
        EXPECT_EQ(f.getRemainingLength(), 96) << multiLine;
        f.destroy();
        EXPECT_EQ(f.getWideText(), u"") << multiLine;
    }
}

// A given text the widget cannot show is answered whole until the user changes the field in
// any way; from then on the field answers what it shows, until the program sets a text again.
TEST(TextField, AGivenTextIsAnsweredWholeUntilTheUserEdits) {
    // The widget shows just "O", since the control character ends what it can display. An answer
    // of "O" therefore means that the given text has been let go.
    const std::u16string given = u"O\x04ther";
    struct Case {
        const char* edit;
        std::function<void(FieldScene&, TextField&)> act;
        std::u16string after;
    } cases[] = {
        {"type", [](FieldScene&, TextField& f) { typeText(f.getHWND(), QStringLiteral("k")); }, u"Ok"},
        {"backspace", [](FieldScene&, TextField& f) { QTest::keyClick(f.getHWND(), Qt::Key_Backspace); }, u""},
        {"paste", [](FieldScene& s, TextField& f) { s.paste(f, QStringLiteral("x")); }, u"Ox"},
        {"commit", [](FieldScene& s, TextField& f) { s.commit(f, QString(QChar(0x6F22))); }, u"O\x6F22"},
        {"cut",
         [](FieldScene&, TextField& f) {
             f.selectAll();
             sendMessage(f.getHWND(), WM_CUT, 0, 0);
         },
         u""},
        {"undo",
         [](FieldScene&, TextField& f) {
             // Undo takes the widget back to "O", yet the answer is not the given text again: the
             // typing had already ended it.
             typeText(f.getHWND(), QStringLiteral("k"));
             sendMessage(f.getHWND(), WM_UNDO, 0, 0);
         },
         u"O"},
        {"insertText", [](FieldScene&, TextField& f) { f.insertText(std::u16string(u"y")); }, u"Oy"},
    };
    for (const Case& c : cases) {
        ReadingParent parent;
        // Lends its paste and commit helpers to the cases. The field sits in the other parent,
        // which reads the text back.
        FieldScene s;
        TextField f;
        ASSERT_TRUE(parent.createWindow());
        parent.field = &f;
        ASSERT_TRUE(f.createPane(parent.getHWND(), 10, 10, 200, 24));
        showActive(parent.getHWND());
        f.getHWND()->setFocus();
        f.setText(toMultiByte(given));
        EXPECT_EQ(getWindowTextWide(f.getHWND()), u"O") << c.edit;
        EXPECT_EQ(f.getWideText(), given) << c.edit;
        EXPECT_EQ(f.getName(), toMultiByte(given)) << c.edit;
        // The parent hears of the set text with the whole text already answered.
        ASSERT_FALSE(parent.seen.empty());
        EXPECT_EQ(parent.seen.back().first, given) << c.edit;
        // Behind the shown "O", so typed text follows it and Backspace leaves nothing.
        f.setSelection(1, 1);
        c.act(s, f);
        EXPECT_EQ(f.getWideText(), c.after) << c.edit;
        // For the commit case this is 3: one byte for the letter and two for the kanji.
        EXPECT_EQ(f.getTextLength(), static_cast<int>(platform::cp932Length(c.after))) << c.edit;
        EXPECT_EQ(parent.seen.back().first, c.after) << c.edit;
        // Setting the same text again after an edit must bring back the whole answer, control
        // character included.
        f.setText(toMultiByte(given));
        EXPECT_EQ(f.getWideText(), given) << c.edit;
        f.setText("plain");
        EXPECT_EQ(f.getWideText(), u"plain") << c.edit;
        f.destroy();
        EXPECT_EQ(f.getWideText(), u"") << c.edit;
    }
}

}  // namespace text_field_test
