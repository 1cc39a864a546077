// The outline: rows of the function pattern, the range a row selects, patterns that match empty
// or do not compile, and the pane's buttons over the IDE's current script.
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/text/outline_rows.h"
#include "ide_fixture.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace {

using editor_test::IdeTest;

const std::u16string kOutline =
    u"// outline fixture\nvar total = 0;\nfunction a(x)\n{\n\ttotal = total + x;\n}\n\n// utility\nvar unused = "
    u"1;\nfunction b()\n{\n\ttrace(\"b\");\n}\n";

TEST(OutlineRows, FunctionsAndTheirRanges) {
    const editor::OutlineListing listing = editor::listOutline(kOutline, editor::kOutlinePattern, false);
    ASSERT_EQ(listing.rows.size(), 2u);
    EXPECT_EQ(listing.rows[0].line, 3);
    EXPECT_EQ(listing.rows[0].outline, u"a(x)");
    EXPECT_EQ(listing.rows[1].line, 10);
    EXPECT_EQ(listing.rows[1].outline, u"b()");
    struct Row {
        int row;
        bool range;
        int start, end;
    };
    for (const Row& r : {Row{0, false, 34, 47}, Row{0, true, 34, 100}, Row{1, true, 100, 130}, Row{1, false, 100, 112},
                         Row{2, false, -1, -1}, Row{-1, true, -1, -1}}) {
        const editor::OutlineRange range = editor::outlineSelection(listing.rows, r.row, r.range, 130);
        EXPECT_EQ(range.start, r.start) << r.row;
        EXPECT_EQ(range.end, r.end) << r.row;
    }
    // Groups that took no part are skipped; an empty match ends the listing; a bad pattern
    // lists nothing and says why.
    EXPECT_EQ(editor::listOutline(u"ab ac", u"a(b)|a(c)", false).rows.size(), 2u);
    EXPECT_EQ(editor::listOutline(u"ab ac", u"a(b)|a(c)", false).rows[1].outline, u"c");
    EXPECT_TRUE(editor::listOutline(u"xx", u"y*", false).rows.empty());
    EXPECT_EQ(editor::listOutline(u"FUNCTION f()", editor::kOutlinePattern, true).rows.size(), 1u);
    const editor::OutlineListing bad = editor::listOutline(u"x", u"(", false);
    EXPECT_TRUE(bad.rows.empty());
    EXPECT_FALSE(bad.error.empty());
}

// A script saved with CR LF or with CR alone numbers its functions' lines as one with LF does.
TEST(OutlineRows, EveryLineEndCounts) {
    for (const std::u16string end : {u"\r\n", u"\r"}) {
        std::u16string text;
        for (char16_t c : kOutline) text += c == u'\n' ? end : std::u16string(1, c);
        const editor::OutlineListing listing = editor::listOutline(text, editor::kOutlinePattern, false);
        ASSERT_EQ(listing.rows.size(), 2u) << end.size();
        EXPECT_EQ(listing.rows[0].line, 3);
        EXPECT_EQ(listing.rows[0].outline, u"a(x)");
        EXPECT_EQ(listing.rows[1].line, 10);
        EXPECT_EQ(listing.rows[1].outline, u"b()");
    }
}

TEST_F(IdeTest, OutlineFollowsTheScriptAndItsButtonsAct) {
    ide->setScriptText(kOutline);
    editor::OutlinePane& outline = ide->getOutline();
    ASSERT_EQ(outline.getRows().size(), 2u);
    editor::ScriptEditor& script = *ide->getCurrentEditor();

    outline.selectRow(0);
    EXPECT_EQ(selection(script), std::make_pair(34, 47));
    outline.getRangeSelectionCheck().setStateAndRepaint(true);
    outline.selectRow(1);
    EXPECT_EQ(selection(script), std::make_pair(100, 130));

    // A click that selects no row leaves the editor's selection and scroll alone.
    script.select(5, 6);
    const int top = script.getFirstVisibleRow();
    toolkit::NotifyHeader click{outline.getTable().getHWND(), 0, toolkit::NM_CLICK};
    toolkit::sendMessage(outline.getHWND(), toolkit::WM_NOTIFY, 0, reinterpret_cast<toolkit::LPARAM>(&click));
    EXPECT_EQ(selection(script), std::make_pair(5, 6));
    EXPECT_EQ(script.getFirstVisibleRow(), top);

    auto press = [&](toolkit::Button& button) {
        toolkit::sendMessage(outline.getHWND(), toolkit::WM_COMMAND, 0, reinterpret_cast<toolkit::LPARAM>(button.getHWND()));
    };
    // Find lists the matches of another pattern and keeps it in the history.
    outline.setFindText("total");
    press(outline.getFindButton());
    EXPECT_EQ(outline.getRows().size(), 3u);
    EXPECT_EQ(outline.getFindHistory().getItemCount(), 1);
    // Replace All changes every match and refreshes.
    outline.getReplaceField().setText(std::u16string_view(u"sum"));
    press(outline.getReplaceAllButton());
    EXPECT_EQ(toMultiByte(script.getDocumentText()).find("total"), std::string::npos);
    EXPECT_TRUE(outline.getRows().empty());
    // Clear History removes the search text from the history and empties the field.
    press(outline.getClearHistoryButton());
    EXPECT_EQ(outline.getFindHistory().getItemCount(), 0);
    EXPECT_TRUE(outline.getFindField().getDocumentText().empty());
    // A pattern that does not compile lists nothing and tells the status bar.
    outline.setFindText("(");
    press(outline.getFindButton());
    EXPECT_TRUE(outline.getRows().empty());
    EXPECT_FALSE(ide->getStatusText().empty());
}

}  // namespace
