// The speech and JScript bridges: the messages scripts send, and JavaScript run in a bounded
// heap from project files only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_test_support.h"
#include "game/script/jscript.h"
#include "game/script/speech_output.h"

using Lines = std::vector<std::string>;

namespace {

// Creates missing folders first and writes in binary mode, so the text reaches the disk byte for
// byte.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sets up a project folder with three scripts and, one level above it, another calc.js whose twice
// returns its argument unchanged. That outer file really exists, so a failed load of it shows that
// the path was refused, not that the file was missing.
class BridgeTest : public EngineScriptTest {
protected:
    void SetUp() override {
        EngineScriptTest::SetUp();
        folder = std::filesystem::path(::testing::TempDir()) / "engine_bridges" / "project";
        // Removes the parent as well, since the outer calc.js lies there and could remain from an
        // aborted run.
        std::filesystem::remove_all(folder.parent_path());
        writeFile(folder / "Scripts/calc.js", "function twice(s) { return s + s; }");
        writeFile(folder / "Scripts/other.js", "function other() { return 'other'; }");
        writeFile(folder / "Scripts/broken.js", "function (");
        writeFile(folder.parent_path() / "calc.js", "function twice(s) { return s; }");
        setScriptProjectFolder(folder);
        game::setSpeechOutput(speech);
    }
    void TearDown() override {
        game::setSpeechOutput(nullptr);
        // The limit is static and would carry over from the tests that shorten it.
        game::JScript::setTimeLimit(5000);
        setScriptProjectFolder({});
        std::filesystem::remove_all(folder.parent_path());
        EngineScriptTest::TearDown();
    }

    std::filesystem::path folder;
    std::shared_ptr<game::RecordingSpeechOutput> speech = std::make_shared<game::RecordingSpeechOutput>();
};

}  // namespace

// Empty text still sends a message, but without a space after "Speak".
TEST_F(BridgeTest, TextToWavSendsItsCommands) {
    Script script;
    ASSERT_EQ(run(script, u"TextToWav.speak(\"hello\"); TextToWav.speak(\"\"); TextToWav.stop();"), "");
    EXPECT_EQ(speech->takeMessages(), (std::vector<std::u16string>{u"Speak hello", u"Speak", u"Stop"}));
}

TEST_F(BridgeTest, JScriptLoadsOnlyCodeThatRunsAndOnlyProjectFiles) {
    // Keeps the endless loop further down short.
    game::JScript::setTimeLimit(200);
    Script script;
    ASSERT_EQ(run(script,
                  u"var js = new JScript();"
                  u"trace(js.executeStatement(\"1\")); trace(\"\" + js.release());"
                  u"trace(\"\" + js.load(\"Scripts/missing.js\") + \" \" + js.load(\"Scripts/broken.js\") + \" \" + js.load(\"Scripts/calc.js\"));"
                  u"trace(js.executeStatement(\"twice('ab')\")); trace(js.executeStatement(\"1 + 1\"));"
                  u"trace(js.executeStatement(\"nosuch()\")); trace(js.executeStatement(\"twice('日本')\"));"
                  u"trace(js.executeStatement(\"'😀'\"));"
                  u"trace(\"\" + js.load(\"Scripts/other.js\") + \" \" + js.executeStatement(\"typeof other\"));"
                  u"trace(js.executeStatement(\"while (true) {}\"));"
                  u"trace(\"\" + js.release() + \" \" + js.load(\"Scripts/other.js\") + \" \" + js.executeStatement(\"other()\"));"
                  u"trace(\"\" + js.release() + \" \" + js.load(\"../calc.js\") + \" \" + js.load(\"/etc/passwd\"));"),
              "");
    // Before a load, statements give an empty string and release gives false. "abab" comes from
    // the project's calc.js, as the outer one would give "ab". The number 2 comes back empty, like
    // an error, while strings keep their characters beyond ASCII. A second load returns true yet
    // leaves other undefined until a release, after which it works.
    EXPECT_EQ(take(), (Lines{"", "false", "false false true", "abab", "", "", "日本日本", "\xF0\x9F\x98\x80",
                             "true undefined", "", "true true other", "true false false"}));
}

TEST_F(BridgeTest, JScriptHeapIsBounded) {
    // Gives the doubling strings more time to fill the heap before the clock stops them.
    game::JScript::setTimeLimit(2000);
    game::JScript js;
    ASSERT_TRUE(js.load(u"Scripts/calc.js"));
    // Memory exhaustion is an error like any other; the heap stays usable.
    EXPECT_EQ(js.executeStatement(u"var a = ['x']; while (true) a.push(a[a.length - 1] + a[a.length - 1]);"), u"");
    // Endless recursion is also reported as an empty string and does not end the process.
    EXPECT_EQ(js.executeStatement(u"function deep(n) { return deep(n + 1); } deep(0)"), u"");
    // Dropping the array frees its strings, and twice still answers, so the loaded script outlived
    // both errors.
    EXPECT_EQ(js.executeStatement(u"a = null; twice('ok')"), u"okok");
}
