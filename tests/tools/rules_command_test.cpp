// dkit rules over the fixture project of tests/fixtures/rules (made UTF-16 by the build): each
// command's output against its expected file, the ini file of the start-up, and bad input.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

const std::filesystem::path kProject = std::filesystem::path(KIT_BUILT_FIXTURES) / "rules" / "project";

std::string expected(const std::string& name) { return readBytes(fixturePath("rules/expected") / name); }

TEST(RulesCommand, OutputsMatchTheExpectedFiles) {
    const std::string project = kProject.string();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"rules", "startup", project, "--key", "Fight"}, "startup.txt"},
        {{"rules", "attack", project, "--seed", "1", "c:0", "e:1"}, "attack-character.txt"},
        {{"rules", "attack", project, "--seed", "1", "--trace", "e:1", "c:2"}, "attack-drain.txt"},
        {{"rules", "attack", project, "--seed", "2", "--defend", "--group", "1", "c:0", "e:0"}, "attack-defend.txt"},
        {{"rules", "skill", project, "--seed", "3", "c:1", "Heal", "c:1", "c:2"}, "skill-heal.txt"},
        {{"rules", "skill", project, "--seed", "3", "c:1", "3", "e:0", "e:2"}, "skill-blaze.txt"},
        {{"rules", "skill", project, "--seed", "3", "--item", "c:0", "2", "c:1"}, "skill-item.txt"},
        {{"rules", "levelup", project, "--seed", "4", "--times", "2", "c:2"}, "levelup.txt"},
        {{"rules", "enemies", project, "--seed", "5", "0"}, "enemies.txt"},
        {{"rules", "enemies", project, "--seed", "5", "--trace", "2"}, "enemies-trace.txt"},
    };
    for (const auto& [args, file] : cases) {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << file << ": " << result.err;
        EXPECT_EQ(result.out, expected(file)) << file;
    }
}

TEST(RulesCommand, StartupCreatesTheIniFileOnce) {
    const std::filesystem::path folder = makeScratchFolder("rules-startup");
    const std::string ini = (folder / "Game.ini").string();
    DkitResult result = runDkit({"rules", "startup", kProject.string(), "--ini", ini});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("ini: created " + ini + " (2 bytes)\n"), std::string::npos) << result.out;
    EXPECT_EQ(readBytes(ini), "\xFF\xFE");
    result = runDkit({"rules", "startup", kProject.string(), "--ini", ini});
    EXPECT_NE(result.out.find("ini: kept " + ini + "\n"), std::string::npos) << result.out;
    std::filesystem::remove_all(folder);
}

TEST(RulesCommand, BadInput) {
    const std::string project = kProject.string();
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"rules", "attack", project, "c:0"}, 2},
        {{"rules", "attack", project, "--seed", "x", "c:0", "e:1"}, 2},
        {{"rules", "attack", project, "c:9", "e:1"}, 1},
        {{"rules", "attack", project, "c:0", "e:77"}, 1},
        {{"rules", "attack", project, "c:0", "x1"}, 1},
        {{"rules", "skill", project, "c:0", "Nothing", "c:1"}, 1},
        {{"rules", "skill", project, "--item", "e:1", "2", "c:1"}, 1},
        {{"rules", "levelup", project, "e:1"}, 1},
        {{"rules", "enemies", project, "99"}, 1},
        {{"rules", "enemies", "/nonexistent/folder", "0"}, 1},
        {{"rules", "startup", project, "--language", "2"}, 2},
    };
    for (const auto& [args, status] : cases) {
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, status) << args.back();
        if (status == 1) {
            EXPECT_EQ(result.err.rfind("dkit: ", 0), 0u) << result.err;
        }
    }
}

}  // namespace
