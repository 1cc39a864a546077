// dkit game: the window goldens and their descriptions, the markup fixtures with their expected
// output, and the errors of the window descriptions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "run_dkit.h"

namespace {

// Gives each test a scratch folder of its own with a fresh fixture project below it, both removed
// afterwards. The project is written by dkit itself, so `game fixtures` has to work before a test
// here can run.
class DkitGame : public testing::Test {
protected:
    void SetUp() override {
        out = makeScratchFolder("dkit_game");
        project = out / "project";
        // A fatal failure in SetUp keeps the test body from running without its project.
        ASSERT_EQ(runDkit({"game", "fixtures", project.string()}).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(out); }

    // The lines of a case list, without comments, split at blanks.
    static std::vector<std::vector<std::string>> cases(const std::filesystem::path& file) {
        // Rows are not checked for length. Callers read row[0] and row[1] straight away, so every
        // line kept must hold at least two words.
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(readBytes(file));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::vector<std::string> row;
            for (std::string word; words >> word;) row.push_back(word);
            rows.push_back(row);
        }
        return rows;
    }

    std::filesystem::path out;
    std::filesystem::path project;
};

TEST_F(DkitGame, WindowsMatchTheirGoldensAndDescriptions) {
    const auto game = fixturePath("game");
    const auto rows = cases(game / "windows" / "goldens.txt");
    // An empty list would let the loop below pass without having compared a thing.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        // A row is the golden's name, the window description's name, then extra arguments. "a b @
        // +describe" renders windows/b.xml with the project folder as an argument and compares
        // with golden/a.png, so several goldens can share one description.
        const std::string& name = row[0];
        SCOPED_TRACE(name);
        const auto rendered = out / (name + ".png");
        std::vector<std::string> args = {"game", "render-window", (game / "windows" / (row[1] + ".xml")).string(),
                                         rendered.string()};
        // "+describe" is a mark of the case list, not an argument: it adds --describe at the end
        // and turns on the check of the printed text. "@" stands for the project folder, whose
        // path is known only at run time.
        bool describe = false;
        for (size_t i = 2; i < row.size(); ++i) {
            if (row[i] == "+describe") describe = true;
            else args.push_back(row[i] == "@" ? project.string() : row[i]);
        }
        if (describe) args.push_back("--describe");
        const DkitResult result = runDkit(args);
        // A failed render ends the whole test, as there is no picture to compare. A differing
        // picture is only noted and the next rows still run.
        ASSERT_EQ(result.status, 0) << result.err;
        const DkitResult same = runDkit({"picture", "compare", "--tolerance", "8", (game / "golden" / (name + ".png")).string(),
                                         rendered.string()});
        EXPECT_EQ(same.status, 0) << same.out;
        if (describe) {
            EXPECT_EQ(result.out, readBytes(game / "golden" / (name + ".describe.txt")));
        }
    }
}

TEST_F(DkitGame, MarkupFixturesPrintAsExpected) {
    const auto markup = fixturePath("game") / "markup";
    for (const auto& row : cases(markup / "cases.txt")) {
        const std::string& name = row[0];
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"game", "markup", (markup / (name + ".txt")).string()};
        // The second word is the expected exit status; the words from the third on are passed to
        // dkit as they stand. Output is compared for failing statuses too.
        args.insert(args.end(), row.begin() + 2, row.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, std::stoi(row[1])) << result.err;
        EXPECT_EQ(result.out, readBytes(markup / (name + ".expected")));
    }
}

TEST_F(DkitGame, BadDescriptionsAreNamedWithTheirRow) {
    struct Case {
        const char* spec;
        const char* message;
    };
    // Rows count from 1 by line breaks: in the first case <window/> follows two of them and is
    // named at row 3.
    const Case bad[] = {
        {"<screen>\n  <menu/>\n  <window/>\n</screen>", "window at row 3: unknown element"},
        {"<screen>\n<menu x=\"big\"/>\n</screen>", "menu at row 2: x must be a number"},
        {"<screen scale=\"9\"/>", "screen at row 1: scale must be a number from 1.0 to 3.0"},
        {"<screen>\n<table>\n<column width=\"-5\"/>\n</table>\n</screen>", "column at row 3: width must be a number"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.spec);
        const auto spec = out / "bad.xml";
        writeBytes(spec, c.spec);
        const DkitResult result = runDkit({"game", "render-window", spec.string(), (out / "bad.png").string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("dkit: " + spec.string() + ": " + c.message), std::string::npos) << result.err;
    }
    // Wrong usage exits with 2, unlike the 1 for a file whose content is refused. Here the output
    // path is absent, then the width is negative.
    EXPECT_EQ(runDkit({"game", "render-window", "only-one"}).status, 2);
    EXPECT_EQ(runDkit({"game", "markup", "x.txt", "--width", "-1"}).status, 2);
    writeBytes(out / "plain.txt", "no tags");
    const DkitResult none = runDkit({"game", "markup", (out / "plain.txt").string(), "--novel"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no element"), std::string::npos);

    // Nesting deeper than the XML reader allows is refused with its message, not a crash.
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += "<a>";
    writeBytes(out / "deep.txt", deep);
    const DkitResult tooDeep = runDkit({"game", "markup", (out / "deep.txt").string(), "--novel"});
    EXPECT_EQ(tooDeep.status, 1);
    // This message is looked for on standard output, although the exit status is 1.
    EXPECT_NE(tooDeep.out.find("Elements are nested too deeply."), std::string::npos);
}

// The text a text field holds after keys on every second frame and scripted dialog answers.
TEST_F(DkitGame, TextFieldTypesThroughCellsAndTheDialog) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> answers;
        std::string text;
    };
    auto repeat = [](std::vector<std::string> keys, const std::string& key, int count) {
        keys.insert(keys.end(), static_cast<size_t>(count), key);
        return keys;
    };
    // The field holds 16 letters or 8 "あ": the 17th and the 9th "ok" add nothing. A dialog answer
    // is cut in the same way, 20 letters to 16.
    const Case cases[] = {
        {repeat({"alt", "alt"}, "ok", 17), {}, std::string(16, 'A')},
        {repeat({}, "ok", 9), {}, "ああああああああ"},
        {{"left", "ok"}, {"ＡＰＰＬＥ"}, "ＡＰＰＬＥ"},
        {{"left", "ok"}, {"ABCDEFGHIJKLMNOPQRST"}, "ABCDEFGHIJKLMNOP"},
        {{"left", "ok"}, {}, ""},  // no answer left: cancelled
        {{"ok", "ok", "backspace", "end"}, {}, "あ"},
    };
    const auto spec = fixturePath("game") / "windows" / "textfield.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> args = {"game", "render-window", spec.string(), (out / "field.png").string(),
                                         "--measure", "fixed:20", "--describe"};
        // Keys fall on frames 2, 4, 6 and so on, and the picture is taken one frame after the
        // last. Two keys end at frame 4, which gives --at 16 * 5 = 80.
        int frame = 0;
        for (const std::string& key : c.keys) {
            frame += 2;
            args.insert(args.end(), {"--key", std::to_string(frame) + ":" + key});
        }
        for (const std::string& answer : c.answers) args.insert(args.end(), {"--dialog-answer", answer});
        args.insert(args.end(), {"--at", std::to_string(16 * (frame + 1))});
        const DkitResult result = runDkit(args);
        ASSERT_EQ(result.status, 0) << result.err;
        // The closing quote is part of the search, so a field holding more than the expected text
        // does not match.
        EXPECT_NE(result.out.find("text=\"" + c.text + "\""), std::string::npos) << result.out;
    }
}

}  // namespace
