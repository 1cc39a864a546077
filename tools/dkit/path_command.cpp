// dkit path resolve ROOT STORED: prints the real path of a stored project path under ROOT.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "platform/path_resolver.h"

namespace path_command {

namespace {

// Prints the path to standard output only on success, so a caller can use the output directly.
int resolve(const std::vector<std::string>& args) {
    if (args.size() != 2) return dkit::usageError("path resolve");
    std::error_code ec;
    // A file at this path leaves ec clear, hence the separate text; a failed lookup brings the
    // system's message.
    if (!std::filesystem::is_directory(args[0], ec))
        return dkit::fail(args[0] + ": " + (ec ? ec.message() : "not a folder"));
    const platform::PathResolver resolver(args[0]);
    const platform::PathResult result = resolver.resolve(args[1]);
    // The resolver turns down a path by returning an error, which becomes the command's message.
    if (!result) return dkit::fail(result.error());
    std::printf("%s\n", result.path().c_str());
    return 0;
}

const dkit::Registration resolveCommand({
    "path resolve",
    "path resolve ROOT STORED",
    "Prints the real path under the project folder ROOT of the path STORED as a project file\n"
    "keeps it: '\\' separates like '/', names match ignoring letter case, missing names are kept\n"
    "as given. Absolute paths, drive letters, \"..\" and links leading outside ROOT fail.",
    resolve,
});

}  // namespace

}  // namespace path_command
