// The novel-script dialog: code line and copy, the dirty flag and Apply, Cancel putting the
// list back, a failed save keeping the dialog open; the novel editor's colours and comments.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "editor/database/novel_script_dialog.h"
#include "record_dialog_fixture.h"
#include "script/class_registry.h"
#include "text/syntax_styles.h"
#include "toolkit/messages.h"

namespace record_test::novel_script_dialog_test {
namespace {

using namespace editor;
using toolkit::Dialog;

// Both events go through sendEvent, which returns only after the widget has handled them, so a
// test can check the result on its next line. The text travels apart from the key code, so a
// character without a Qt key can be sent too.
void send(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Sends one press and release per UTF-16 unit. The key is Key_unknown throughout, so the editor
// can learn the character only from the event's text. Nothing here moves the caret: in a freshly
// opened dialog the text lands in front of the script, as the tests below expect.
void type(TextEditor& editor, const std::u16string& text) {
    editor.setFocus();
    for (char16_t c : text) send(editor.getHWND(), Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
}

// The list file's text (UTF-16 little-endian after its byte order mark).
std::u16string readList(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::u16string text;
    // Starting at 2 skips the byte order mark, and i + 1 < size drops an odd last byte. The bytes
    // 3C 00 give 0x003C, "<". A file that can't be opened gives an empty text, so a search in it
    // finds nothing.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

class NovelDialogTest : public RecordDialogTest {
protected:
    void SetUp() override {
        RecordDialogTest::SetUp();
        fill<NovelScriptDatabase>({{0, u"Opening"}, {1, u"a\"b\\"}});
        NovelScriptDatabase::getInstance().get(0)->setScript(u"<msg text=\"@message/Greeting\" />\r\n");
    }
    // Shown modeless, so the call returns and the test can drive the open dialog. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void open() {
        ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
        dialog.getEditor().setCaretBlinking(false);
    }
    bool applyEnabled() { return dialog.getApplyButton().isEnabled(); }
    std::u16string code() { return dialog.getCodeField().getDocumentText(); }
    // Events still queued by the selection are run before returning, so the checks that follow see
    // the dialog settled on the new row.
    void selectRow(int row) {
        select(dialog, {row});
        QCoreApplication::processEvents();
    }

    NovelScriptDatabaseDialog dialog;
};

TEST_F(NovelDialogTest, CodeLineCopyAndTheDirtyFlag) {
    open();
    EXPECT_EQ(code(), u"novel(\"Opening\");");
    EXPECT_EQ(dialog.getEditor().getDocumentText(), u"<msg text=\"@message/Greeting\" />\r\n");
    EXPECT_EQ(dialog.getTagList().getItemCount(), 12);
    EXPECT_EQ(dialog.getTagList().getText(), "msg");
    EXPECT_FALSE(applyEnabled());  // showing a record is no edit

    // The message a button click would send to its parent: the command id in wParam, the button's
    // window in lParam.
    toolkit::sendMessage(dialog.getHWND(), toolkit::WM_COMMAND, NovelScriptDatabaseDialog::kCopyId,
                         reinterpret_cast<toolkit::LPARAM>(dialog.getCopyButton().getHWND()));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"novel(\"Opening\");");
    EXPECT_EQ(dialog.getCodeField().getSelectedText(), u"novel(\"Opening\");");

    selectRow(1);  // quotes and backslashes stay one literal
    EXPECT_EQ(code(), u"novel(\"a\\\"b\\\\\");");
    EXPECT_FALSE(applyEnabled());
    EXPECT_FALSE(dialog.isDirty());

    dialog.getNameField().setFocus();
    dialog.getNameField().setText("Prologue");  // as the author's edit of the field reports it
    toolkit::sendMessage(dialog.getHWND(), toolkit::WM_COMMAND, toolkit::makeWParam(0x7F01, toolkit::EN_UPDATE),
                         reinterpret_cast<toolkit::LPARAM>(dialog.getNameField().getHWND()));
    EXPECT_EQ(code(), u"novel(\"Prologue\");");
    EXPECT_TRUE(applyEnabled());
    dialog.close(0);
}

TEST_F(NovelDialogTest, TheChoosersInitialRowIsShown) {
    // Must come before open(), as the row is taken when the dialog is shown.
    dialog.setInitialIndex(1);
    open();
    EXPECT_EQ(dialog.getSelectedIndex(), 1);
    EXPECT_EQ(code(), u"novel(\"a\\\"b\\\\\");");
    dialog.close(0);
}

TEST_F(NovelDialogTest, TypingEnablesApplyAndApplySaves) {
    open();
    type(dialog.getEditor(), u"x");
    EXPECT_TRUE(applyEnabled());
    toolkit::sendMessage(dialog.getHWND(), toolkit::WM_COMMAND, toolkit::makeWParam(Dialog::ApplyId, 0),
                         reinterpret_cast<toolkit::LPARAM>(dialog.getApplyButton().getHWND()));
    EXPECT_FALSE(applyEnabled());
    // Finding x directly before <msg shows that the typed letter went in at the start and that
    // Apply wrote it to disk.
    EXPECT_NE(readList(folder / "Data/NovelScripts.xml").find(u"x<msg"), std::string::npos);
    dialog.close(0);
}

TEST_F(NovelDialogTest, CancelPutsTheListBack) {
    open();
    type(dialog.getEditor(), u"lost");
    selectRow(1);  // the edit is stored into the record
    EXPECT_EQ(NovelScriptDatabase::getInstance().get(0)->getScript().substr(0, 4), u"lost");
    // Cancel has to undo more than the editor's text, because changing rows has already put the
    // edit into the record. The list is restored in memory and no file is written.
    EXPECT_TRUE(dialog.onCancel());
    EXPECT_EQ(NovelScriptDatabase::getInstance().get(0)->getScript(), u"<msg text=\"@message/Greeting\" />\r\n");
    EXPECT_FALSE(fs::exists(folder / "Data/NovelScripts.xml"));
    dialog.close(0);
}

TEST_F(NovelDialogTest, AFailedSaveKeepsTheDialogAndItsEdits) {
    // A directory of that name can't be opened for writing, so each save fails until it is
    // removed.
    fs::create_directories(folder / "Data/NovelScripts.xml");  // a folder where the file goes
    open();
    type(dialog.getEditor(), u"kept");
    (void)notifier->takeCalls();
    EXPECT_FALSE(dialog.onOk());
    EXPECT_FALSE(dialog.onApply());
    // One message from onOk and one from onApply; earlier ones were taken just before.
    EXPECT_EQ(notifier->takeCalls().size(), 2u);  // each refusal told once
    EXPECT_TRUE(applyEnabled());
    EXPECT_EQ(dialog.getEditor().getDocumentText().substr(0, 4), u"kept");

    // With the obstacle gone, the same edit is saved without being typed again, so the failed
    // attempts lost nothing.
    fs::remove_all(folder / "Data/NovelScripts.xml");
    EXPECT_TRUE(dialog.onOk());
    EXPECT_FALSE(applyEnabled());
    EXPECT_NE(readList(folder / "Data/NovelScripts.xml").find(u"kept"), std::string::npos);
    dialog.close(0);
}

// A script class with no members; only its name matters, which the keyword table should pick up
// from the registry.
class ProbeClass : public ClassInterface {
public:
    ProbeClass() : ClassInterface("NovelProbe") {}
    std::vector<std::string> getMemberNames(int) const override { return {}; }
    bool isStatic(std::string_view) const override { return false; }
    bool hasMember(std::string_view) const override { return false; }
    bool call(Interpreter&, std::string_view, OperandData&) override { return false; }
    void* construct(Interpreter&) override { return nullptr; }
    void destroy(void*) override {}
};

TEST(NovelEditorTest, KeywordTableAndCommentKey) {
    // Static because the registry is given a bare pointer: the object must outlive this test. It
    // is registered before the editor is created, so its name can enter the keyword table.
    static ProbeClass probe;
    registerScriptClass(&probe);
    QWidget parent;
    parent.resize(400, 200);
    NovelEditor editor;
    ASSERT_TRUE(editor.create(&parent));
    editor.setBounds(0, 0, 400, 200);
    const auto& table = editor.getKeywordStyles();
    // Gives -1 for a key the table lacks; the wider signed type keeps that apart from any 32-bit
    // colour.
    const auto colour = [&](const char16_t* key) -> int64_t {
        const auto found = table.find(std::u16string(key));
        return found == table.end() ? -1 : int64_t(found->second.textColor);
    };
    struct Row {
        const char16_t* key;
        int64_t colour;
    };
    // Rows with -1 check absence: "#include" is a keyword only with its hash sign, and "//" starts
    // no comment in this markup.
    const Row rows[] = {
        {u"<!--", text::rgb(235, 235, 0)},   {u"\"", text::rgb(200, 255, 50)},  {u"CDATA", text::rgb(255, 130, 30)},
        {u"_NUMBER", text::rgb(255, 90, 160)}, {u"menuitem", text::rgb(255, 130, 30)}, {u"stopse", text::rgb(255, 130, 30)},
        {u"title2", text::rgb(144, 215, 255)}, {u"height", text::rgb(144, 215, 255)}, {u"#include", text::rgb(144, 215, 255)},
        {u"include", -1}, {u"//", -1}, {u"NovelProbe", text::rgb(0, 230, 0)},
    };
    for (const Row& row : rows) EXPECT_EQ(colour(row.key), row.colour) << toMultiByte(row.key);
    for (const std::string& name : getGlobalFunctionNames())
        EXPECT_EQ(colour(toWide(name).c_str()), text::rgb(255, 130, 30)) << name;
    EXPECT_EQ(editor.getColor(COLOR_LINE_TEXT), text::rgb(160, 160, 160));

    // Ctrl+/ wraps the line in a markup comment.
    editor.setText(std::u16string_view(u"<label id=\"a\" />"));
    parent.show();
    editor.setFocus();
    // The text is empty, so the key can act only as a shortcut and has no "/" to insert.
    send(editor.getHWND(), Qt::Key_Slash, Qt::ControlModifier, QString());
    EXPECT_EQ(editor.getDocumentText(), u"<!--<label id=\"a\" />-->");
}

}  // namespace
}  // namespace record_test::novel_script_dialog_test
