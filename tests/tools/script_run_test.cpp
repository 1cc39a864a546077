// dkit script run over the fixtures in tests/fixtures/script/run: each script carries its
// expectations as comments: "// args: ..." (options), "// expect: TEXT" (the stdout lines in
// order), "// expect stderr: TEXT" (a text stderr holds), "// expect exit: N".
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

using Expectations = ScriptExpectations;

class ScriptRunFixture : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ScriptRunFixture, MatchesItsExpectations) {
    const std::filesystem::path file = fixturePath("script/run") / GetParam();
    const Expectations expected = readScriptExpectations(file);
    std::vector<std::string> args = {"script", "run"};
    args.insert(args.end(), expected.args.begin(), expected.args.end());
    args.push_back(file.string());
    const DkitResult result = runDkit(args);
    EXPECT_EQ(result.status, expected.status) << result.err;
    // Line ends inside a traced text ("\r\n" of a table) split the output the same way.
    std::vector<std::string> want;
    for (const std::string& line : expected.out) want.push_back(line);
    std::vector<std::string> got;
    for (std::string line : textLines(result.out)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        got.push_back(line);
    }
    EXPECT_EQ(got, want) << result.err;
    for (const std::string& text : expected.err) EXPECT_NE(result.err.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScriptRunFixture,
                         ::testing::Values("values.txt", "vm.txt", "errors.txt", "library.txt", "containers.txt",
                                           "natives.txt", "locale.txt", "runaway.txt", "deep.txt", "members.txt"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(ScriptRunCommand, CompileErrorsUsageAndTheFrameLimit) {
    const std::filesystem::path scratch = makeScratchFolder("script-run");
    writeBytes(scratch / "bad.txt", "var = ;");
    writeBytes(scratch / "loop.txt", "while (true) { waitFrame(0); }");
    DkitResult r = runDkit({"script", "run", (scratch / "bad.txt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("E101"), std::string::npos);
    EXPECT_EQ(runDkit({"script", "run", (scratch / "missing.txt").string()}).status, 1);
    EXPECT_EQ(runDkit({"script", "run", "--seed"}).status, 2);
    r = runDkit({"script", "run", "--max-frames", "3", (scratch / "loop.txt").string()});
    EXPECT_EQ(r.status, 4);
    std::filesystem::remove_all(scratch);
}
