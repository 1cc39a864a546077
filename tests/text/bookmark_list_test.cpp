/*
 * Exercises a list of bookmarked lines, kept per text file and saved in an XML store that several
 * lists can open at once. Most checks put text files and a store in a scratch folder, select a
 * file, toggle lines, and then read the store as raw bytes or through a new list. The inner blocks
 * matter for this: they end a list's life before its result is read. Shifting is tested in memory
 * instead, first by direct calls and then through edits of a TextModel.
 */
#include "text/bookmark_list.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "platform/scratch_folder.h"
#include "text/text_test_support.h"
#include "text/text_model.h"

using namespace text;

TEST(BookmarkList, TogglingKeepsLinesSortedAndTheFileHoldsThem) {
    ScratchFolder dir;
    const auto store = (dir / "Lists/Files.xml").string();
    const auto text = dir.write("a.txt", "a\n");
    {
        BookmarkList list(store);
        list.selectFile(widePath(text));
        for (int line : {4, 2, 9}) list.toggle(line);
        // The vector stands in parentheses because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ(list.getLines(), (std::vector<int>{2, 4, 9}));
        list.toggle(4);
        EXPECT_EQ(list.getLines(), (std::vector<int>{2, 9}));
        EXPECT_TRUE(list.findBookmark(9));
        EXPECT_FALSE(list.findBookmark(4));
    }
    const std::string bytes = readAll(store);
    // The raw bytes are checked first, since decoding the text would hide them: FF FE is the byte
    // order mark of little-endian UTF-16.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string written;
    EXPECT_EQ(readTextFile(std::filesystem::path(store), written), TextEncoding::Unicode);
    EXPECT_NE(written.find(u"<Bookmark line=\"2\" />"), std::u16string::npos) << toMultiByte(written);
    BookmarkList again(store);
    again.selectFile(widePath(text));
    EXPECT_EQ(again.getLines(), (std::vector<int>{2, 9}));
    // A file that is gone drops its entry at load.
    std::filesystem::remove(text);
    BookmarkList gone(store);
    gone.selectFile(widePath(text));
    EXPECT_FALSE(gone.hasBookmarks());
}

TEST(BookmarkList, ShiftingFollowsEdits) {
    BookmarkList list("");
    list.selectFile(u"/x");
    for (int line : {3, 6, 12}) list.toggle(line);
    EXPECT_TRUE(list.shiftBookmarks(5, -5));
    EXPECT_EQ(list.getLines(), (std::vector<int>{3, 7}));
    list.shiftBookmarks(2, 2);
    EXPECT_EQ(list.getLines(), (std::vector<int>{5, 9}));
    EXPECT_FALSE(list.shiftBookmarks(20, 1));

    // Through the model: a break at the very start of line 2 moves both, one inside it only 9.
    TextModel m("");
    m.setText(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    m.toggleBookmark(2);
    m.toggleBookmark(9);
    m.replaceRange(u"\n", {4, 4}, true);
    EXPECT_EQ(m.getBookmarks().getLines(), (std::vector<int>{3, 10}));
    m.replaceRange(u"x\ny", {7, 7}, true);  // inside line 3 ("2")
    EXPECT_EQ(m.getBookmarks().getLines(), (std::vector<int>{3, 11}));
}

TEST(BookmarkList, BrokenFilesAreNeverOverwritten) {
    ScratchFolder dir;
    const auto text = dir.write("a.txt", "a\n");
    const std::string broken = "<Files><File path=\"/z\"><Bookmark line=\"1\"/>";
    const auto store = dir.write("Lists/Files.xml", broken);
    const std::string noFiles = "<Other/>";
    const auto store2 = dir.write("Lists2/Files.xml", noFiles);
    // The first store breaks off with its elements unclosed; the second is well-formed but has
    // another root element. Both must come through a toggle and the end of the list byte for byte.
    for (const auto& [path, bytes] : {std::pair{store, broken}, std::pair{store2, noFiles}}) {
        {
            BookmarkList list(path.string());
            list.selectFile(widePath(text));
            list.toggle(1);
            EXPECT_TRUE(list.findBookmark(1));  // kept in memory
        }
        EXPECT_EQ(readAll(path), bytes);
    }
}

TEST(BookmarkList, TwoEditorsKeepEachOthersBookmarks) {
    for (bool firstDiesFirst : {true, false}) {
        ScratchFolder dir;
        const auto store = (dir / "Lists/Files.xml").string();
        const auto a = dir.write("a.txt", "a\nb\nc\n");
        const auto b = dir.write("b.txt", "a\nb\nc\n");
        {
            // Both lists exist before either toggles a line, so neither can have read the other's
            // mark when it was created. Whichever is destroyed last must still leave the other's
            // entry in the store.
            auto first = std::make_unique<BookmarkList>(store);
            auto second = std::make_unique<BookmarkList>(store);
            first->selectFile(widePath(a));
            second->selectFile(widePath(b));
            first->toggle(1);
            second->toggle(2);
            if (firstDiesFirst) first.reset();
            second.reset();
            // When the first list died first, this reset does nothing because the pointer is
            // already null. Otherwise it makes the first list the last to go.
            first.reset();
        }
        BookmarkList check(store);
        check.selectFile(widePath(a));
        EXPECT_EQ(check.getLines(), std::vector<int>{1});
        check.selectFile(widePath(b));
        EXPECT_EQ(check.getLines(), std::vector<int>{2});
    }
}

TEST(BookmarkList, RenamingKeepsTheOldEntryAndBadLinesAreDropped) {
    ScratchFolder dir;
    const auto a = dir.write("a.txt", "x");
    const auto b = dir.write("b.txt", "x");
    // Of the six bookmarks for a.txt, the non-number, the negative, the repeated 3 and the one
    // without a line are dropped, which leaves 3 and 1, sorted to 1, 3. Both text files are
    // written beforehand because entries of absent files are dropped at load.
    const auto store = dir.write(
        "Files.xml", "<Files><File path=\"" + a.string() +
                         "\"><Bookmark line=\"3\"/><Bookmark line=\"x\"/><Bookmark line=\"-2\"/>"
                         "<Bookmark line=\"3\"/><Bookmark/><Bookmark line=\"1\"/></File>"
                         "<File path=\"" + b.string() + "\"><Bookmark line=\"7\"/></File><File/></Files>");
    {
        BookmarkList list(store.string());
        // The detour through "sub/.." must find the entry stored under the plain path, although
        // this test makes no such folder.
        list.selectFile(widePath(dir.path() / "sub/../a.txt"));
        EXPECT_EQ(list.getLines(), (std::vector<int>{1, 3}));
        list.renameFile(widePath(b));  // b's older entry is replaced
    }
    BookmarkList check(store.string());
    check.selectFile(widePath(a));
    EXPECT_EQ(check.getLines(), (std::vector<int>{1, 3}));
    check.selectFile(widePath(b));
    EXPECT_EQ(check.getLines(), (std::vector<int>{1, 3}));
}
