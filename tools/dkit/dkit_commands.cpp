/*
 * Keeps the commands under their names and runs the one the command line asks for. Dispatch, help
 * and usage errors all read one shared table, so a command has to be registered before run is
 * called. The exit status is what the command returns; the helpers here give 1 for a reported
 * failure and 2 for a bad command line.
 */
#include "dkit_commands.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace dkit {

namespace {
// A local static is built on first use, so registrations made during static initialisation of
// other source files find the map ready, in whatever order those files are initialised.
std::map<std::string, Command>& table() {
    static std::map<std::string, Command> commands;
    return commands;
}

void printUsage(FILE* out) {
    std::fprintf(out, "usage: dkit COMMAND [ARGS...]\n       dkit help COMMAND\n\ncommands:\n");
    for (const auto& [name, command] : table()) std::fprintf(out, "  %s\n", command.usage.c_str());
}
}  // namespace

void registerCommand(Command command) {
    std::string name = command.name;
    table()[name] = std::move(command);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "dkit: %s\n", message.c_str());
    return 1;
}

void printReport(std::FILE* stream, const std::string& report) {
    std::fwrite(report.data(), 1, report.size(), stream);
    if (!report.empty() && report.back() != '\n') std::fputc('\n', stream);
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int usageError(const std::string& commandName) {
    auto it = table().find(commandName);
    if (it != table().end())
        std::fprintf(stderr, "usage: %s\n", it->second.usage.c_str());
    else
        printUsage(stderr);
    return 2;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) { printUsage(stderr); return 2; }
    if (args[0] == "--help" || args[0] == "-h") { printUsage(stdout); return 0; }
    if (args[0] == "help") {
        if (args.size() != 2 && args.size() != 3) { printUsage(stderr); return 2; }
        // "help text" lists every command of the group; "help text detect" (or "help 'text
        // detect'") one command.
        const std::string asked = args.size() == 3 ? args[1] + " " + args[2] : args[1];
        bool any = false;
        for (const auto& [name, command] : table()) {
            // The added space limits the match to whole words: "db" finds "db npcs" but would not
            // find a command called "dbx".
            if (name == asked || name.rfind(asked + " ", 0) == 0) {
                std::printf("usage: %s\n%s\n", command.usage.c_str(), command.help.c_str());
                any = true;
            }
        }
        if (!any) { printUsage(stderr); return 2; }
        return 0;
    }
    // Commands are one or two words: "path resolve", "text detect".
    for (size_t words = 2; words >= 1; --words) {
        // Two words are tried before one, so "db npcs --project X" runs "db npcs" with the
        // arguments "--project" and "X". A one-word command gets its turn only when no two-word
        // name matches.
        if (args.size() < words) continue;
        std::string name = args[0];
        for (size_t i = 1; i < words; ++i) name += " " + args[i];
        auto it = table().find(name);
        if (it == table().end()) continue;
        std::vector<std::string> rest(args.begin() + static_cast<long>(words), args.end());
        try {
            return it->second.run(rest);
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    printUsage(stderr);
    return 2;
}

}  // namespace dkit
