#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dkit {

// A subcommand: its name ("text detect"), one usage line, a longer help text, and the body,
// which receives the arguments after the name and returns the exit status (0 ok, 1 failure,
// 2 usage error).
struct Command {
    std::string name;
    std::string usage;
    std::string help;
    std::function<int(const std::vector<std::string>&)> run;
};

// Adds a command to the table; used through a static Registration object in each file.
void registerCommand(Command command);
struct Registration {
    explicit Registration(Command command) { registerCommand(std::move(command)); }
};

int run(int argc, char** argv);

// Shared reporting: "dkit: <message>" on stderr and exit status 1 / 2.
int fail(const std::string& message);
int usageError(const std::string& commandName);
// Writes a compiler's report as it stands, ending it with a line end when it has none.
void printReport(std::FILE* stream, const std::string& report);
// Writes `line` and a line end on stdout and flushes it, so it shows before what follows.
void printLine(const std::string& line);

}  // namespace dkit
