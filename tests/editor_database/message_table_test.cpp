// The message table window over a small project: its layout, "Insert script" into the right
// editor, the code line, the paste filter, the dirty flag behind Apply, listeners after a save
// only, a failed save keeping the window and its edits; and the message editor's ruler and
// colours.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/database/message_table_dialog.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/game_data_io.h"
#include "media/graphics.h"
#include "platform/recording_notifier.h"

namespace message_table_test {
namespace {

namespace fs = std::filesystem;
using editor::MessageEditor;
using editor::MessageTableDialog;

// Opens the message table window over a project of three messages and works it through calls,
// mouse clicks and typed keys, then checks the editors, the saved file, the listeners and the
// frame's list of unsaved editors. The window is a singleton, so the fixture opens it for each
// test after the data folder is set and closes it before the folder is deleted. Each message has
// two texts, one for each editor. The last two tests need no message table: they check the message
// editor's ruler and keyword colours on their own.
QRect boundsOf(toolkit::WinApiWindow& window) {
    QWidget* w = window.getHWND();
    return QRect(w->x(), w->y(), w->width(), w->height());
}

class MessageTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID in the name keeps test processes that run side by side out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("message-table-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        fs::create_directories(folder / "Audio/BGM");
        std::ofstream(folder / "Audio/BGM/town.ogg") << "x";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the window reads it. Message 1 has an empty second text and message 2
        // has none at all.
        std::ofstream(folder / "Data/MessageTable.xml")
            << "<MessageTable><message id=\"0\" name=\"Greeting\"><![CDATA[Hello\\!]]><![CDATA[Hi]]></message>"
               "<message id=\"1\" name=\"say &quot;hi&quot;\"><![CDATA[Quote]]><![CDATA[]]></message>"
               "<message id=\"2\" name=\"Empty\" /></MessageTable>";
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        editor::openMessageTableDialog(nullptr);
        ASSERT_NE(dialog().getHWND(), nullptr);
    }
    void TearDown() override {
        dialog().close(0);
        GameDataIO::getInstance().resetDataFolder();
        fs::remove_all(folder);
    }
    static MessageTableDialog& dialog() { return MessageTableDialog::getInstance(); }
    static void selectRow(int row) {
        toolkit::Table& table = dialog().getItemTable();
        table.clearSelection();
        table.selectRow(row);
    }
    static std::u16string text(int editor) { return dialog().getEditor(editor).getMessageText(); }
    // Sets the choice box and the tag pane one after the other, so that both agree on the tag
    // before insertScript() runs.
    static void chooseTag(const char* tag) {
        toolkit::ComboBox& choice = dialog().getTagChoice();
        choice.setSelectedIndex(choice.findStringExact(tag));
        dialog().getTagPane().setTagName(tag);
    }
    static bool applyEnabled() { return dialog().getApplyButton().isEnabled(); }

    fs::path folder;
    platform::ScopedRecordingNotifier notifier;
};

TEST_F(MessageTable, LayoutFollowsTheLanguageChoice) {
    MessageTableDialog& d = dialog();
    // Both editors are 270 high, so the second starts at 20 + 270 = 290. Only the lower one
    // carries the ruler.
    EXPECT_EQ(boundsOf(d.getEditor(0)), QRect(300, 20, 500, 270));  // stacked
    EXPECT_EQ(boundsOf(d.getEditor(1)), QRect(300, 290, 500, 270));
    EXPECT_FALSE(d.getEditor(0).isRulerVisible());
    EXPECT_TRUE(d.getEditor(1).isRulerVisible());
    EXPECT_EQ(boundsOf(d.getTagPane()), QRect(134, 150, 160, 406));
    d.chooseLanguage(1);
    // A single editor takes the whole height, 2 * 270 = 540, and shows the ruler itself.
    EXPECT_EQ(boundsOf(d.getEditor(0)), QRect(300, 20, 500, 540));
    EXPECT_TRUE(d.getEditor(0).isRulerVisible());
    EXPECT_FALSE(d.getEditor(1).getHWND()->isVisible());
    // Shown again after being hidden: the ruler is laid out at once.
    d.chooseLanguage(0);
    EXPECT_EQ(boundsOf(d.getEditor(1).getRuler()), QRect(0, 0, 500, 15));
    // The ruler takes 15 of the 270 rows, which leaves 255 for the text.
    EXPECT_EQ(boundsOf(d.getEditor(1).getTextEditor()), QRect(0, 15, 500, 255));
}

TEST_F(MessageTable, InsertScriptGoesToTheVisibleTarget) {
    MessageTableDialog& d = dialog();
    EXPECT_EQ(text(0), u"Hello\\!");
    // Marks "Hello", so the tag must wrap these five characters and leave the \! behind them
    // outside.
    d.getEditor(0).getTextEditor().select(0, 5);
    chooseTag("font");
    // Colours keep red in the low byte, so 0x0000FF is written as #ff0000 in the tag.
    d.getTagPane().getColorPicker().setColor(0x0000FF);
    d.insertScript();
    EXPECT_EQ(text(0), u"<font color=\"#ff0000\">Hello</font>\\!");

    // A click into editor 1 makes it the target before any key.
    d.getEditor(1).getTextEditor().setFocus();
    QApplication::processEvents();
    // The caret decides the place: with no selection, waitkey puts its \! in front of "Hi" and has
    // no closing part.
    d.getEditor(1).getTextEditor().setCaretPosition(0);
    EXPECT_EQ(d.getActiveEditor(), 1);
    chooseTag("waitkey");
    d.insertScript();
    EXPECT_EQ(text(1), u"\\!Hi");

    // Editor 0 active but hidden: the tag goes into the one that is shown.
    selectRow(1);
    d.getEditor(0).getTextEditor().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.getActiveEditor(), 0);
    // Choice 2 shows only editor 1 while editor 0 stays the active one, so insertScript() has to
    // look at visibility too.
    d.chooseLanguage(2);
    d.insertScript();
    EXPECT_EQ(text(0), u"Quote");
    // The chosen tag is still waitkey, and the second text of message 1 was empty, so nothing but
    // the tag stands here.
    EXPECT_EQ(text(1), u"\\!");
}

