// dkit editor drive on the "Database" sheet from outside, on the fixture project that
// `dkit editor fixtures --kind sheet` writes: what each run prints and which files it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class DkitDatabaseSheet : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_database");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "sheet", project.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    DkitResult drive(const std::vector<std::string>& steps) {
        std::vector<std::string> args = {"editor", "drive", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string()};
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    fs::path folder, project;
};

TEST_F(DkitDatabaseSheet, StartTabAndUsage) {
    const DkitResult run = drive({"--open", "database", "--tab", "Races", "--ok", "--reopen", "--cancel", "--reopen", "--cancel"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesStarting(run.out, "start-tab"), (std::vector<std::string>{"start-tab 4", "start-tab 4", "start-tab 4"}));
    EXPECT_EQ(linesStarting(run.out, "open database"),
              (std::vector<std::string>{"open database Chars", "open database Races", "open database Races"}));

    EXPECT_EQ(drive({"--open", "database", "--frobnicate"}).status, 2);
    EXPECT_EQ(drive({"--open", "database:Nope"}).status, 2);
    EXPECT_EQ(drive({"--open", "database", "--select", "x"}).status, 2);
    const DkitResult missing = drive({"--open", "database:Action", "--select", "999"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: step 1 (--select 999): there is no row 999"), std::string::npos) << missing.err;

    const DkitResult command = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--command", "221"});
    EXPECT_TRUE(has(command.out, "dialog Database cancel")) << command.out << command.err;
}

}  // namespace

// ---- the small record dialogs' commands ----
namespace {

TEST_F(DkitDatabaseSheet, RecordDialogCommandsOpenTheirDialogs) {
    const DkitResult command =
        runDkit({"editor", "run", "--project", project.string(), "--settings", (folder / "editor.ini").string(),
                 "--command", "223", "--command", "226", "--command", "237", "--command", "238"});
    ASSERT_EQ(command.status, 0) << command.err;
    // The marker dialog's title is a string-table text ("MarkerDatabase" untranslated).
    const std::vector<std::string> dialogs = linesStarting(command.out, "dialog ");
    ASSERT_EQ(dialogs.size(), 4u) << command.out;
    EXPECT_EQ(dialogs[0], "dialog Flag Manager cancel");
    EXPECT_EQ(dialogs[1], "dialog TreasureBox Manager cancel");
    EXPECT_EQ(dialogs[2].rfind("dialog Marker", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3], "dialog Type Database cancel");
    EXPECT_EQ(command.out.find("is not available yet"), std::string::npos) << command.out;
}

}  // namespace
