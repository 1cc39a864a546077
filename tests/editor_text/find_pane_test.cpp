// The find and replace window over an editor: finding on from the selection, replacing,
// the histories in [FindReplace], the start text escaped as a pattern, pattern errors shown,
// the Alt shortcuts and closing.
#include <QTest>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "editor/text/find_and_replace_pane.h"
#include "editor_fixture.h"
#include "platform/ini_file.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

class FindPaneTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The process id in the name keeps test processes that run at the same time off each
        // other's file.
        ini = fs::temp_directory_path() / ("editor_text_find_" + std::to_string(::getpid()) + ".ini");
        fs::remove(ini);
    }
    // The order matters: closing the pane writes the ini file, so the file is removed after that,
    // and the editor the pane points to is destroyed last.
    void TearDown() override {
        close();
        fs::remove(ini);
        EditorTest::TearDown();
    }
    void open() {
        pane = std::make_unique<editor::FindAndReplacePane>(editor.get());
        // Set before the window is shown, so that the pane works with this test's file and not
        // with settings from elsewhere.
        pane->setIniPath(ini.string());
        ASSERT_TRUE(Dialog::showModeless(parent.getHWND(), *pane));
        pane->getHWND()->activateWindow();
        (void)QTest::qWaitForWindowActive(pane->getHWND());
    }
    // Closes through WM_CLOSE, as a user would, since the histories test relies on closing to save
    // the settings and clear the highlight. Does no harm when the pane was never opened or has no
    // window any more.
    void close() {
        if (pane && pane->getHWND()) sendMessage(pane->getHWND(), WM_CLOSE);
        pane.reset();
    }
    void search(const std::u16string& pattern) {
        pane->getFindField().setText(std::u16string_view(pattern));
        pane->find(pattern);
    }
    std::vector<std::string> items(ComboBox& list) {
        std::vector<std::string> result;
        for (int i = 0; i < list.getItemCount(); ++i) result.push_back(list.getItemText(i));
        return result;
    }
    fs::path ini;
    std::unique_ptr<editor::FindAndReplacePane> pane;
};

TEST_F(FindPaneTest, FindsOnFromTheSelection) {
    setText(u"abc ABC abc");
    open();
    search(u"abc");
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{0, 3}));
    EXPECT_EQ(editor->getHighlight().getText(), u"abc");
    // The matches lie at 0, 4 and 8. ABC at 4 is passed over while case counts, so the next one is
    // 8 to 11.
    pane->findNext();
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{8, 11}));
    pane->findNext();  // nothing later: the selection stays
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{8, 11}));
    // With case ignored and the direction turned round, the search from 8 goes back to ABC at 4.
    pane->getMatchCase().setStateAndRepaint(false);
    pane->getBackward().setChecked(true);
    pane->findNext();
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{4, 7}));
}

TEST_F(FindPaneTest, ReplaceSelectsFirstThenReplaces) {
    setText(u"value1 value2");
    open();
    pane->getFindField().setText(std::string("value(\\d)"));
    pane->getReplaceField().setText(std::string("v$1"));
    // The selection is still empty at 0, so the first call only selects value1. The second finds a
    // match selected and replaces it, with $1 standing for the captured digit.
    pane->replace(false);
    EXPECT_EQ(text(), u"value1 value2");
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{0, 6}));
    pane->replace(false);
    EXPECT_EQ(text(), u"v1 value2");
    pane->replace(true);
    EXPECT_EQ(text(), u"v1 v2");
    // One undo takes back only the last replacement: v1 stays.
    EXPECT_TRUE(editor->undo());
    EXPECT_EQ(text(), u"v1 value2");
}

TEST_F(FindPaneTest, SelectedTextStartsAsALiteralPattern) {
    struct Row {
        std::u16string selected;
        std::u16string field;
    } rows[] = {{u"f(", u"f\\("}, {u"a.b", u"a\\.b"}, {u"\\d", u"\\\\d"}};
    // Without escaping, "f(" would be a pattern error and "\d" would look for a digit, which the
    // text does not have.
    for (const Row& row : rows) {
        setText(u"x " + row.selected + u" axb " + row.selected);
        // The text begins with "x ", so the first copy starts at 2; for "f(" the selection is 2 to
        // 4. It must be made before open, because the pane takes its start text from the
        // selection.
        editor->setSelection(2, 2 + static_cast<int>(row.selected.size()));
        open();
        EXPECT_EQ(pane->getFindField().getDocumentText(), row.field);
        // Back to the start, so that the search meets the first copy again instead of going on
        // behind it.
        editor->setSelection(0, 0);
        pane->find(pane->getFindField().getDocumentText());
        EXPECT_EQ(editor->getSelectedText(), row.selected);
        EXPECT_TRUE(pane->getStatus().empty());
        close();
    }
}

