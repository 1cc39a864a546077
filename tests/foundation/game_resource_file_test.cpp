/*
 * Tests GameResourceFile, an archive of named text and file entries, through its whole cycle.
 * Entries are added to an archive object, save writes a plain 24-byte start followed by a body
 * XOR-ed with a repeating 64-byte table, and load, loadFromMemory or loadIndex reads it back.
 * Expected and malformed archives are put together by hand with header and entry, so the layout is
 * checked independently of save. Failed loads throw and leave the object empty, whereas a failed
 * save returns false, shows one message and leaves the existing archive as it was.
 */
#include "foundation/game_resource_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/exception.h"
#include "foundation/gres_bytes.h"
#include "foundation/scramble_table.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"

namespace fs = std::filesystem;
using namespace gres_bytes;

namespace {

class GameResourceFileTest : public ::testing::Test {
protected:
    // Answers a marker for an absent entry, so that it cannot be mistaken for an entry with no
    // data.
    static std::string dataOf(const GameResourceFile& archive, std::u16string_view name) {
        auto data = archive.getEntryData(name);
        if (!data) return "<none>";
        return std::string(reinterpret_cast<const char*>(data->data()), data->size());
    }

    ScratchFolder scratch;
    const fs::path dir = scratch.path();
};

TEST_F(GameResourceFileTest, SavesScrambledAndLoadsBack) {
    scratch.write("b", "\x01\x02\x03");
    GameResourceFile archive;
    archive.addTextEntry(u"a.txt", u"x");
    archive.addFileEntry(u"b", dir / "b");
    ASSERT_TRUE(archive.save(dir / "out.gamedata"));

    const std::string bytes = readWholeFile(dir / "out.gamedata");
    ASSERT_EQ(bytes.size(), 101u);
    // The header size 16 follows the signature as a little-endian 32-bit number. The explicit
    // length 8 keeps its zero bytes in the expected string.
    EXPECT_EQ(bytes.substr(0, 8), std::string("GRES\x10\0\0\0", 8));
    EXPECT_EQ(bytes[8], 1);   // scrambled
    EXPECT_EQ(bytes[9], 1);   // scrambling enabled
    EXPECT_EQ(bytes.substr(12, 4), u32(2));
    // The body is the plain layout XOR-ed with the table from offset 24 on.
    const std::string plain = header(2).substr(24) + entry("TEXT", "a.txt", std::string("x\0", 2)) +
                              entry("FILE", "b", "\x01\x02\x03");
    // Equal lengths are asserted first because the loop below indexes both strings by k.
    ASSERT_EQ(plain.size(), bytes.size() - 24);
    // The table position counts from the start of the body, not of the file: body byte 70, at file
    // offset 94, uses table byte 70 % 64 = 6.
    for (size_t k = 0; k < plain.size(); ++k)
        ASSERT_EQ(static_cast<uint8_t>(bytes[24 + k]),
                  static_cast<uint8_t>(plain[k] ^ static_cast<uint8_t>(kScrambleTable[k % 64])))
            << "body byte " << k;

    GameResourceFile loaded;
    loaded.load(dir / "out.gamedata");
    EXPECT_EQ(loaded.getResources().size(), 2u);
    // The size includes the zero that ends a stored text, so "x" takes 2 bytes; getText leaves
    // that zero out.
    EXPECT_EQ(loaded.getEntrySize(u"a.txt"), 2u);
    EXPECT_EQ(loaded.getEntrySize(u"b"), 3u);
    EXPECT_EQ(loaded.getEntrySize(u"missing"), 0u);
    EXPECT_EQ(loaded.getText(u"a.txt"), u"x");
    EXPECT_EQ(dataOf(loaded, u"b"), "\x01\x02\x03");
    // Entry names are case-sensitive.
    EXPECT_EQ(dataOf(loaded, u"B"), "<none>");
    EXPECT_EQ(loaded.getResources().at(u"a.txt").kind, GameResourceFile::ChunkKind::Text);
    EXPECT_EQ(loaded.getResources().at(u"b").kind, GameResourceFile::ChunkKind::File);
}

TEST_F(GameResourceFileTest, EmptyArchiveIsTheHeaderAlone) {
    GameResourceFile archive;
    ASSERT_TRUE(archive.save(dir / "empty"));
    // The scrambled flag is set even when there is no entry to scramble.
    EXPECT_EQ(readWholeFile(dir / "empty"), header(0, 16, "GRES", 1));
    GameResourceFile loaded;
    loaded.load(dir / "empty");
    EXPECT_TRUE(loaded.getResources().empty());
}

// Scrambling a buffer in pieces, each with its offset into the body, gives the same bytes as
// scrambling it whole; this is what the reader relies on when it unscrambles entry by entry.
TEST(GameResourceFileScramble, PiecewiseEqualsWhole) {
    std::string whole(1000, '\0');
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<char>(i * 7);
    std::string expected = whole;
    const GameResourceFile::Header on;
    GameResourceFile::scramble(reinterpret_cast<uint8_t*>(expected.data()), expected.size(), on);
    // The cuts fall at the start, just around the 64-byte table length, and one byte before the
    // end.
    for (size_t cut : {0, 1, 13, 63, 64, 65, 200, 999}) {
        std::string pieces = whole;
        auto* p = reinterpret_cast<uint8_t*>(pieces.data());
        GameResourceFile::scramble(p, cut, on, 0);
        // The last argument carries the table position across the cut. With a cut at 13 this piece
        // starts at table byte 13; without the offset it would start again at 0 and give different
        // bytes.
        GameResourceFile::scramble(p + cut, pieces.size() - cut, on, cut);
        EXPECT_EQ(pieces, expected) << "cut at " << cut;
    }
    GameResourceFile::Header off;
    off.scrambledFlag = 0;
    std::string untouched = whole;
    GameResourceFile::scramble(reinterpret_cast<uint8_t*>(untouched.data()), untouched.size(), off);
    EXPECT_EQ(untouched, whole);
}

// Entries of many sizes around the reader's staging buffer come back byte for byte from a
// file and from memory alike.
TEST_F(GameResourceFileTest, FileAndMemoryLoadsAgreeAcrossSizes) {
    GameResourceFile archive;
    const size_t sizes[] = {0, 1, 31, 65535, 65536, 65537, 3, 200000, 10, 131072};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        std::string data(sizes[i], '\0');
        // Adding i makes each entry begin with a different byte, so data handed to the wrong entry
        // shows up.
        for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>(k * 31 + i);
        archive.addFileEntry(u"dir/f" + toWide(std::to_string(i)),
                             scratch.write("f" + std::to_string(i), data));
    }
    ASSERT_TRUE(archive.save(dir / "many"));

