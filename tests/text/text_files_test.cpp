/*
 * Checks the way between files and the text model: which characters an encoding can hold, how
 * opening detects the encoding, and when saving is refused. Scratch files are read back byte by
 * byte, since a refused save must leave the file on disk untouched as well as report its error.
 * The last tests cover the read-only state taken from file permissions and the order in which a
 * listener hears of an open and a save.
 */
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "platform/scratch_folder.h"
#include "text/text_test_support.h"
#include "text/recording_listener.h"
#include "text/text_encoding.h"
#include "text/text_model.h"

using namespace text;
using ::testing::ElementsAre;

TEST(TextEncoding, StrictCheckNamesTheFirstCharacterNotHeld) {
    struct Case {
        std::u16string text;
        int encoding;
        int first;  // -1: held
    };
    const Case cases[] = {
        {u"\u00A5100", 5, 0},
        {u"a\U00020BB7\u91CE\u5BB6", 5, 1},
        {u"\uD55C\uAE00", 5, 0},
        {u"a?b?", 5, -1},           // real question marks are fine
        {u"a?b?", 0, -1},
        {u"\u2460", 7, -1},         // circled one is held by EUC-JP
        {u"\u2460", 9, 0},          // but not by ISO-2022-JP
        {u"x\uFF71", 9, 1},         // nor half-width katakana
        {u"\U00020BB7", 3, -1},
        {u"a\xD800", 4, 1},         // a lone surrogate
        {u"\xD800", 1, -1},
        {u"", 8, -1},
        {u"\u4E2D\u6587", 6, -1},
        {u"\u3042", 6, 0},
    };
    for (const Case& c : cases) {
        // 99 is neither an offset in these texts nor -1, so the check also proves that success
        // writes -1.
        int first = 99;
        EXPECT_EQ(canEncode(c.text, TextEncoding{c.encoding}, &first), c.first < 0) << toMultiByte(c.text) << " " << c.encoding;
        EXPECT_EQ(first, c.first) << toMultiByte(c.text) << " " << c.encoding;
    }
    // Line and column count from 1 and CR LF ends one line: offset 6 follows "cd" on the second
    // line.
    EXPECT_EQ(describeCharacterAt(u"ab\r\ncd\U00020BB7", 6), "U+20BB7 at line 2, column 3");
    EXPECT_EQ(parseEncoding("shift_jis"), TextEncoding::ShiftJis);
    // Numbers are accepted as well as names, but a number outside the known encodings, like an
    // unknown name, gives no value.
    EXPECT_EQ(parseEncoding("7"), TextEncoding::EucJp);
    EXPECT_EQ(parseEncoding("utf-8(bom)"), TextEncoding::Utf8Bom);
    EXPECT_EQ(parseEncoding("latin1"), std::nullopt);
    EXPECT_EQ(parseEncoding("10"), std::nullopt);
}

TEST(TextModelFiles, OpenSaveAndTheirRefusals) {
    ScratchFolder dir;
    TextModel m("");
    m.setModified(false);
    const auto missing = dir / "none.txt";
    const FileResult failed = m.open(widePath(missing));
    EXPECT_EQ(failed.error, FileError::Unreadable);
    EXPECT_THAT(failed.message, ::testing::HasSubstr("No such file"));
    EXPECT_EQ(m.open(widePath(dir.path())).message, dir.path().string() + ": not a regular file");
    EXPECT_TRUE(m.isUntitled());

    const auto sjis = dir.write("s.txt", "a\x82\xA0\r\nb");
    ASSERT_TRUE(m.open(widePath(sjis)));
    EXPECT_EQ(m.getEncoding(), TextEncoding::ShiftJis);
    EXPECT_EQ(m.getDocumentText(), u"a\u3042\r\nb");
    EXPECT_FALSE(m.isModified());
    EXPECT_FALSE(m.canUndo());
    // This character has no place in Shift_JIS, so the save below must fail before it writes a
    // byte; the old content is still on disk afterwards.
    m.replaceRange(u"\U00020BB7", {0, 0}, true);
    const FileResult refused = m.save();
    EXPECT_EQ(refused.error, FileError::CannotEncode);
    EXPECT_EQ(refused.message, "U+20BB7 at line 1, column 1 cannot be saved as Shift_JIS");
    EXPECT_EQ(readAll(sjis), "a\x82\xA0\r\nb");
    m.setEncoding(TextEncoding::Utf8);
    ASSERT_TRUE(m.save());
    EXPECT_EQ(readAll(sjis), "\xF0\xA0\xAE\xB7" "a\xE3\x81\x82\r\nb");
    EXPECT_FALSE(m.isModified());
    // The save marked the current place in the history as the saved one. Undo moves away from it
    // and sets the modified state; redo returns to it and clears the state.
    m.undo();
    EXPECT_TRUE(m.isModified());
    m.redo();
    EXPECT_FALSE(m.isModified());

    m.setEncoding(TextEncoding::Binary);
    EXPECT_EQ(m.save().error, FileError::Binary);
    EXPECT_EQ(m.saveTo(widePath(dir / "b.txt")).error, FileError::Binary);
    // Binary would be refused on its own account, so the encoding is changed before the read-only
    // refusal is tested.
    m.setEncoding(TextEncoding::Unicode);
    m.setReadOnly(true);
    EXPECT_EQ(m.save().error, FileError::ReadOnly);

    TextModel fresh("");
    EXPECT_EQ(fresh.save().error, FileError::Untitled);
    // An empty text saves in every encoding but Binary, and an empty file opens as Unicode.
    for (int encoding : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        fresh.setEncoding(TextEncoding{encoding});
        EXPECT_TRUE(fresh.saveTo(widePath(dir / "empty.txt"))) << encoding;
    }
    const auto empty = dir.write("e.txt", "");
    ASSERT_TRUE(fresh.open(widePath(empty)));
    EXPECT_EQ(fresh.getEncoding(), TextEncoding::Unicode);
    // Saving the empty text as Unicode still writes the byte order mark, so the file grows from 0
    // to 2 bytes.
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(readAll(empty), "\xFF\xFE");

    // A write that fails keeps the old name and says why.
    const FileResult write = fresh.saveTo(widePath(dir / "no/such/folder/x.txt"));
    EXPECT_EQ(write.error, FileError::WriteFailed);
    EXPECT_FALSE(write.message.empty());
    EXPECT_EQ(fresh.getDocument().getFileName(), widePath(empty));
}

