/*
 * Pins down the exact results of the text, path, file and temporary-folder helpers, edge cases
 * above all. The text tests compare literals and touch no files. The file tests each work in a
 * TempDir of their own, which touch() fills, and check both the returned value and what is on disk
 * afterwards. The temporary-folder test works on state kept between calls, so its steps depend on
 * their order and it clears the folder at both ends.
 */
#include "foundation/utilities.h"

#include "foundation/text_conversion.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "utilities-XXXXXX").string();
        // mkdtemp writes the generated name over the X's in place, so it needs a writable buffer,
        // and pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Opening the stream truncates, so an existing file is replaced; with no bytes given, the file
// ends up empty.
void touch(const fs::path& file, const std::string& bytes = {}) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST(Utilities, ParseIntegerNeverFails) {
    // Letters count by their digit value even in base 10, so "1a" is 1 * 10 + 10 = 20. Other
    // characters count 0 but still take a place: "1 2" goes 1, 10, 102. A leading zero does not
    // mean octal, and values past 32 bits wrap: 4294967297 is 2^32 + 1 and gives 1.
    const struct { const char* text; int32_t value; } cases[] = {
        {"0x1F", 31}, {"0b101", 5}, {"-12", -12}, {"012", 12}, {"1a", 20}, {"", 0}, {"0x", 0},
        {"0XfF", 255}, {"-0x10", -10},  // "-" then "0x" reads in base 10, 'x' counting 0
        {"0x80000000", INT32_MIN}, {"4294967297", 1}, {"1 2", 102},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

TEST(Utilities, SplitAndReplace) {
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // Empty text gives no parts at all, whereas a separator at the end gives an empty last part.
    EXPECT_TRUE(split("", ",").empty());
    EXPECT_EQ(split("abc", ","), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(split("a,b,", ","), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split("abc", ""), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(split(u"x\u3001y", u"\u3001"), (std::vector<std::u16string>{u"x", u"y"}));

    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(replaceAllWide(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(replaceAllWide(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(replaceAll("a/b/c", "/", "\\"), "a\\b\\c");
    EXPECT_EQ(replaceAll("aXbX", "X", "XX"), "aXXbXX");  // no rescanning of the replacement
}

TEST(Utilities, FullWidthFoldingAndAsciiLowering) {
    EXPECT_EQ(toHalfWidth(u"ＡＢＣ１２３\u3000！"), u"ABC123 !");
    EXPECT_EQ(toHalfWidth(u"\u201D\u2019＿\u3001ｚ"), u"\"'_\u3001z");
    EXPECT_EQ(toHalfWidth(u"＠\uFF02"), u"＠\uFF02");  // not in the table
    // Only A to Z change; the accented and the full-width capital stay as they are.
    EXPECT_EQ(toLowerAscii(u"ABCxyz\u00C4\uFF21"), u"abcxyz\u00C4\uFF21");
}

TEST(Utilities, FullWidthAndDisplayWidth) {
    EXPECT_EQ(toFullWidth(u"G-Fig 1!\"'~"), u"Ｇ－Ｆｉｇ\u3000１！\u201D\u2019~");
    EXPECT_EQ(toHalfWidth(toFullWidth(u"Abc 123")), u"Abc 123");
    // Bracketed parts stay, nesting counted; an unmatched closing bracket is only kept.
    EXPECT_EQ(toFullWidth(u"a [b [c] d] e", u'[', u']'), u"ａ\u3000[b [c] d]\u3000ｅ");
    EXPECT_EQ(toFullWidth(u"x] y", u'[', u']'), u"ｘ]\u3000ｙ");
    // A bracket that is never closed protects everything up to the end of the text.
    EXPECT_EQ(toFullWidth(u"[open a", u'[', u']'), u"[open a");
    EXPECT_EQ(halfWidthLength(u""), 0);
    EXPECT_EQ(halfWidthLength(u"Sam 12"), 6);
    EXPECT_EQ(halfWidthLength(u"戦士ｱｲ"), 6);
    // The emoji is a surrogate pair and counts 2 as a whole, not 2 for each half; the letter adds
    // 1.
    EXPECT_EQ(halfWidthLength(u"\U0001F600a"), 3);
    EXPECT_EQ(halfWidthLength(u"\u007F\u0080\u0081"), 4);  // one unit up to U+0080, two from U+0081
}

TEST(Utilities, PathStringsTakeBothSeparators) {
    EXPECT_EQ(getFileName("Maps\\Town/a.map"), "a.map");
    EXPECT_EQ(getFileName("a.map"), "a.map");
    EXPECT_EQ(getFileTitleWide(u"Maps\\a.b.map", true), u"a.b");
    EXPECT_EQ(getFileTitleWide(u"Maps/a.b.map", false), u"a.b.map");
    // The dot belongs to a folder name, so there is no extension to remove. The search must not go
    // back past the last separator of either kind.
    EXPECT_EQ(removeExtensionWide(u"dir.d\\file"), u"dir.d\\file");
    EXPECT_EQ(removeExtensionWide(u"dir/file.txt"), u"dir/file");
    EXPECT_EQ(removeExtension("a.tar.gz"), "a.tar");
    EXPECT_EQ(removeExtension("dir.d/file"), "dir.d/file");
    EXPECT_EQ(getExtension("Project2D/Field.UNIT"), ".UNIT");
    EXPECT_EQ(getExtension("old.maps\\Town"), "");
    EXPECT_EQ(getExtensionWide(u"a.tar.gz"), u".gz");
}

TEST(Utilities, MakeDirectoryPathCreatesFoldersUpToTheLastSeparator) {
    TempDir dir;
    EXPECT_TRUE(makeDirectoryPath((dir.path / "a\\b/c\\file.txt").string()));
    EXPECT_TRUE(fs::is_directory(dir.path / "a/b/c"));
    EXPECT_FALSE(fs::exists(dir.path / "a/b/c/file.txt"));
    EXPECT_TRUE(makeDirectoryPath((dir.path / "a/b/c/").string()));
    touch(dir.path / "plain");
    // "plain" is a file, so no folder can be made below it.
    EXPECT_FALSE(makeDirectoryPath((dir.path / "plain/x/y").string()));
    EXPECT_TRUE(deleteFile(dir.path / "plain"));
    EXPECT_FALSE(deleteFile(dir.path / "plain"));
}

TEST(Utilities, MakeUniqueFileNameCountsAndNeverReplacesAFile) {
    TempDir dir;
    touch(dir.path / "a.map", "keep");
    touch(dir.path / "a001.map");
    std::string path = (dir.path / "a.map").string();
    // "a.map" and "a001.map" are taken, which makes 002 the first free number. With false the name
    // is only worked out; with true the file is created as well. The second call therefore keeps
    // the name, which is still free.
    EXPECT_TRUE(makeUniqueFileName(path, false));
    EXPECT_EQ(path, (dir.path / "a002.map").string());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(makeUniqueFileName(path, true));
    EXPECT_EQ(path, (dir.path / "a002.map").string());
    EXPECT_TRUE(fs::exists(path));

    // Every name up to 1000 taken: nothing is created or replaced.
    for (int i = 3; i <= 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "a%03d.map", i);
        touch(dir.path / name, "keep");
    }
    std::string full = (dir.path / "a.map").string();
    EXPECT_FALSE(makeUniqueFileName(full, true));
    EXPECT_EQ(full, (dir.path / "a.map").string());
    std::ifstream last(dir.path / "a1000.map");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(last), {}), "keep");
    // The original plus numbers 001 to 1000 make 1001 entries, so the failed call added none.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1001);

    std::string noExtension = (dir.path / "folder.d/name").string();
    fs::create_directory(dir.path / "folder.d");
    touch(noExtension);
    EXPECT_TRUE(makeUniqueFileName(noExtension, false));
    EXPECT_EQ(noExtension, (dir.path / "folder.d/name001").string());
}

TEST(Utilities, Base64OfAFile) {
    TempDir dir;
    using namespace std::literals;
    // The last case contains a zero byte. The sv suffix keeps its full length of four, where a
    // plain literal would end at that byte.
    const struct { std::string_view bytes; const char* base64; } cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"\xFF\xFE\x00\x01"sv, "//4AAQ=="},
    };
    for (const auto& c : cases) {
        touch(dir.path / "f", std::string(c.bytes));
        EXPECT_EQ(base64EncodeFile(dir.path / "f"), c.base64) << c.bytes;
    }
    touch(dir.path / "f", "abc");
    EXPECT_EQ(base64EncodeFile(toWide((dir.path / "f").string())), "YWJj");
    // A missing file and a folder both give the same empty result as an empty file, so callers
    // cannot tell them apart by it.
    EXPECT_EQ(base64EncodeFile(dir.path / "missing"), "");
    EXPECT_EQ(base64EncodeFile(dir.path), "");
}

TEST(Utilities, TemporaryFolderAndFileNames) {
    clearTempFolder();
    EXPECT_TRUE(setTempFolderName("Editor"));
    EXPECT_FALSE(setTempFolderName("Editor"));
    const std::string folder = getTempFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder.find("/Editor-"), std::string::npos);

    // getTempFilePath() reserves nothing, so the next call gets the same name. makeTempFileName()
    // with true creates the file, which moves the following name on to a001.
    EXPECT_EQ(getTempFilePath("a.map"), folder + "a.map");
    EXPECT_EQ(makeTempFileName("a.map", true), folder + "a.map");
    EXPECT_EQ(getTempFilePath("a.map"), folder + "a001.map");
    EXPECT_EQ(makeTempFileName("a.map", true), folder + "a001.map");
    EXPECT_TRUE(fs::exists(folder + "a001.map"));
    EXPECT_EQ(getTempFilePath("../escape"), "");
    EXPECT_EQ(makeTempFileName("x/y", true), "");

    EXPECT_TRUE(clearTempFolder());
    EXPECT_FALSE(fs::exists(folder));
    // Asking for the path after a clear gives a folder again, hence the second clear.
    EXPECT_NE(getTempFolderPath(), "");
    EXPECT_TRUE(clearTempFolder());
}
