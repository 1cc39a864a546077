// The map path of the game's command line: found in the starting folder, else in the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/app/run_game.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "map";
}

}  // namespace

TEST(MapArgument, ARelativePathIsLookedForInTheStartingFolderThenInTheProject) {
    const fs::path root = fs::temp_directory_path() / "map_argument_test";
    fs::remove_all(root);
    const fs::path start = root / "start";
    const fs::path project = root / "project";
    touch(project / "Project/B2.map");
    touch(project / "Project/B1.map");
    touch(start / "Project/B1.map");
    touch(start / "copy.map");
    struct Case {
        std::string argument;
        fs::path expected;  // empty: refused
    };
    const Case cases[] = {
        {"Project/B2.map", project / "Project/B2.map"},      // as `game --help` shows it, from anywhere
        {"Project/B1.map", start / "Project/B1.map"},        // the starting folder comes first
        {"copy.map", start / "copy.map"},
        {"./Project/../Project/B2.map", project / "Project/B2.map"},
        {(project / "Project/B2.map").string(), project / "Project/B2.map"},
        {"Project/B9.map", {}},
        {(root / "elsewhere/B2.map").string(), {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const fs::path found = game::app::resolveMapArgument(c.argument, start, project, error);
        EXPECT_EQ(found, c.expected) << c.argument;
        if (c.expected.empty()) EXPECT_NE(error.find("No map " + c.argument), std::string::npos) << error;
    }
    fs::remove_all(root);
}
