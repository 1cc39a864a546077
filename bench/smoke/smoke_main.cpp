// bench_smoke NAME [FLAGS...]: runs the benchmark program NAME (bench/NAME.cpp, compiled into
// this one program with its main renamed) once, briefly, as a test: each of its benchmarks one
// iteration (bench/smoke/registration.h), its own measuring loops once (bench/smoke_mode.h).
// Figures are not judged here (the tree is sanitized and unoptimised); the run fails when the
// program crashes, when one of its benchmarks does not run or reports an error, or, for a program
// that measures only by itself, when it exits non-zero (a set-up or a step that did not work).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "registration.h"
#include "smoke_units.h"

namespace {

const SmokeUnit* findUnit(const char* name) {
    for (const SmokeUnit* unit = smokeUnits; name && unit->name; ++unit)
        if (std::strcmp(unit->name, name) == 0) return unit;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    const SmokeUnit* unit = findUnit(argc > 1 ? argv[1] : nullptr);
    if (!unit) {
        // A benchmark program that starts itself again (/proc/self/exe) runs as itself.
        if (const SmokeUnit* again = findUnit(std::getenv("KIT_BENCH_UNIT"))) return again->main(argc, argv);
        std::fprintf(stderr, "usage: %s NAME [BENCHMARK FLAGS...]\nnames:", argv[0]);
        for (const SmokeUnit* u = smokeUnits; u->name; ++u) std::fprintf(stderr, " %s", u->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    ::setenv("KIT_BENCH_UNIT", unit->name, 1);
    std::string names;
    int registered = 0;
    for (const auto& entry : kit_bench_smoke::entries())
        if (entry.unit == unit->name) {
            names += (registered++ ? "|" : "") + entry.shownName;
        }
    std::string filter = "--benchmark_filter=^(" + names + ")(/.*)?$";
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(filter.data());
    args.push_back(nullptr);
    const int status = unit->main(static_cast<int>(args.size()) - 1, args.data());
    std::fflush(stdout);
    bool ok = true;
    for (const auto& entry : kit_bench_smoke::entries()) {
        if (entry.unit != unit->name) continue;
        if (entry.runs == 0 || entry.failed) {
            std::fprintf(stderr, "bench_smoke %s: %s %s\n", unit->name, entry.shownName.c_str(),
                         entry.runs == 0 ? "did not run" : "reported an error");
            ok = false;
        }
    }
    if (registered == 0 && status != 0) {
        std::fprintf(stderr, "bench_smoke %s: the program exited with %d\n", unit->name, status);
        ok = false;
    }
    std::printf("bench_smoke %s: %s (%d benchmarks, exit status %d)\n", unit->name, ok ? "ran" : "FAILED", registered,
                status);
    return ok ? 0 : 1;
}
