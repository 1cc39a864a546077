// dkit game registry: what the game's script registrations add to the class and function
// registries, in the listing the script editor's API dump shares.
#include <cstdio>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "game/script/script_engine.h"
#include "script/registry_dump.h"
#include "script/script_library.h"

namespace {

int registry(const std::vector<std::string>& args) {
    bool engine = false;
    bool all = false;
    for (const std::string& arg : args) {
        if (arg == "--engine") engine = true;
        else if (arg == "--all") all = true;
        else return dkit::usageError("game registry");
    }
    if (!engine) return dkit::usageError("game registry");
    initScriptLibrary();
    const RegistrySnapshot before = takeRegistrySnapshot();
    game::ScriptEngine::registerClasses();
    const std::string listing = all ? dumpRegistry() : dumpRegistry(&before);
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}

const dkit::Registration registration({"game registry", "game registry --engine [--all]",
                                       "Registers the script library, then the engine classes, and prints what the\n"
                                       "engine added or replaced (--all: everything): classes with their members'\n"
                                       "kind, argument count, hidden flag and type, then the global functions.",
                                       registry});

}  // namespace