TEST(TextModelFiles, TextsThatAreNotTheWholeFileAreNotSavedOverIt) {
    ScratchFolder dir;
    struct Case {
        std::string bytes;
        int hint;
        const char* reason;
    };
    // Texts with 0 bytes are built with an explicit length, because a string made from a plain
    // literal would end at the first 0. A null reason marks a file that was read whole.
    const Case cases[] = {
        {std::string("\xFF\xFE" "a\0\0\0b\0", 8), -1, "it holds a 0 character"},
        {std::string("\xFF\xFE" "a\0b", 5), -1, "it ends in an odd byte"},
        {"abc\x82 def", -1, "it holds bytes that are not Shift_JIS text"},
        {std::string("ab\0", 3), 5, "it holds a 0 character"},
        {std::string("\xFF\xFE" "a\0", 4), -1, nullptr},
        {"a\x82\xA0", -1, nullptr},
        {"plain\r\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        const auto path = dir.write("f.txt", c.bytes);
        TextModel m("");
        ASSERT_TRUE(m.open(widePath(path), TextEncoding{c.hint}));
        if (!c.reason) {
            EXPECT_EQ(m.getIncompleteReason(), "");
            // A file read whole must come back byte for byte, including its byte order mark where
            // it had one.
            EXPECT_TRUE(m.save());
            EXPECT_EQ(readAll(path), c.bytes);
            continue;
        }
        EXPECT_EQ(m.getIncompleteReason(), c.reason);
        const FileResult result = m.save();
        // Part of the file was lost or replaced on reading, so a plain save would destroy it; the
        // bytes on disk must stay the same.
        EXPECT_EQ(result.error, FileError::Incomplete);
        EXPECT_EQ(readAll(path), c.bytes);
        // An explicit save under a name still writes (U+FFFD needs a Unicode encoding).
        m.setEncoding(TextEncoding::Utf8);
        EXPECT_TRUE(m.saveTo(widePath(dir / "copy.txt")));
    }
}

TEST(TextModelFiles, ReadOnlyFollowsTheFileAndItsFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can write anything";
    ScratchFolder dir;
    const auto path = dir.write("r.txt", "x");
    ::chmod(path.c_str(), 0444);
    TextModel m("");
    ASSERT_TRUE(m.open(widePath(path)));
    EXPECT_TRUE(m.isReadOnly());
    ::chmod(path.c_str(), 0644);
    // The file is opened again because its permissions changed; the new open has to clear the
    // read-only state set by the first.
    ASSERT_TRUE(m.open(widePath(path)));
    EXPECT_FALSE(m.isReadOnly());
}

TEST(TextModelNotifications, OpenAndSaveTo) {
    ScratchFolder dir;
    const auto path = dir.write("n.txt", "ab\ncd");
    TextModel m("");
    FixedCellMetrics cells;
    m.setMetrics(&cells);
    m.setGeometry(LayoutGeometry{100, 80, 1, 20});
    RecordingListener rec;
    // The listener is set after metrics and geometry, so the recorded calls come from the open
    // alone.
    m.setListener(&rec);
    ASSERT_TRUE(m.open(widePath(path)));
    EXPECT_THAT(rec.calls, ElementsAre("bookmarks", "reset", "layout 80 2 2 80", "repaint all", "modified 0",
                                       "selection 0-0 > 0-0"));
    rec.calls.clear();
    ASSERT_TRUE(m.saveTo(widePath(dir / "m.txt")));
    // Saving under a name changes neither text nor layout, so no layout or repaint call is
    // expected, only the unchanged selection and the modified state.
    EXPECT_THAT(rec.calls, ElementsAre("selection 0-0 > 0-0", "modified 0"));
}
