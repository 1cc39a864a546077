// dkit maze: the fixture project of the exploring checks.
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "maze_fixtures.h"

namespace maze_command {

namespace {

int mazeFixtures(const std::vector<std::string>& args) {
    bool tavern = false;
    std::vector<std::string> folders;
    dkit::OptionReader reader;
    reader.flag("--tavern", tavern);
    // The size test comes before the element is touched, so an empty list is never indexed. A
    // leading dash is refused, which keeps a mistyped option from becoming a folder name.
    if (!reader.read(args, folders) || folders.size() != 1 || folders[0].empty() || folders[0][0] == '-') {
        return dkit::usageError("maze fixtures");
    }
    // A value coming back is the error text; none means success.
    if (const auto error = maze_fixtures::writeProject(folders[0], tavern)) return dkit::fail(*error);
    return 0;
}

// Constructing this object at program start registers the command with its handler.
const dkit::Registration mazeFixturesCommand({
    "maze fixtures",
    "maze fixtures DIR [--tavern]",
    "Writes the exploring fixture project: databases, Project/B1F.map and B2F.map, the 2D town, the scripts\n"
    "and (without --tavern) Data/Save.xml with its variants under Saves/.",
    mazeFixtures,
});

}  // namespace

}  // namespace maze_command