TEST_F(FindPaneTest, PatternErrorIsShownAndHighlightsNothing) {
    setText(u"f( f(");
    open();
    // The open group makes the pattern invalid. The selection stays at 0 although the text holds
    // "f(" literally: there is no fallback to a plain search.
    search(u"f(");
    EXPECT_NE(pane->getStatus().find("Pattern error"), std::string::npos);
    EXPECT_TRUE(editor->getHighlight().getText().empty());
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{0, 0}));
    // A valid pattern clears the error left by the previous search.
    search(u"f\\(");
    EXPECT_TRUE(pane->getStatus().empty());
}

TEST_F(FindPaneTest, HistoryRules) {
    open();
    ComboBox& list = pane->getFindHistory();
    // Newest first and ten at most: after t0 to t10 the oldest, t0, has dropped out and t1 is
    // last.
    for (int i = 0; i < 11; ++i) editor::FindAndReplacePane::addToHistory(list, "t" + std::to_string(i), 0);
    EXPECT_EQ(list.getItemCount(), 10);
    EXPECT_EQ(list.getItemText(0), "t10");
    EXPECT_EQ(list.getItemText(9), "t1");
    editor::FindAndReplacePane::addToHistory(list, "T5", 0);
    EXPECT_EQ(list.getItemText(0), "T5");
    EXPECT_EQ(list.getItemCount(), 10);
    // Texts with a tab or a line break are not taken in, so T5 stays on top.
    editor::FindAndReplacePane::addToHistory(list, "a\tb", 0);
    editor::FindAndReplacePane::addToHistory(list, "a\nb", 0);
    EXPECT_EQ(list.getItemText(0), "T5");
}

TEST_F(FindPaneTest, HistoriesLiveInTheIniFile) {
    platform::writeProfileString("FindReplace", "CaseSencitive", "x", ini);
    // Empty entries between commas are skipped. Eleven texts remain, one to three and 4 to 11, and
    // the limit of ten cuts off the last.
    platform::writeProfileString("FindReplace", "FindTexts", ",one,,two,three,4,5,6,7,8,9,10,11", ini);
    open();
    EXPECT_FALSE(pane->getMatchCase().isSelected());  // not a number: 0
    EXPECT_EQ(items(pane->getFindHistory()),
              (std::vector<std::string>{"one", "two", "three", "4", "5", "6", "7", "8", "9", "10"}));
    editor::FindAndReplacePane::addToHistory(pane->getFindHistory(), "a,b", 0);
    pane->getFindHistory().removeAllItems();
    editor::FindAndReplacePane::addToHistory(pane->getFindHistory(), "c", 0);
    // A comma separates the entries in the file, so a text that contains one does not survive:
    // after reopening, only c is in the list.
    editor::FindAndReplacePane::addToHistory(pane->getFindHistory(), "a,b", 0);
    editor::FindAndReplacePane::addToHistory(pane->getReplaceHistory(), "日本語", 0);
    setText(u"c");
    search(u"c");
    // Closing saves the settings and also takes the highlight off the editor. The unreadable "x"
    // is written back as the 0 it was read as.
    close();
    EXPECT_TRUE(editor->getHighlight().getText().empty());
    EXPECT_EQ(platform::getProfileString("FindReplace", "CaseSencitive", "", ini), "0");
    open();
    EXPECT_EQ(items(pane->getFindHistory()), (std::vector<std::string>{"c"}));
    EXPECT_EQ(items(pane->getReplaceHistory()), (std::vector<std::string>{"日本語"}));
}

TEST_F(FindPaneTest, AltShortcutsAndFieldKeys) {
    setText(u"one two one");
    open();
    QWidget* window = pane->getHWND();
    const bool before = pane->getMatchCase().isSelected();
    QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
    EXPECT_NE(pane->getMatchCase().isSelected(), before);
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    // Asks for the focus within the pane's window, which does not depend on that window being the
    // active one.
    EXPECT_EQ(window->focusWidget(), pane->getReplaceField().getHWND());
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), pane->getFindField().getHWND());
    pane->getFindField().setText(std::string("one"));
    // Return in the find field both searches and puts the text on top of the history.
    QTest::keyClick(pane->getFindField().getHWND(), Qt::Key_Return);
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{0, 3}));
    EXPECT_EQ(pane->getFindHistory().getItemText(0), "one");
    pane->getFindField().setText(std::string("two"));
    QTest::keyClick(pane->getFindField().getHWND(), Qt::Key_Return);
    // After the two searches the history is two, one. Down in the field steps from the current
    // text to the older entry, one.
    QTest::keyClick(pane->getFindField().getHWND(), Qt::Key_Down);
    EXPECT_EQ(pane->getFindField().getDocumentText(), u"one");
}

}  // namespace
}  // namespace editor_test