    GameResourceFile fromFile;
    GameResourceFile fromMemory;
    fromFile.load(dir / "many");
    // The second argument is not opened here; it stands for the path in error messages.
    fromMemory.loadFromMemory(readWholeFile(dir / "many"), "many");
    ASSERT_EQ(fromFile.getResources().size(), std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const std::u16string name = u"dir/f" + toWide(std::to_string(i));
        const std::string expected = readWholeFile(dir / ("f" + std::to_string(i)));
        EXPECT_EQ(dataOf(fromFile, name), expected) << i;
        EXPECT_EQ(dataOf(fromMemory, name), expected) << i;
    }

    // The index alone: every name and size, no data; a cut archive still fails.
    GameResourceFile index;
    index.loadIndex(dir / "many");
    ASSERT_EQ(index.getResources().size(), std::size(sizes));
    for (const auto& [name, resource] : index.getResources()) {
        EXPECT_EQ(resource.size, fromFile.getEntrySize(name));
        // A null pointer marks data that was not read, even for entries whose size is above zero.
        EXPECT_EQ(resource.data, nullptr);
        // Each entry's data read on its own, unscrambled.
        const std::optional<std::string> data = index.readResourceData(dir / "many", resource);
        // Must stop the test here, since the optional is dereferenced on the next line.
        ASSERT_TRUE(data);
        EXPECT_EQ(*data, dataOf(fromFile, name));
    }
    const std::string whole = readWholeFile(dir / "many");
    // One byte less makes the last entry's data run past the end, which loadIndex must notice from
    // the sizes alone, as it keeps no data.
    scratch.write("cut", whole.substr(0, whole.size() - 1));
    EXPECT_THROW(index.loadIndex(dir / "cut"), Exception);
    // The same object held ten entries before the failed call, so this also shows that old entries
    // do not survive it.
    EXPECT_TRUE(index.getResources().empty());
}

TEST_F(GameResourceFileTest, NamesAreCutAtZeroAndDecodedLeniently) {
    // 258 bytes is the longest name accepted; a name of 259 is refused both on loading and on
    // saving, as the tests below show.
    std::string name258(258, 'n');
    const std::string bytes = header(3) + entry("TEXT", std::string("ab\0cd", 5), "t") +
                              entry("FILE", "bad\xFFname", "") + entry("FILE", name258, "z");
    GameResourceFile archive;
    archive.loadFromMemory(bytes, "x");
    EXPECT_TRUE(archive.contains(u"ab"));
    // FF can never occur in UTF-8, so it is replaced by U+FFFD and the rest of the name is kept.
    EXPECT_TRUE(archive.contains(u"bad\uFFFDname"));
    EXPECT_EQ(archive.getEntrySize(u"bad\uFFFDname"), 0u);
    EXPECT_EQ(dataOf(archive, toWide(name258)), "z");
    EXPECT_EQ(archive.getText(u"ab"), u"t");  // no terminating zero: the whole data
}

