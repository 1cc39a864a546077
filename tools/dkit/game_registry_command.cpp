// dkit game registry: what the engine's gameRegistryRegistration adds (--engine, in the script editor's
// listing), the script registry after the game's gameRegistryRegistration (--game), or the rows of the game's
// API table in the same sorted listing (--table); with --all the script library's own classes and
// globals are listed too.
#include <cstdio>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "game/script/dungeon_game_system.h"
#include "rules/install_rules.h"
#include "script/class_registry.h"
#include "script/game_api_table.h"
#include "game/script/script_engine.h"
#include "script/registry_dump.h"
#include "script/script_library.h"

namespace game_registry_command {

namespace {

// The library's listing with the rows applied: a row replaces a member of its name.
RegistryDump applyRows(RegistryDump dump) {
    for (const script_api::GameApiRow& row : script_api::gameApiRows()) {
        if (row.className.empty()) {
            dump.globals.push_back({std::string(row.name)});
            continue;
        }
        RegistryDumpClass* target = nullptr;
        for (RegistryDumpClass& cls : dump.classes)
            if (cls.name == row.className) target = &cls;
        if (!target) target = &dump.classes.emplace_back(RegistryDumpClass{std::string(row.className), {}});
        std::erase_if(target->members, [&](const RegistryDumpMember& m) { return m.name == row.name; });
        target->members.push_back({std::string(row.name), row.isStatic, row.arity, row.hidden, std::string(row.typeName)});
    }
    return dump;
}

int engineRegistry(bool all) {
    initScriptLibrary();
    const RegistrySnapshot before = takeRegistrySnapshot();
    game::ScriptEngine::registerClasses();
    const std::string listing = all ? dumpRegistry() : dumpRegistry(&before);
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}

int registry(const std::vector<std::string>& args) {
    bool all = false;
    std::string mode;
    dkit::OptionReader reader;
    reader.flag("--all", all);
    // One listing: the game's, the table's or the engine's.
    for (const char* name : {"--game", "--table", "--engine"}) {
        reader.values(name, 0, [&mode, name](const std::vector<std::string>&) {
            if (!mode.empty()) return false;
            mode = name;
            return true;
        });
    }
    std::vector<std::string> words;
    if (!reader.read(args, words) || !words.empty() || mode.empty()) return dkit::usageError("game registry");
    if (mode == "--engine") return engineRegistry(all);
    clearScriptRegistries();
    registerBuiltinClasses();
    const RegistryDump library = dumpScriptRegistry();
    RegistryDump listing;
    if (mode == "--table") {
        const RegistryDump withRows = applyRows(library);
        listing = all ? withRows : registryDifference(library, withRows);
    } else {
        rules::installRules();
        game::DungeonGameSystem::registerScriptInterface();
        const RegistryDump game = dumpScriptRegistry();
        listing = all ? game : registryDifference(library, game);
    }
    const std::string text = formatRegistryDump(listing);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

const dkit::Registration gameRegistryRegistration({"game registry", "game registry --engine|--game|--table [--all]",
                                       "Lists what the engine classes' registration adds or replaces (--engine), or the\n"
                                       "script classes, members and globals that the game's registration creates\n"
                                       "(--game) or that the game's API table holds (--table), in one sorted form;\n"
                                       "--all adds the script library's own.",
                                       registry});

}  // namespace

}  // namespace game_registry_command