TEST_F(MessageTable, CodeLineAndPasteFilter) {
    MessageTableDialog& d = dialog();
    selectRow(1);
    // The line is script code, so the quotes inside the name must come out escaped.
    EXPECT_EQ(d.getCodeLine().getDocumentText(), u"MessageTable.get(\"say \\\"hi\\\"\")");
    QTest::mouseClick(d.getCopyButton().getHWND(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), d.getCodeLine().getDocumentText());
    std::u16string pasted = u"\\ n\\  n\\\\ n";
    d.onPaste(&d.getEditor(0).getTextEditor(), pasted);
    EXPECT_EQ(pasted, u"\\n\\ n\\\\ n");
}

// Notes its ID at each call, so the vector shows who was told and in which order. It can also take
// another listener off the dialog from inside the call.
class Listener : public MessageTableDialog::MessageTableChangedListener {
public:
    Listener(std::vector<int>& calls, int id) : calls(calls), id(id) {}
    void messageTableChanged(MessageTableDialog& dialog) override {
        calls.push_back(id);
        if (removes) dialog.removeMessageTableChangedListener(removes);
    }
    std::vector<int>& calls;
    int id;
    // Null means that this listener removes nobody.
    Listener* removes = nullptr;
};

TEST_F(MessageTable, DirtyFlagApplyAndListeners) {
    MessageTableDialog& d = dialog();
    std::vector<int> calls;
    Listener first(calls, 1), second(calls, 2), third(calls, 3);
    // The second listener removes the third while the dialog is still telling them, so the dialog
    // must cope with its list shrinking during the round.
    second.removes = &third;
    d.addMessageTableChangedListener(&first);
    d.addMessageTableChangedListener(&second);
    d.addMessageTableChangedListener(&third);
    EXPECT_FALSE(applyEnabled());
    selectRow(1);  // filling the fields is no edit
    EXPECT_FALSE(applyEnabled());
    EXPECT_FALSE(d.isDirty());
    // Real key events are used, because filling a field from the program must not count as an
    // edit.
    QTest::keyClicks(d.getNameField().getHWND(), "X");
    QApplication::processEvents();
    EXPECT_TRUE(applyEnabled());
    EXPECT_TRUE(d.onApply());
    EXPECT_FALSE(d.isDirty());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));  // the third was removed during the call
    std::ifstream in(folder / "Data/MessageTable.xml", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The length is given because a plain C string would end at the zero byte; X followed by zero
    // is the letter in little-endian UTF-16.
    EXPECT_NE(bytes.find(std::string("X\0", 2)), std::string::npos);  // UTF-16: the typed name

    // A save that fails keeps the window, its edits and Apply; nobody is told.
    calls.clear();
    fs::remove(folder / "Data/MessageTable.xml");
    // A folder under the file's name makes the save fail. The file has to be removed first, since
    // no folder can be created where a file stands.
    fs::create_directories(folder / "Data/MessageTable.xml");
    d.getEditor(0).getTextEditor().setFocus();
    // The apply above cleared the dirty flag, so a new edit is needed before OK is tried.
    QTest::keyClicks(d.getEditor(0).getTextEditor().getHWND(), "y");
    EXPECT_TRUE(d.isDirty());
    EXPECT_FALSE(d.onOk());
    EXPECT_TRUE(d.isDirty());
    EXPECT_TRUE(calls.empty());
    const auto messages = notifier->takeCalls();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("MessageTable.xml"), std::string::npos);
    // The listeners live on this test's stack and the dialog outlives them, so they must be taken
    // off before the test ends. The third is already gone.
    d.removeMessageTableChangedListener(&first);
    d.removeMessageTableChangedListener(&second);
}

