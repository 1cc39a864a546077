// The editor's frame: creation and the first EN_CHANGE, styles and justification, widths,
// the gutter, the status text, tab size, character formats, colours and the order of the
// notifications an owner hears.
#include <memory>
#include <utility>

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "support/recording_notifier.h"

namespace editor_test {
namespace {

using test_support::RecordingNotifier;

// Records what an owner hears, in order.
struct OrderListener : editor::TextEditorListener {
    // Keeps a reference to the log, so the vector must outlive the listener.
    explicit OrderListener(std::vector<std::string>& log) : log(log) {}
    void onTextChanged() override { log.push_back("textChanged"); }
    void onModifiedChanged() override { log.push_back("modifiedChanged"); }
    void onSelectionChanged() override { log.push_back("selectionChanged"); }
    std::vector<std::string>& log;
};

// Does without the fixture, whose SetUp would already have created the window: the state before
// create is part of what is checked.
TEST(EditorFrame, CreationEndsNotModifiedWithOneChange) {
    ParentWindow parent;
    ASSERT_TRUE(parent.createWindow());
    editor::TextEditor editor{std::string()};
    EXPECT_TRUE(editor.isModified());  // not yet known until the window exists
    // 2 is a third state besides modified and not modified, and isModified counts it as modified.
    EXPECT_EQ(editor.getModifiedState(), 2);
    ASSERT_TRUE(editor.create(parent.getHWND()));
    EXPECT_FALSE(editor.isModified());
    // Compares the whole list, so a second EN_CHANGE or any other code during creation would fail
    // here.
    EXPECT_EQ(parent.notifications, std::vector<int>{EN_CHANGE});
    EXPECT_TRUE(editor.isMultiLine());
    EXPECT_TRUE(editor.isWordWrap());
    EXPECT_TRUE(editor.isJustify());
    EXPECT_EQ(editor.getLogFont(), LogFont{});
    editor.destroy();
    parent.destroy();
}

TEST_F(EditorTest, SingleLineTurnsJustifyOffForGood) {
    editor->setSingleLineMode();
    EXPECT_FALSE(editor->isWordWrap());
    EXPECT_FALSE(editor->isJustify());
    EXPECT_FALSE(editor->isMultiLine());
    // Making the editor multi-line again brings word wrap back, but not justification, which
    // single-line mode has switched off.
    editor->setStyle(editor->getStyleBits() | ES_MULTILINE);
    EXPECT_TRUE(editor->isWordWrap());
    EXPECT_FALSE(editor->isJustify());
    // An editor that can scroll sideways does not wrap its lines.
    editor->setStyle(editor->getStyleBits() | WS_HSCROLL);
    EXPECT_FALSE(editor->isWordWrap());
}

TEST_F(EditorTest, WidthsOfSpecialUnits) {
    // U+3000, the ideographic space, serves as the measure of a full-width character below.
    const int wide = editor->getCharWidth(0x3000);
    EXPECT_GT(wide, 0);
    EXPECT_EQ(editor->getCharWidth(u'\r'), 0);
    EXPECT_EQ(editor->getCharWidth(u'\n'), 0);
    EXPECT_EQ(editor->getCharWidth(u'\t'), editor->getTabWidthPixels());
    // A high surrogate on its own and the variation selector U+FE00 both count as one full-width
    // character.
    EXPECT_EQ(editor->getCharWidth(0xD842), wide);
    EXPECT_EQ(editor->getCharWidth(0xFE00), wide);
    editor->setShowFullWidthSpaceMark(true);
    // While the mark is shown, the space takes the width of U+25A0, the black square, so the two
    // settings can give different widths for the same text.
    EXPECT_EQ(editor->getCharWidth(0x3000), editor->getCharWidth(0x25A0));
    EXPECT_TRUE(editor->getWidthCache().hasTable());
    EXPECT_EQ(editor->getWidthCache().getEntry(u'A'), editor->getWidthCache().measure(u'A'));
    // The two units are the surrogate pair of one character, U+20BB7, and are measured together.
    EXPECT_GT(editor->getPairWidth(0xD842, 0xDFB7), 0);
    // The 12 pixels of the font's line height and 4 more.
    EXPECT_EQ(editor->getRowHeight(), 12 + 4);

    // A run's width (what the layout asks for a whole line) is its units' widths summed, with
    // and without the full-width space mark.
    const std::u16string run = {u'a', u'\t', u'b', u'\r', u'\n', 0x3000, 0x30C0, 0xD842, 0xDFB7,
                                0xFE00, 0xDC00, u'x', u' ', 0xD842};
    // The sum leaves out the CR and LF, which have no width. The surrogate pair counts once as a
    // pair, while U+DC00 and the U+D842 at the very end have no partner and count singly.
    for (bool mark : {true, false}) {
        editor->setShowFullWidthSpaceMark(mark);
        const int summed = editor->getCharWidth(u'a') + editor->getCharWidth(u'\t') + editor->getCharWidth(u'b') +
                           editor->getCharWidth(0x3000) + editor->getCharWidth(0x30C0) +
                           editor->getPairWidth(0xD842, 0xDFB7) + editor->getCharWidth(0xFE00) +
                           editor->getCharWidth(0xDC00) + editor->getCharWidth(u'x') + editor->getCharWidth(u' ') +
                           editor->getCharWidth(0xD842);
        EXPECT_EQ(editor->getRunWidth(run), summed) << mark;
    }
    // The same from every start in a longer run, where plain units come eight at a time: the
    // special units fall at each place of such a block, a pair across two of them, and units
    // the table holds no width for yet (measured only by the first run asked) in a plain block.
    const std::u16string longer = u"\u4E01\u4E02plain text" + run + u"0123456789" + run + u"\u4E03abcdefgh";
    // Starting at each unit also cuts pairs in two: a part can begin with the low half U+DFB7,
    // which then counts singly.
    for (size_t start = 0; start < longer.size(); ++start) {
        const std::u16string_view part = std::u16string_view(longer).substr(start);
        // Asked before the units are summed one by one, since the sum could measure the new units
        // first and the run would then not meet one without a width.
        const int width = editor->getRunWidth(part);
        int summed = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            // A high surrogate is paired with whatever unit follows, low surrogate or not. The
            // U+D842 that ends run stands before "0" in the longer text, so those two are measured
            // as a pair; only at the end of the text does it count singly.
            const bool pair = part[i] >= 0xD800 && part[i] <= 0xDBFF && i + 1 < part.size();
            summed += pair ? editor->getPairWidth(part[i], part[i + 1]) : editor->getCharWidth(part[i]);
            // Adds 1 for a pair, which skips its second unit.
            i += pair;
        }
        EXPECT_EQ(width, summed) << start;
    }
}

TEST_F(EditorTest, SingleLineEditorKeepsNoWidthTable) {
    ParentWindow other;
    ASSERT_TRUE(other.createWindow());
    editor::TextEditor field{std::string()};
    // Style 0 lacks ES_MULTILINE, which makes this a single-line editor. It is never given a
    // window, yet it can still measure a character.
    field.setStyle(0);
    EXPECT_GT(field.getCharWidth(u'x'), -1);
    EXPECT_FALSE(field.getWidthCache().hasTable());
}

TEST_F(EditorTest, GutterDigitsFollowTheLineCount) {
    const int nine = editor->getCharWidth(u'9');
    std::u16string lines;
    // 998 line breaks give 999 lines, the last one empty: the highest count that fits in three
    // digits.
    for (int i = 1; i < 999; ++i) lines += u"x\n";
    setText(lines);
    EXPECT_EQ(editor->getDocument().getLineCount(), 999);
    EXPECT_EQ(editor->getLineNumberWidth(), 3 * nine + 8);
    // One more line break makes 1000 lines, so the width grows to four digits at once, without a
    // separate relayout call.
    editor->replaceAt(0, 0, u"\n", true);
    EXPECT_EQ(editor->getLineNumberWidth(), 4 * nine + 8);
    editor->setShowLineNumbers(true);
    // The gutter is the number column plus 8 pixels. The first bookmark, set below, adds 12 more.
    EXPECT_EQ(editor->getGutterWidth(), 4 * nine + 8 + 8);
    editor->toggleBookmarkAt(0, true);
    EXPECT_EQ(editor->getGutterWidth(), 4 * nine + 8 + 12 + 8);
}

TEST_F(EditorTest, StatusText) {
    setText(u"one\r\ntwo\r\nthree");
    // 0x6f is the "o" at the caret. Row and column count from 1, the index from 0.
    EXPECT_EQ(editor->getStatusText(), "Unicode. 0x6f. Row 1. Col 1. Idx 0. CRLF");
    // Two lines of 3 letters and CRLF take 10 units, so 15 is the end of "three": column 15 - 10 +
    // 1 = 6. No character follows the caret there, which shows as 0000.
    editor->setSelection(15, 15);
    EXPECT_EQ(editor->getStatusText(), "Unicode. 0000. Row 3. Col 6. Idx 15. CRLF");
    editor->setReadOnly(true);
    EXPECT_EQ(editor->getStatusText(), "Unicode. 0000. Row 3. Col 6. Idx 15. CRLF. ReadOnly");
}

TEST_F(EditorTest, TabSizeKeepsTheColumnWidth) {
    // The width of one column, taken at the old tab size. The new size must multiply it and not
    // stretch the old tab, and the width given for a tab character must follow.
    const int perColumn = editor->getTabWidthPixels() / editor->getTabSize();
    editor->setTabSize(8);
    EXPECT_EQ(editor->getTabWidthPixels(), 8 * perColumn);
    EXPECT_EQ(editor->getCharWidth(u'\t'), 8 * perColumn);
}

TEST_F(EditorTest, CharFormatRows) {
    struct Row {
        uint32_t mask;
        uint32_t effects;
        int twips;
        int height;
        int weight;
        bool italic;
    } rows[] = {
        {editor::CharFormat::CFM_BOLD, editor::CharFormat::CFE_BOLD, 0, 12, 700, false},
        {editor::CharFormat::CFM_BOLD, 0, 0, 12, 400, false},  // bold off gives a regular weight
        {editor::CharFormat::CFM_SIZE, 0, 100, 8, 400, false},
        {editor::CharFormat::CFM_SIZE | editor::CharFormat::CFM_ITALIC, editor::CharFormat::CFE_ITALIC, 400, 20,
         400, true},
    };
    // The rows build on each other in one editor. What the mask leaves out keeps its value, so the
    // height stays 12 until CFM_SIZE is set. Twips are twentieths of a point: 400 give a height of
    // 20, while 100 would give 5 and come out as 8, the smallest height.
    for (const Row& row : rows) {
        editor::CharFormat format;
        format.mask = row.mask;
        format.effects = row.effects;
        format.heightTwips = row.twips;
        EXPECT_EQ(editor->setCharFormat(format), 1);
        EXPECT_EQ(editor->getLogFont().height, row.height);
        EXPECT_EQ(editor->getLogFont().weight, row.weight);
        EXPECT_EQ(editor->getLogFont().italic, row.italic);
        EXPECT_EQ(editor->getFontLineHeight(), row.height);
    }
}

TEST_F(EditorTest, ColourRowsWithoutMessageBoxes) {
    auto notifier = std::make_shared<RecordingNotifier>();
    // The notifier is shared by the whole process, so the previous one is kept and put back at the
    // end. A message box would show up in the recorded messages.
    const auto previous = platform::setNotifier(notifier);
    const COLORREF background = editor->getColor(editor::COLOR_BACKGROUND);
    const COLORREF textColor = editor->getColor(editor::COLOR_TEXT);
    struct Row {
        int index;
        COLORREF expected;
    } rows[] = {{8, 0x123456}, {10, 0x654321}, {9, editor->getColor(9)}, {11, 11}};
    for (const Row& row : rows) {
        // For index 10 the sum is 0x123456 + 0x530ECB = 0x654321; the others get 0x123456.
        editor->setColor(row.index, 0x123456 + (row.index == 10 ? 0x530ECB : 0));
        EXPECT_EQ(editor->getColor(row.index), row.expected) << row.index;
    }
    const COLORREF mean = editor->getColor(9);
    // Index 9 is worked out from the background and text colours; the lowest byte, red in a
    // COLORREF, must be their mean, rounded down.
    EXPECT_EQ(mean & 0xFF, ((background & 0xFF) + (textColor & 0xFF)) / 2);
    EXPECT_TRUE(notifier->messages.empty());
    platform::setNotifier(previous);
}

TEST_F(EditorTest, NotificationOrderOfAKeyAnUndoAndAnOpen) {
    std::vector<std::string> log;
    OrderListener listener(log);
    editor->setListener(&listener);
    parent.notifications.clear();
    type(u"a");
    // For a typed key the listener hears of the text last, and the parent gets EN_CHANGE before
    // EN_UPDATE.
    EXPECT_EQ(log, (std::vector<std::string>{"modifiedChanged", "selectionChanged", "textChanged"}));
    EXPECT_EQ(parent.notifications, (std::vector<int>{EN_CHANGE, EN_UPDATE}));
    log.clear();
    parent.notifications.clear();
    EXPECT_TRUE(editor->undo());
    // An undo reports the selection both before and after the text, and the modified state last.
    // The parent gets its two codes in the opposite order to a key press.
    EXPECT_EQ(log, (std::vector<std::string>{"selectionChanged", "textChanged", "selectionChanged",
                                             "modifiedChanged"}));
    EXPECT_EQ(parent.notifications, (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    // The listener is a local variable and the editor lives on until TearDown, so it must be
    // detached here.
    editor->setListener(nullptr);
}

// Replacing the whole text shows the wait cursor while a long text is taken in, and puts the
// previous cursor back; the owner hears of the change while the cursor is shown.
TEST_F(EditorTest, LongTextsAreTakenInUnderTheWaitCursor) {
    struct CursorListener : editor::TextEditorListener {
        void onTextChanged() override {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // Without an override cursor Qt returns null, which is logged as the arrow.
            shapes.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
        }
        std::vector<Qt::CursorShape> shapes;
    };
    // The two lengths lie on either side of the limit: 10001 units bring up the wait cursor, 10000
    // do not.
    for (const auto& [length, expected] : {std::pair{size_t{10001}, Qt::WaitCursor}, std::pair{size_t{10000}, Qt::ArrowCursor}}) {
        CursorListener listener;
        editor->setListener(&listener);
        editor->setText(std::u16string(length, u'a'));
        editor->setListener(nullptr);
        ASSERT_FALSE(listener.shapes.empty()) << length;
        EXPECT_EQ(listener.shapes.front(), expected) << length;
        // Null means that no override is left, so the wait cursor was taken off as often as it was
        // set.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << length;
    }
}

}  // namespace
}  // namespace editor_test