// Every malformed archive fails with its message followed by the path, and leaves the archive
// empty even when good entries came before the fault.
TEST_F(GameResourceFileTest, MalformedArchivesFailAndLeaveNothing) {
    const std::string good = entry("FILE", "good", "1");
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string message;
    };
    // Most cases put a good entry before the faulty one. "data past end" declares 4 bytes but
    // holds 3, and "huge data length" declares the largest 32-bit value, so a length must be
    // checked against what remains before it is used.
    const Case cases[] = {
        {"signature", header(0, 16, "GREZ"), u"The gamedata is not supported. "},
        {"header size", header(0, 15), u"The gamedata's header size is invalid."},
        {"23 bytes", header(0).substr(0, 23), u"The gamedata is broken. "},
        {"empty file", "", u"The gamedata is broken. "},
        {"chunk", header(2) + good + entry("JUNK", "j", ""), u"The gamedata has a invalid signature. "},
        {"name length", header(2) + good + entry("FILE", std::string(259, 'n'), ""),
         u"The gamedata's file name size is invalid. "},
        {"duplicate", header(2) + good + entry("TEXT", "good", "2"),
         u"The gamedata has a duplicate entry name. "},
        {"data past end", header(2) + good + entry("FILE", "d", "123", 4), u"The gamedata is broken. "},
        {"huge data length", header(2) + good + entry("FILE", "d", "", 0xFFFFFFFF),
         u"The gamedata is broken. "},
        {"name past end", header(2) + good + entry("FILE", "name", "").substr(0, 34),
         u"The gamedata is broken. "},
        {"cut record", header(2) + good + std::string("FILE\0\0\0", 7), u"The gamedata is broken. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.write("bad", c.bytes);
        for (bool fromFile : {true, false}) {
            GameResourceFile archive;
            // Entries waiting to be saved are dropped by a failed load as well, not only loaded
            // ones.
            archive.addTextEntry(u"pending", u"p");
            try {
                if (fromFile)
                    archive.load(dir / "bad");
                else
                    archive.loadFromMemory(c.bytes, dir / "bad");
                // Reached only when no exception came. ADD_FAILURE records the failure without
                // throwing, so the checks after the handler still run.
                ADD_FAILURE() << "loaded";
            } catch (const Exception& e) {
                EXPECT_EQ(e.toString(), c.message + toWide((dir / "bad").string()));
            }
            EXPECT_TRUE(archive.getResources().empty());
            EXPECT_TRUE(archive.getEntries().empty());
        }
    }
}

TEST_F(GameResourceFileTest, UnopenableArchiveIsFileNotFound) {
    // A folder exists but cannot be read as an archive, so it fails in the same way as a missing
    // path.
    for (const fs::path& path : {dir / "missing", dir}) {
        GameResourceFile archive;
        try {
            archive.load(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const FileNotFoundException& e) {
            EXPECT_EQ(e.toString(), u"Couldn't open the gamedata." + toWide(path.string()));
        }
    }
}

// A bad entry list shows one message naming the entry or path and leaves the old archive as
// it was.
TEST_F(GameResourceFileTest, SaveRefusesBadEntriesAndKeepsOldArchive) {
    scratch.write("src", "s");
    fs::create_directory(dir / "locked");
    GameResourceFile old;
    old.addTextEntry(u"old", u"o");
    ASSERT_TRUE(old.save(dir / "locked" / "out"));
    // Taken before any failing save, as the reference that each case compares with.
    const std::string oldBytes = readWholeFile(dir / "locked" / "out");

    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, fs::path>> files;
        fs::path target;
        // Only the beginning is compared, so a case may leave out the part of the message that
        // follows.
        std::string messageStart;
    };
    const fs::path missing = dir / "nope";
    const Case cases[] = {
        {"missing source", {{u"a", dir / "src"}, {u"b", missing}}, dir / "locked" / "out",
         "Couldn't open this file.\r\n" + missing.string()},
        {"source is a folder", {{u"a", dir}}, dir / "locked" / "out", "Couldn't open this file."},
        {"long name", {{std::u16string(259, u'n'), dir / "src"}}, dir / "locked" / "out",
         "The entry name is too long.\r\n"},
        {"duplicate", {{u"a", dir / "src"}, {u"a", dir / "src"}}, dir / "locked" / "out",
         "The entry name is used twice.\r\na"},
        {"target is a folder", {{u"a", dir / "src"}}, dir / "locked",
         (dir / "locked").string() + "\r\nCouldn't open the resource file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameResourceFile archive;
        for (const auto& [name, path] : c.files) archive.addFileEntry(name, path);
        // Set up after the entries were added, so the single recorded message comes from save;
        // adding a bad entry raises no error by itself.
        platform::ScopedRecordingNotifier recorder;
        EXPECT_FALSE(archive.save(c.target));
        const auto calls = recorder->takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, "Quarnix");
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(calls[0].text.rfind(c.messageStart, 0), 0u) << calls[0].text;
        // When the target is the folder itself, this shows that the archive inside it was not
        // touched either.
        EXPECT_EQ(readWholeFile(dir / "locked" / "out"), oldBytes);
    }
}

}  // namespace
