/*
 * Drives dkit path resolve through runDkit and checks status, output and error text: stored paths
 * with backslashes or the wrong case come back in the fixture tree's own spelling, and paths
 * leading out of a scratch root are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"

namespace fs = std::filesystem;

TEST(PathTool, ResolvesStoredPathsInAFixtureTree) {
    const std::string root = fixturePath("paths/tree").string();
    const struct { const char* stored; const char* expected; } cases[] = {
        {"graphics\\town.png", "/Graphics/Town.PNG"},
        {"SCRIPTS/GLOBAL.TXT", "/Scripts/Global.txt"},
        {"Graphics\\new.png", "/Graphics/new.png"},
    };
    for (const auto& c : cases) {
        const DkitResult result = runDkit({"path", "resolve", root, c.stored});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, root + c.expected + "\n");
    }
}

TEST(PathTool, RefusesPathsLeavingTheRoot) {
    const fs::path scratch = makeScratchFolder("path-tool");
    // The link lies inside the root but points to /tmp, so "link" and "link\x" must be refused
    // although their text never climbs out.
    fs::create_directory_symlink("/tmp", scratch / "link");
    for (const char* stored : {"..\\x", "/etc/passwd", "C:\\x", "link", "link\\x"}) {
        const DkitResult result = runDkit({"path", "resolve", scratch.string(), stored});
        EXPECT_EQ(result.status, 1) << stored;
        EXPECT_EQ(result.err.rfind("dkit: Stored path \"" + std::string(stored) + "\"", 0), 0u)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    fs::remove_all(scratch);
    EXPECT_EQ(runDkit({"path", "resolve", "only-one-argument"}).status, 2);
    // The scratch folder is gone by now: a missing root gives 1, a wrong argument count 2.
    EXPECT_EQ(runDkit({"path", "resolve", (scratch / "gone").string(), "x"}).status, 1);
}
