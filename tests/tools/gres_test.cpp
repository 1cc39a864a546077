/*
 * Runs `dkit gres` to pack folders, list archives and extract them, and checks exit status,
 * printed text and the files left behind. Well-formed archives come from the tool's own pack
 * command, while damaged or unusual ones are put together from the header and entry helpers, so
 * that a single detail can be wrong. Refusals are checked from two sides: the message names the
 * cause, and no output has been written. Exit status 1 stands for a refused file or folder, 2 for
 * wrong usage.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/gres_bytes.h"
#include "run_dkit.h"

namespace fs = std::filesystem;
using namespace gres_bytes;

namespace {

// Every test works in its own scratch folder, removed at the end, so archives and extracted files
// of one test cannot meet those of another.
class GresTool : public ::testing::Test {
protected:
    void SetUp() override { dir = makeScratchFolder("gres-tool"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(GresTool, PackListExtractRoundTrip) {
    writeBytes(dir / "in" / "a.txt", "x");
    // The length is given because the second byte is zero and would otherwise end the string after
    // one byte.
    writeBytes(dir / "in" / "b", std::string("\x01\x00\xFF", 3));
    const std::string archive = (dir / "out.gamedata").string();

    const DkitResult packed = runDkit({"gres", "pack", "--text-ext", "txt", (dir / "in").string(), archive});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const std::string bytes = readBytes(archive);
    ASSERT_EQ(bytes.size(), 101u);
    EXPECT_EQ(bytes.substr(0, 4), "GRES");
    EXPECT_EQ(bytes[8], 1);
    // The value at offset 12 is 2 for the two files packed.
    EXPECT_EQ(bytes.substr(12, 4), u32(2));

    const DkitResult listed = runDkit({"gres", "list", archive});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The one-byte a.txt is listed with 2 bytes: a file packed as TEXT is stored one byte longer
    // than it is. Extraction takes that byte off again, so "x" comes back.
    EXPECT_EQ(listed.out, "TEXT\t2\ta.txt\nFILE\t3\tb\n");

    const fs::path out = dir / "extracted";
    const DkitResult extracted = runDkit({"gres", "extract", archive, out.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(readBytes(out / "a.txt"), "x");
    EXPECT_EQ(readBytes(out / "b"), std::string("\x01\x00\xFF", 3));

    // A second extraction into the same folder overwrites nothing.
    writeBytes(out / "a.txt", "changed");
    const DkitResult again = runDkit({"gres", "extract", archive, out.string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("a.txt: exists, not overwritten"), std::string::npos) << again.err;
    EXPECT_EQ(readBytes(out / "a.txt"), "changed");
}

TEST_F(GresTool, NestedFoldersPackInSortedOrder) {
    // Names sort by byte value, capitals first: "Scripts/Global.txt", "Scripts/sub/B.txt",
    // "a.TXT", "map.bin". "a.TXT" also shows that the extensions of --text-ext match in either
    // case.
    for (const char* name : {"Scripts/Global.txt", "Scripts/sub/B.txt", "map.bin", "a.TXT"})
        writeBytes(dir / "in" / name, "1");
    const std::string archive = (dir / "nested").string();
    ASSERT_EQ(runDkit({"gres", "pack", "--text-ext", "xml,txt", (dir / "in").string(), archive}).status, 0);
    EXPECT_EQ(runDkit({"gres", "list", archive}).out,
              "TEXT\t2\tScripts/Global.txt\nTEXT\t2\tScripts/sub/B.txt\nTEXT\t2\ta.TXT\nFILE\t1\tmap.bin\n");
}

TEST_F(GresTool, EmptyFolderGivesTheHeaderAlone) {
    fs::create_directory(dir / "empty");
    ASSERT_EQ(runDkit({"gres", "pack", (dir / "empty").string(), (dir / "e").string()}).status, 0);
    EXPECT_EQ(readBytes(dir / "e"), header(0, 16, "GRES", 1));
    const DkitResult listed = runDkit({"gres", "list", (dir / "e").string()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "");
}

TEST_F(GresTool, ListReportsMalformedArchives) {
    // 258 bytes is the longest entry name that loads; one more is refused below.
    const std::string name258(258, 'n');
    struct Case {
        const char* file;
        std::string bytes;
        int status;
        std::string expected;  // stdout when it loads, else the start of stderr
    };
    // Each archive differs from a loadable one in one point. "duplicate" has the same name under
    // two types, which still counts as twice; "short" ends within the header; "past-end" gives 3
    // as the size of two bytes of data.
    const Case cases[] = {
        {"signature", header(0, 16, "GREZ"), 1, "dkit: The gamedata is not supported. "},
        {"header15", header(0, 15), 1, "dkit: The gamedata's header size is invalid."},
        {"junk", header(1) + entry("JUNK", "j", ""), 1, "dkit: The gamedata has a invalid signature. "},
        {"name258", header(1) + entry("FILE", name258, "z"), 0, "FILE\t1\t" + name258 + "\n"},
        {"name259", header(1) + entry("FILE", name258 + "n", "z"), 1,
         "dkit: The gamedata's file name size is invalid. "},
        {"duplicate", header(2) + entry("FILE", "a", "1") + entry("TEXT", "a", "2"), 1,
         "dkit: The gamedata has a duplicate entry name. "},
        {"short", header(0).substr(0, 23), 1, "dkit: The gamedata is broken. "},
        {"past-end", header(1) + entry("FILE", "d", "12", 3), 1, "dkit: The gamedata is broken. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir / c.file;
        writeBytes(path, c.bytes);
        const DkitResult result = runDkit({"gres", "list", path.string()});
        EXPECT_EQ(result.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(result.out, c.expected);
        } else {
            // The whole of stderr is compared, with the path directly after the message. A blank
            // at the end of an expected text is therefore part of it, and "header15" has none.
            EXPECT_EQ(result.err, c.expected + path.string() + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
    const DkitResult missing = runDkit({"gres", "list", (dir / "none").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "dkit: " + (dir / "none").string() + ": No such file or directory\n");
}

// Entry names come from outside: each of these is refused by name and nothing at all is
// extracted, not even the harmless entry beside it.
TEST_F(GresTool, ExtractRefusesNamesLeavingTheFolder) {
    // Backslashes count as separators here, and a path that starts inside may still climb out:
    // "a/../../x" goes down one folder and up two. "./." has no component left once the dots
    // vanish.
    const char* names[] = {"../x", "a/../../x", "/etc/x", "\\x", "\\\\server\\x", "C:x", "sub\\..\\..\\x", "", "./."};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path archive = dir / "evil";
        // The harmless entry comes first, so an extraction that checked names only as it reached
        // them would already have written it.
        writeBytes(archive, header(2) + entry("FILE", "fine", "1") + entry("FILE", name, "2"));
        const fs::path out = dir / "out";
        const DkitResult result = runDkit({"gres", "extract", archive.string(), out.string()});
        EXPECT_EQ(result.status, 1);
        // rfind from position 0 tests for a beginning. The name must be quoted as stored,
        // backslashes included.
        EXPECT_EQ(result.err.rfind(std::string("dkit: Stored path \"") + name + "\" ", 0), 0u)
            << result.err;
        EXPECT_FALSE(fs::exists(out / "fine"));
        // "../x" taken from the "out" folder would land here.
        EXPECT_FALSE(fs::exists(dir / "x"));
    }
    // A symlinked folder inside the target folder does not carry an entry out of it.
    fs::create_directories(dir / "linked" / "inside");
    fs::create_directory(dir / "elsewhere");
    // "away/x" has no ".." in it; only the link on disk leads it out, so checking the name alone
    // would not find this.
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked" / "away");
    writeBytes(dir / "through-link", header(1) + entry("FILE", "away/x", "1"));
    const DkitResult linked =
        runDkit({"gres", "extract", (dir / "through-link").string(), (dir / "linked").string()});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find("\"away/x\""), std::string::npos) << linked.err;
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "x"));

    // Backslashes are separators and "." components vanish, as in stored paths.
    writeBytes(dir / "ok", header(1) + entry("FILE", "sub\\./deeper\\f", "3"));
    ASSERT_EQ(runDkit({"gres", "extract", (dir / "ok").string(), (dir / "ok-out").string()}).status, 0);
    EXPECT_EQ(readBytes(dir / "ok-out" / "sub" / "deeper" / "f"), "3");
}

TEST_F(GresTool, ExtractRefusesANameTheFileSystemCannotHoldBeforeWritingAnything) {
    // One byte over the limit of 255 for a single path component. Entry "a" comes before it and
    // must not be written either.
    const std::string longName(256, 'n');
    writeBytes(dir / "long", header(2) + entry("FILE", "a", "1") + entry("FILE", "s/" + longName, "2"));
    const DkitResult result = runDkit({"gres", "extract", (dir / "long").string(), (dir / "out").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("is longer than 255 bytes"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "a"));
}

TEST_F(GresTool, PackSkipsSaveLeftoversAndReadsNamesAsUtf8OrCp932) {
    const fs::path data = dir / "data";
    writeBytes(data / "a.txt", "1");
    writeBytes(data / ".a.txt.tmp-Ab12Cd", "half");
    // These two bytes are "あ" in CP932 and not valid UTF-8. The listing below shows the name
    // converted to UTF-8.
    writeBytes(data / "\x82\xA0.bin", "2");  // CP932
    ASSERT_EQ(runDkit({"gres", "pack", data.string(), (dir / "ok.gres").string()}).status, 0);
    const DkitResult listed = runDkit({"gres", "list", (dir / "ok.gres").string()});
    EXPECT_EQ(listed.out, "FILE\t1\ta.txt\nFILE\t1\t\u3042.bin\n");

    writeBytes(data / "bad\x82", "3");  // neither: a lead byte without its trail byte
    const DkitResult refused = runDkit({"gres", "pack", data.string(), (dir / "bad.gres").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("neither UTF-8 nor CP932"), std::string::npos) << refused.err;
    // A refused name leaves no archive behind, not even a partial one.
    EXPECT_FALSE(fs::exists(dir / "bad.gres"));
}

TEST_F(GresTool, UsageErrors) {
    // The first list spells out its type because the loop's element type is deduced from it; bare
    // inner braces give none. The cases are an absent output, an unknown option, an option without
    // its value, and two commands short of an argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"gres", "pack", "only-one"}, {"gres", "pack", "--bogus", "a", "b"},
          {"gres", "pack", "a", "b", "--text-ext"}, {"gres", "list"}, {"gres", "extract", "a"}}) {
        EXPECT_EQ(runDkit(args).status, 2);
    }
}

}  // namespace
