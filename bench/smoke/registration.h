#pragma once
// Included first into every benchmark file of the smoke program (bench_smoke, built with the
// tests): BENCHMARK registers through a Registration that notes the benchmark program it belongs
// to and runs it once, one iteration, whatever iteration count, minimum time or repetitions the
// file asks for (of a list of arguments, the first). The smoke program shows that every
// benchmark still runs; its figures mean nothing under the sanitizers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kit_bench_smoke {

struct Entry {
    std::string unit;      // the benchmark program (its file name under bench/)
    std::string name;      // as the file registers it
    std::string shownName;  // after Name()
    int runs = 0;
    bool failed = false;
};

// Every benchmark of every file, in the order of registration.
inline std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}

inline void noteRun(const char* name, const benchmark::State& state) {
    for (Entry& entry : entries())
        if (entry.name == name) {
            ++entry.runs;
            entry.failed = entry.failed || state.error_occurred();
        }
}

class Registration {
public:
    template <class Run>
    static Registration* make(const char* unit, const char* name, Run run) {
        entries().push_back({unit, name, name, 0, false});
        auto* registration = new Registration(name, benchmark::RegisterBenchmark(name, run));
        registration->benchmark->Iterations(1);
        return registration;
    }
    Registration* Unit(benchmark::TimeUnit unit) {
        benchmark->Unit(unit);
        return this;
    }
    Registration* Arg(int64_t value) {
        if (!argumentGiven) benchmark->Arg(value);
        argumentGiven = true;
        return this;
    }
    Registration* ArgsProduct(const std::vector<std::vector<int64_t>>& lists) {
        std::vector<std::vector<int64_t>> firsts;
        for (const auto& list : lists) firsts.push_back({list.front()});
        benchmark->ArgsProduct(firsts);
        return this;
    }
    Registration* Iterations(benchmark::IterationCount) { return this; }
    Registration* MinTime(double) { return this; }
    Registration* Repetitions(int) { return this; }
    Registration* ReportAggregatesOnly(bool value = true) {
        benchmark->ReportAggregatesOnly(value);
        return this;
    }
    Registration* UseRealTime() {
        benchmark->UseRealTime();
        return this;
    }
    Registration* Name(const std::string& shown) {
        benchmark->Name(shown);
        for (Entry& entry : entries())
            if (entry.name == name) entry.shownName = shown;
        return this;
    }

private:
    Registration(const char* name, benchmark::internal::Benchmark* benchmark) : name(name), benchmark(benchmark) {}
    const char* name;
    benchmark::internal::Benchmark* benchmark;
    bool argumentGiven = false;
};

// A program's main, taken with or without its arguments.
inline int callMain(int (*main)(int, char**), int argc, char** argv) { return main(argc, argv); }
inline int callMain(int (*main)(), int, char**) { return main(); }

}  // namespace kit_bench_smoke

#undef BENCHMARK
#define BENCHMARK(...)                                                                                  \
    static ::kit_bench_smoke::Registration* BENCHMARK_PRIVATE_NAME(_benchmark_) BENCHMARK_UNUSED =      \
        ::kit_bench_smoke::Registration::make(KIT_BENCH_UNIT, #__VA_ARGS__, [](::benchmark::State& state) { \
            (__VA_ARGS__)(state);                                                                       \
            ::kit_bench_smoke::noteRun(#__VA_ARGS__, state);                                             \
        })
