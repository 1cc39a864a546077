/*
 * Runs the text detect and text decode commands through runDkit and compares exit status, output
 * and error text. Input files come from the text fixture folder through textFixture, and decoded
 * output is compared byte for byte with files in its expected subfolder. Status 0 is success, 1 a
 * path that cannot be read and 2 a usage error.
 */
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

std::string textFixture(const std::string& name) { return (fixturePath("text") / name).string(); }

// Detection is a best guess: the empty file reports Unicode, plain ASCII reports Shift_JIS, and
// eucjp_tie.txt also reports Shift_JIS.
TEST(DkitText, DetectPrintsNumberAndName) {
    const struct {
        const char* file;
        const char* printed;
    } cases[] = {
        {"empty.txt", "1 Unicode\n"},   {"abc.txt", "5 Shift_JIS\n"},
        {"utf8.txt", "3 UTF-8\n"},      {"sjis.txt", "5 Shift_JIS\n"},
        {"utf16le.txt", "1 Unicode\n"}, {"binary.txt", "8 Binary\n"},
        {"eucjp.txt", "7 EUC_JP\n"},    {"eucjp_tie.txt", "5 Shift_JIS\n"},
    };
    for (const auto& c : cases) {
        const DkitResult result = runDkit({"text", "detect", textFixture(c.file)});
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err;
        EXPECT_EQ(result.out, c.printed) << c.file;
    }
}

TEST(DkitText, DecodeWritesUtf8WithLineEndsUnchanged) {
    const struct {
        const char* file;
        const char* hint;
        const char* expected;
    } cases[] = {
        {"eucjp.txt", nullptr, "eucjp.txt"},
        {"eucjp_tie.txt", nullptr, "eucjp_tie.txt"},
        {"binary.txt", nullptr, "binary.txt"},
        {"sjis_lines.txt", nullptr, "sjis_lines.txt"},
        {"iso2022jp.txt", "9", "iso2022jp.txt.hint9"},
        {"utf16le.txt", "9", "utf16le.txt.hint9"},
        {"eucjp_kana.txt", "7", "eucjp_kana.txt.hint7"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"text", "decode"};
        // A null hint leaves the option out. With hint 7 the call becomes text decode --hint 7
        // <path>, so the path stays last either way.
        if (c.hint) args.insert(args.end(), {"--hint", c.hint});
        args.push_back(textFixture(c.file));
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err;
        EXPECT_EQ(result.out, readBytes(fixturePath("text") / "expected" / c.expected)) << c.file;
    }
}

TEST(DkitText, UsageErrorsAndUnreadablePaths) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"text", "detect"},
             {"text", "detect", "a", "b"},
             {"text", "decode", "--hint"},
             {"text", "decode", "--hint", "x", textFixture("abc.txt")},
             {"text", "decode", "--bogus", textFixture("abc.txt")}}) {
        const DkitResult result = runDkit(args);
        // Every list here has at least two entries, so back() is valid and names the failing case.
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_NE(result.err.find("usage"), std::string::npos);
    }
    // From here the arguments are well formed and only the path is bad, so the status is 1 and the
    // message names the path.
    const std::string missing = textFixture("no-such-file.txt");
    const DkitResult absent = runDkit({"text", "decode", missing});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.err, "dkit: " + missing + ": No such file or directory\n");
    const DkitResult folder = runDkit({"text", "detect", fixturePath("text").string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "dkit: " + fixturePath("text").string() + ": not a regular file\n");
}

}  // namespace