TEST_F(MessageTable, UnsavedEditsAreReportedAndSavedThroughTheFrame) {
    editor::EditorExtensions& extensions = editor::editorExtensions();
    // Opening the window alone must not report it as edited.
    EXPECT_TRUE(extensions.editorsWithUnsavedEdits().empty());
    dialog().getEditor(1).getTextEditor().setFocus();
    QTest::keyClicks(dialog().getEditor(1).getTextEditor().getHWND(), "B");
    const auto editors = extensions.editorsWithUnsavedEdits();
    ASSERT_EQ(editors.size(), 1u);
    std::string error;
    // Saves through the interface the frame uses, not through the dialog's own OK or Apply.
    EXPECT_TRUE(editors[0]->saveEdits(&error));
    EXPECT_TRUE(extensions.editorsWithUnsavedEdits().empty());
    EXPECT_TRUE(dialog().getHWND() != nullptr);  // saved without closing
    // The leading colons are needed: inside this namespace the plain name means the fixture, not
    // the database list. The key went in at the start of "Hi".
    EXPECT_EQ(::MessageTable::getInstance().get(0)->getMessage(1), u"BHi");
    dialog().close(0);
    EXPECT_TRUE(extensions.editorsWithUnsavedEdits().empty());
}

TEST_F(MessageTable, OpeningAgainKeepsTheWindow) {
    MessageTableDialog& d = dialog();
    selectRow(2);
    d.setInitialIndex(1);
    editor::openMessageTableDialog(nullptr);
    // The window was already open, so the initial index is ignored and the user's row 2 stays
    // selected.
    EXPECT_EQ(d.getSelectedIndex(), 2);
    d.close(0);
    editor::openMessageTableDialog(nullptr);  // built again: the initial index counts now
    EXPECT_EQ(d.getSelectedIndex(), 1);
}

// Paints the ruler straight into a bitmap, without a window. Two widths show that the ticks keep
// their places whatever the width.
TEST(MessageEditor, RulerPixels) {
    MessageEditor::RulerPane ruler;
    for (int width : {500, 200}) {
        Graphics g(width, 15);
        ruler.paint(g);
        Bitmap& bitmap = g.getImage().getBitmap();
        const auto color = [&](int x, int y) {
            // A pixel takes four bytes in the order blue, green, red. The lambda puts red into the
            // low byte, the order of the colour values used elsewhere.
            const uint8_t* p = bitmap.getBits() + y * bitmap.getStride() + x * 4;
            return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[0]) << 16);
        };
        EXPECT_EQ(color(40, 10), 0x3C3C3Cu);
        // Columns are 16 pixels apart and start at x = 2, so column 1 is at 2 + 16 = 18. Its tick
        // covers y = 3 but has ended by y = 10.
        EXPECT_EQ(color(18, 3), 0xC8C8C8u);  // column 1's tick
        EXPECT_EQ(color(18, 10), 0x3C3C3Cu);
        EXPECT_EQ(color(2, 12), 0xC8C8C8u);  // full lines at columns 0 and 5
        // Column 5 is at 2 + 5 * 16 = 82.
        EXPECT_EQ(color(82, 12), 0xC8C8C8u);
        // Half ticks stand 8 pixels after a column: 2 + 8 = 10 and 18 + 8 = 26.
        EXPECT_EQ(color(10, 3), 0xC8C8C8u);  // half ticks
        EXPECT_EQ(color(26, 3), 0xC8C8C8u);
    }
}

TEST(MessageEditor, KeywordTable) {
    QWidget parent;
    MessageEditor pane;
    ASSERT_TRUE(pane.create(&parent));
    const auto& table = pane.getTextEditor().getKeywordStyles();
    EXPECT_EQ(table.at(u"\"").textColor, MessageEditor::kQuoteColor);
    EXPECT_EQ(table.at(u"_NUMBER").textColor, MessageEditor::kNumberColor);
    for (const char16_t* key : {u"\\n", u"\\f", u"\\!", u"\\.", u"\\^", u"font", u"playbgm", u"playbgs", u"playse"}) {
        // at() throws for a key that is not in the table, so a missing keyword fails the test as a
        // wrong colour does.
        EXPECT_EQ(table.at(key).textColor, MessageEditor::kMarkupColor);
    }
    // The font tag's attribute name is not a keyword of its own; count() asks for it without
    // throwing.
    EXPECT_EQ(table.count(u"color"), 0u);
    EXPECT_EQ(table.count(u"script"), 0u);
}

}  // namespace
}  // namespace message_table_test
