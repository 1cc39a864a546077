// dkit editor drive on the "Database" sheet from outside, on the fixture project that
// `dkit editor fixtures --kind sheet` writes: what each run prints and which files it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// ---- the script and formula database dialogs ----
TEST_F(DkitDatabaseSheet, ScriptAndFormulaCommandsOpenTheirDialogs) {
    for (const auto& [command, line] : {std::pair{"234", "dialog ScriptDatabase cancel"}, std::pair{"236", "dialog FormulaDatabase cancel"}}) {
        const DkitResult run = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--command", command});
        EXPECT_TRUE(has(run.out, line)) << run.out << run.err;
        EXPECT_EQ(run.out.find("not available"), std::string::npos) << run.out;
    }
}

// The skills-items fixture project: browsing writes nothing, and an edit writes its list only.
class DkitSkillsClasses : public DkitDatabaseSheet {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_skills_classes");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "skills-items", project.string()}).status, 0);
    }
    // Every file of the project with its bytes.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(project)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all[fs::relative(entry.path(), project).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }
};

TEST_F(DkitSkillsClasses, BrowsingWritesNothing) {
    const auto before = files();
    std::vector<std::string> steps = {"--open", "database:Skills"};
    for (int row = 1; row <= 7; ++row) steps.insert(steps.end(), {"--select", std::to_string(row)});
    steps.insert(steps.end(), {"--tab", "Classes", "--select", "1", "--rows", "--select", "0", "--ok"});
    const DkitResult run = drive(steps);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(linesStarting(run.out, "wrote").empty()) << run.out;
    EXPECT_TRUE(has(run.out, "row learningSkillTable 1 2|4|007|7||")) << run.out;
    EXPECT_EQ(files(), before);
}

TEST_F(DkitSkillsClasses, EditsWriteTheirListAndControlStatesFollowTheSpecialType) {
    const DkitResult run = drive({"--open", "database:Skills", "--select", "1", "--set", "specialTypeChoice=2", "--dump",
                                  "--select", "2", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesStarting(run.out, "wrote"), (std::vector<std::string>{"wrote Data/Skills.xml"}));
    EXPECT_TRUE(has(run.out, "control mpCostField off 3")) << run.out;  // forced to 0 when stored
    EXPECT_TRUE(has(run.out, "control resistanceFormulaPane hidden -")) << run.out;
    EXPECT_TRUE(has(run.out, "control attributeList on -")) << run.out;

    const DkitResult classes = drive({"--open", "database:Classes", "--select", "0", "--set", "exp2=200", "--set",
                                      "formulaPane.1=0", "--select", "1", "--ok"});
    ASSERT_EQ(classes.status, 0) << classes.err;
    EXPECT_EQ(linesStarting(classes.out, "wrote"), (std::vector<std::string>{"wrote Data/Classes.xml"}));
    const DkitResult shown = drive({"--open", "database:Classes", "--select", "0", "--dump", "--cancel"});
    EXPECT_TRUE(has(shown.out, "control exp2 on 200")) << shown.out;
    EXPECT_TRUE(has(shown.out, "control exp13 on 700")) << shown.out;
    EXPECT_TRUE(has(shown.out, "control formulaPane.1 on 0")) << shown.out;
}

}  // namespace
