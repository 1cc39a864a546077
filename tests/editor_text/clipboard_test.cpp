// Paste: line-end normalisation, single-line filtering, string-literal escaping, NUL units,
// the listener's say, and read-only refusal.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace editor_test {
namespace {

// One paste: the start text, the caret offset in UTF-16 units, the clipboard's contents and the
// text expected afterwards.
struct PasteCase {
    const char* name;
    std::u16string start;
    int at;
    std::u16string pasted;
    std::u16string text;
    bool escape = false;
    int syntaxKind = 0;
};

TEST_F(EditorTest, PasteRows) {
    // In the escaping rows offset 1 lies between the two quotes. With kind 0 a line break becomes
    // \n, a closing quote, CR LF and an opening quote; with kind 2 it becomes \n alone. An empty
    // start text counts as a CR LF text.
    const PasteCase cases[] = {
        {"LF becomes CR LF in a CR LF text", u"", 0, u"a\nb", u"a\r\nb"},
        {"a leading LF too; CR alone stays", u"", 0, u"\nx\ry", u"\r\nx\ry"},
        {"an LF text keeps LF", u"a\nb", 3, u"x\ny", u"a\nbx\ny"},
        {"NUL units are dropped", u"", 0, std::u16string(u"a\0b", 3), u"ab"},
        {"quotes escaped, each line its own literal", u"\"\"", 1, u"say \"hi\"\nbye",
         u"\"say \\\"hi\\\"\\n\"\r\n\"bye\"", true, 0},
        {"markup joins lines with \\n", u"\"\"", 1, u"say \"hi\"\nbye", u"\"say \\\"hi\\\"\\nbye\"", true, 2},
        {"no escaping away from the quotes", u"\"a\"", 2, u"\"", u"\"a\"\"", true, 0},
        {"backslashes are not doubled", u"\"\"", 1, u"a\\b", u"\"a\\b\"", true, 0},
    };
    for (const PasteCase& c : cases) {
        setText(c.start);
        // The rows share one editor, so both settings are written for each row; otherwise a row
        // would inherit them from the one before.
        editor->setEscapeOnPaste(c.escape);
        editor->setSyntaxKind(c.syntaxKind);
        editor->setSelection(c.at, c.at);
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(c.pasted));
        key("Ctrl+V");
        EXPECT_EQ(text(), c.text) << c.name;
    }
}

TEST_F(EditorTest, SingleLinePasteDropsBreaksAndTabs) {
    editor->setSingleLineMode();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\tc"));
    key("Ctrl+V");
    EXPECT_EQ(text(), u"abc");
}

TEST_F(EditorTest, ListenerMayChangeThePastedText) {
    struct Upper : editor::TextEditorListener {
        void onPaste(editor::TextEditor*, std::u16string& pasted) override { pasted += u"!"; }
    } listener;
    editor->setListener(&listener);
    QGuiApplication::clipboard()->setText(QStringLiteral("hi"));
    key("Ctrl+V");
    EXPECT_EQ(text(), u"hi!");
    // The listener is a local that dies before the fixture's editor, so the editor must let go of
    // the pointer here.
    editor->setListener(nullptr);
}

TEST_F(EditorTest, CutCopyAndReadOnly) {
    setText(u"abc");
    EXPECT_EQ(editor->copy(), 1);  // nothing selected
    editor->setSelection(0, 2);
    EXPECT_EQ(editor->cut(), 0);
    EXPECT_EQ(text(), u"c");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    editor->setReadOnly(true);
    key("Ctrl+V");
    editor->setSelection(0, 1);
    // A refused cut also returns 0, like the successful one above, so the result can't tell them
    // apart. The unchanged text and a clipboard still holding "ab" rather than "c" do.
    EXPECT_EQ(editor->cut(), 0);
    EXPECT_EQ(text(), u"c");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
}

}  // namespace
}  // namespace editor_test
