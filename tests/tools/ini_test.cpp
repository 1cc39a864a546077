/*
 * Runs dkit's ini commands as a user would and judges them by exit status, by output and by the
 * exact bytes left in the file. The fixture gives each test an empty scratch folder, so the first
 * set in a test creates its file and later commands build on what earlier ones wrote. Values go in
 * and come out as UTF-8, whatever encoding the file has.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"

namespace fs = std::filesystem;

namespace {

class IniTool : public ::testing::Test {
protected:
    void SetUp() override { dir = makeScratchFolder("ini-tool"); }
    void TearDown() override { fs::remove_all(dir); }

    // With `out` left empty the command must print nothing at all, which is what a successful set
    // or delete does.
    void run(const std::vector<std::string>& args, const std::string& out = "") {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, out);
    }

    fs::path dir;
};

}  // namespace

TEST_F(IniTool, NewFileIsCp932WithCrLfAndReadsInAnyLetterCase) {
    const std::string file = (dir / "new.ini").string();
    run({"ini", "set", file, "Player", "Name", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"});  // テスト
    run({"ini", "set", file, "Player", "Level", "3"});
    EXPECT_EQ(readBytes(file), "[Player]\r\nName=\x83\x65\x83\x58\x83\x67\r\nLevel=3\r\n");
    run({"ini", "get", file, "PLAYER", "name"}, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\n");
    // The trailing 9 is a default; it must lose to the stored 3, and win below where the key is
    // missing.
    run({"ini", "get", file, "player", "LEVEL", "9"}, "3\n");
    run({"ini", "get", file, "player", "missing", "9"}, "9\n");
    // A missing file with no default is no failure: an empty line and status 0.
    run({"ini", "get", (dir / "absent.ini").string(), "a", "b"}, "\n");
}

TEST_F(IniTool, AValueOutsideCp932TurnsTheFileIntoUtf16) {
    const std::string file = (dir / "wide.ini").string();
    run({"ini", "set", file, "S", "k", "v"});
    run({"ini", "set", file, "S", "name", "\xC3\xA4"});  // ä
    // The line k=v, stored before, must be converted along with the new one.
    const std::u16string text = u"[S]\r\nk=v\r\nname=\u00E4\r\n";
    EXPECT_EQ(readBytes(file), "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()),
                                                         text.size() * 2));
    run({"ini", "get", file, "s", "NAME"}, "\xC3\xA4\n");
}

TEST_F(IniTool, EditsKeepCommentsAndUnknownLines) {
    const std::string file = (dir / "settings.ini").string();
    writeBytes(file, readBytes(fixturePath("ini/commented.ini")));
    run({"ini", "get", file, "font", "name"}, "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF\n");
    run({"ini", "set", file, "window", "width", "800"});
    run({"ini", "set", file, "WINDOW", "Depth", "32"});
    run({"ini", "delete", file, "Font", "Size"});
    EXPECT_EQ(readBytes(file).find("Size=12"), std::string::npos);
    EXPECT_NE(readBytes(file).find("[Font]"), std::string::npos);
    // Without a key the whole section goes.
    run({"ini", "delete", file, "font"});
    EXPECT_EQ(readBytes(file), readBytes(fixturePath("ini/commented.expected.ini")));
}

TEST_F(IniTool, FailuresAndUsage) {
    const DkitResult unreadable = runDkit({"ini", "get", dir.string(), "a", "b"});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err, "dkit: " + dir.string() + ": not a regular file\n");
    const DkitResult badKey = runDkit({"ini", "set", (dir / "x.ini").string(), "S", "a=b", "v"});
    EXPECT_EQ(badKey.status, 1);
    EXPECT_FALSE(fs::exists(dir / "x.ini"));
    // Missing arguments give status 2; a well-formed request that fails gives 1.
    EXPECT_EQ(runDkit({"ini", "set", "f", "s", "k"}).status, 2);
    EXPECT_EQ(runDkit({"ini", "delete", "f"}).status, 2);
    EXPECT_EQ(runDkit({"ini", "get", "f", "s"}).status, 2);
}
