// Five small programs (bench/script/NAME.txt) run through the machine, each against the same
// program written for Lua 5.4 (NAME.lua) run by the lua5.4 binary. Only the run is timed, not the
// compile, in processor time (clock()), which both sides measure the same way. Each side runs
// kRuns times in each of kRounds rounds, the rounds of the two sides taking turns, and its
// figure is its least time: what another process on the core or a slower moment of the machine
// adds never lowers a time, so the least is the figure that least depends on the machine's load
// (a median of one block of runs each moved the ratio by a third from one sweep to the next).
// The machine runs as in the game, with the waitless budget on (5000 ms: a look at the clock
// every slice of instructions). The target is the largest ratio to Lua's time; a result that
// differs from Lua's or a missed target (not in the smoke run) makes the run exit 1. Without
// lua5.4 the Lua column prints "skipped".
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "script/waitless_limit.h"
#include "smoke_mode.h"

namespace {

const int kRuns = benchSize(5, 1);
const int kRounds = benchSize(3, 1);

struct BenchProgram {
    const char* name;
    double target;
};

struct Result {
    double seconds = -1;
    std::string value;
};

double least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

Result runOurs(const std::filesystem::path& file) {
    std::u16string text;
    if (readTextFile(file, text) == TextEncoding::Undefined) return {};
    std::string last;
    setTraceSink([&last](std::u16string_view line) { last = toMultiByte(line); });
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        Interpreter vm;
        vm.setIncludeGlobalScript(false);
        vm.compileScript(text);
        const std::clock_t start = std::clock();
        vm.runToEnd();
        times.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    setTraceSink(nullptr);
    return {least(times), last};
}

// Each run loads (compiles) the chunk first and times only its call; the chunk returns the result
// and the least time of the runs.
Result runLua(const std::filesystem::path& file) {
    const std::string harness =
        "local times = {} local r "
        "for k = 1, " + std::to_string(kRuns) + " do "
        "local f = assert(loadfile('" + file.string() + "')) "
        "local t = os.clock() r = f() times[k] = os.clock() - t end "
        "table.sort(times) print(string.format('%.6f', times[1]), tostring(r))";
    const std::string command = "lua5.4 -e \"" + harness + "\" 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    if (::pclose(pipe) != 0 || !read) return {};
    Result result;
    char value[128] = {};
    if (std::sscanf(line, "%lf %127s", &result.seconds, value) != 2) return {};
    result.value = value;
    return result;
}

}  // namespace

int main() {
    const std::filesystem::path folder = SCRIPT_BENCH_DIR;
    initScriptLibrary();
    // The smoke run's sanitized machine takes near the game's budget for the text program, so
    // there the budget is an hour: the watched path still runs, and no slow core trips it.
    setScriptWaitlessLimitMs(benchSmoke ? 3'600'000 : kLongestWaitlessLimitMs);
    const BenchProgram programs[] = {{"fib", 0.8}, {"loop", 0.8}, {"strings", 0.8}, {"arrays", 0.8}, {"dict", 0.8}};
    std::printf("%-8s %12s %12s %8s %8s  %s\n", "program", "ours ms", "lua5.4 ms", "ratio", "target", "results");
    int status = 0;
    for (const BenchProgram& program : programs) {
        Result ours;
        Result lua;
        for (int round = 0; round < kRounds; ++round) {
            const Result oursNow = runOurs(folder / (std::string(program.name) + ".txt"));
            const Result luaNow = runLua(folder / (std::string(program.name) + ".lua"));
            if (round == 0 || (oursNow.seconds >= 0 && (ours.seconds < 0 || oursNow.seconds < ours.seconds))) ours = oursNow;
            if (round == 0 || (luaNow.seconds >= 0 && (lua.seconds < 0 || luaNow.seconds < lua.seconds))) lua = luaNow;
        }
        if (ours.seconds < 0) {
            std::printf("%-8s cannot read or run the script\n", program.name);
            status = 1;
            continue;
        }
        if (lua.seconds < 0) {
            std::printf("%-8s %12.2f %12s %8s %8.1f  %s\n", program.name, ours.seconds * 1e3, "skipped", "-",
                        program.target, ours.value.c_str());
            continue;
        }
        const double ratio = lua.seconds > 0 ? ours.seconds / lua.seconds : 0;
        const bool same = ours.value == lua.value;
        const bool met = ratio <= program.target;
        if (!same || (!met && !benchSmoke)) status = 1;
        std::printf("%-8s %12.2f %12.2f %8.2f %8.1f  %s%s%s%s\n", program.name, ours.seconds * 1e3,
                    lua.seconds * 1e3, ratio, program.target, ours.value.c_str(), same ? " = " : " != ",
                    lua.value.c_str(), met ? "" : "  (target missed)");
    }
    return status;
}
