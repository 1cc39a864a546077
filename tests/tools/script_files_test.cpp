// File.writeText and File.readText through dkit script run in a scratch project folder: the bytes
// of every encoding, "Binary" emptying the file it names (and answering false), and paths that
// would leave the folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"

namespace {

// Runs a script with the given folder as the current (project) folder.
DkitResult runIn(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    DkitResult result = runDkit(args);
    std::filesystem::current_path(previous);
    return result;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(ScriptFiles, EncodingsAreByteExactAndPathsStayInTheProject) {
    const std::filesystem::path scratch = makeScratchFolder("script-files");
    const std::filesystem::path project = scratch / "project";
    writeBytes(project / "binary.txt", "keep");
    writeBytes(scratch / "outside.txt", "secret");
    const DkitResult r =
        runIn(project, {"script", "run", "--no-global", (fixturePath("script/files") / "write.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "true\ntrue\ntrue\ntrue\ntrue\ntrue\ntrue\ntrue\nfalse\n[]\n[]\ntrue\n") << r.err;
    EXPECT_EQ(count(r.err, "The filename is invalid."), 5u) << r.err;

    // "A", two kanji and a half-width katakana, which ISO-2022-JP folds to full width.
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"utf8n.txt", "\xEF\xBB\xBF" "A\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1"},
        {"utf8.txt", "A\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1"},
        {"sub/utf8.txt", "A\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1"},
        {"utf16.txt", std::string("\xFF\xFE" "A\0\xE5\x65\x2C\x67\x71\xFF", 10)},
        {"utf16be.txt", std::string("\xFE\xFF\0A\x65\xE5\x67\x2C\xFF\x71", 10)},
        {"sjis.txt", "A\x93\xFA\x96\x7B\xB1"},
        {"eucjp.txt", "A\xC6\xFC\xCB\xDC\x8E\xB1"},
        {"jis.txt", "A\x1B$BF|K\\%\"\x1B(B"},
        {"binary.txt", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readBytes(project / c.file), c.bytes) << c.file;
    EXPECT_FALSE(std::filesystem::exists(scratch / "x"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "..\\x"));
    EXPECT_FALSE(std::filesystem::exists(project / "C:x"));
    std::filesystem::remove_all(scratch);
}

// The default Locale follows LANG (LC_ALL and LC_MESSAGES unset); Japanese stays Japanese.
TEST(ScriptFiles, LocaleFollowsLang) {
    const std::filesystem::path scratch = makeScratchFolder("script-locale");
    writeBytes(scratch / "default.txt", "var d = Locale.getDefault(); trace(d.getLanguageName());");
    const std::string fixture = (fixturePath("script/run") / "locale.txt").string();
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    const struct {
        const char* lang;
        const char* name;
    } cases[] = {{"ja_JP.UTF-8", "Japanese\n"}, {"C", "English\n"}};
    for (const auto& c : cases) {
        ::setenv("LANG", c.lang, 1);
        DkitResult r = runDkit({"script", "run", "--no-global", fixture});
        EXPECT_EQ(r.status, 0) << c.lang << r.err;
        EXPECT_EQ(r.out, "Japanese\ntrue\ntrue\ntrue\n") << c.lang;
        r = runDkit({"script", "run", "--no-global", (scratch / "default.txt").string()});
        EXPECT_EQ(r.out, c.name) << c.lang << r.err;
    }
    std::filesystem::remove_all(scratch);
}
