#pragma once
// The benchmark programs of bench_smoke: each bench/NAME.cpp with its main renamed, in a table
// the build writes (bench/CMakeLists.txt), ending with an entry whose name is null.
struct SmokeUnit {
    const char* name;
    int (*main)(int argc, char** argv);
};

extern const SmokeUnit smokeUnits[];
