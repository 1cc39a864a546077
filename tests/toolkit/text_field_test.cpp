#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/beep.h"
#include "toolkit/key_table.h"
#include "toolkit/text_area.h"
#include "toolkit_test_support.h"

namespace {

using namespace toolkit_test;

class EditParent : public RecordingWindow {
public:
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

struct FieldScene {
    FieldScene() {
        setBeepHook([this] { ++beeps; });
        EXPECT_TRUE(parent.createWindow());
    }
    ~FieldScene() { setBeepHook({}); }
    void create(TextArea& f) {
        EXPECT_TRUE(f.createPane(parent.getHWND(), 10, 10, 200, 60));
        showActive(parent.getHWND());
        f.getHWND()->setFocus();
    }
    void commit(TextArea& f, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(f.getHWND(), &event);
    }
    void paste(TextArea& f, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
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
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

TEST(TextField, SetTextIsFilteredButNotLimited) {
    struct Case {
        bool fileNameSafe, xmlSafe;
        std::string text, expected;
    } cases[] = {{false, false, "ab\ncd", "ab"},
                 {true, false, "a:b", "a"},
                 {false, true, "a<b", "a b"},
                 {false, false, "abcdefgh", "abcdefgh"}};
    for (const Case& c : cases) {
        FieldScene s;
        TextField f;
        if (c.fileNameSafe) f.setFileNameSafe();
        if (c.xmlSafe) f.setXmlSafe();
        f.setMaxLength(3);
        s.create(f);
        f.setText(c.text);
        EXPECT_EQ(f.getText(), c.expected);
        EXPECT_EQ(s.parent.editCodes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    }
}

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
        if (c.maxLength >= 0) f.setMaxLength(c.maxLength);
        s.create(f);
        f.setText(c.initial.toStdString());
        static_cast<QLineEdit*>(f.getHWND())->end(false);
        s.parent.messages.clear();
        if (c.action == 't') typeText(f.getHWND(), c.input);
        if (c.action == 'p') s.paste(f, c.input);
        if (c.action == 'c') s.commit(f, c.input);
        EXPECT_EQ(wide(f), c.expected) << c.name;
        EXPECT_EQ(s.beeps, c.beeps) << c.name;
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
    static_cast<QLineEdit*>(f.getHWND())->setCursorPosition(2);
    QTest::keyClicks(f.getHWND(), "xy");
    QTest::keyClick(f.getHWND(), Qt::Key_Right);
    EXPECT_EQ(static_cast<QLineEdit*>(f.getHWND())->cursorPosition(), 2);
    s.paste(f, "pasted");
    QTest::keyClick(f.getHWND(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.getSelectionStart(), 0);
    EXPECT_EQ(f.getSelectionEnd(), 5);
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
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc");
    EXPECT_EQ(area.getLineCount(), 3);
    EXPECT_EQ(area.getTextLength(), 7);
    static_cast<QPlainTextEdit*>(area.getHWND())->moveCursor(QTextCursor::End);
    QTest::keyClick(area.getHWND(), Qt::Key_Return);
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc");
    QTest::keyClick(area.getHWND(), Qt::Key_Tab);
    EXPECT_EQ(area.getText(), "a\r\nb\r\nc\t");

    // A paste of several lines stops before the line that would pass the limit.
    area.setText("one");
    static_cast<QPlainTextEdit*>(area.getHWND())->moveCursor(QTextCursor::End);
    s.beeps = 0;
    s.paste(area, "\ntwo\nthree\nfour");
    EXPECT_EQ(area.getText(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(s.beeps, 1);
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
    for (const Case& c : cases) {
        f.setText(c.text);
        EXPECT_EQ(f.getIntValue(), c.value) << c.text;
    }
    f.setText("");
    f.setStyle(getWindowStyle(f.getHWND()) | ES_NUMBER);
    EXPECT_TRUE(getWindowStyle(f.getHWND()) & ES_RIGHT);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    QTest::keyClicks(line, "1-2.3");
    EXPECT_EQ(f.getText(), "123");
    EXPECT_EQ(s.beeps, 2);
}

}  // namespace
