// dkit maze: the fixture project of the exploring checks.
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "maze_fixtures.h"

namespace {

int fixtures(const std::vector<std::string>& args) {
    bool tavern = false;
    std::string folder;
    for (const std::string& arg : args) {
        if (arg == "--tavern") tavern = true;
        else if (folder.empty() && !arg.empty() && arg[0] != '-') folder = arg;
        else return dkit::usageError("maze fixtures");
    }
    if (folder.empty()) return dkit::usageError("maze fixtures");
    if (const auto error = maze_fixtures::writeProject(folder, tavern)) return dkit::fail(*error);
    return 0;
}

const dkit::Registration fixturesCommand({
    "maze fixtures",
    "dkit maze fixtures DIR [--tavern]",
    "Writes the exploring fixture project: databases, Project/B1F.map and B2F.map, the 2D town, the scripts\n"
    "and (without --tavern) Data/Save.xml with its variants under Saves/.",
    fixtures,
});

}  // namespace
