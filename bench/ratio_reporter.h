#pragma once
// A console reporter that also keeps each benchmark's real and CPU time per iteration, so a
// benchmark program can print the figures and ratios its targets are stated in (through
// bench/figure_report.h). On a shared machine the real time also counts waiting for the core, for
// ours and the reference alike but not in the same measure; ratios of one thread's work are
// steadier in CPU time.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "figure_report.h"

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    // The real time per iteration of a benchmark, 0 when it did not run. `name` is the name as
    // reported ("BM_Load/iterations:5") or the name without its arguments ("BM_Load": the first
    // reported "BM_Load/...").
    double timeOf(const std::string& name) const { return lookUp(times, name); }
    // The CPU time per iteration of a benchmark, named as for timeOf; 0 when it did not run.
    double cpuTimeOf(const std::string& name) const { return lookUp(cpuTimes, name); }
    // The real time of benchmark `name` (as for timeOf), printed as `measure` against its target in
    // the benchmark's own unit; a benchmark that did not run misses.
    void reportTimeOf(const char* measure, const std::string& name, double target, const char* unit = "ms") const {
        reportTime(measure, timeOf(name), target, unit);
    }
    // As reportTimeOf, in CPU time: for one thread's work, which waiting for a shared core does not
    // make longer.
    void reportCpuTimeOf(const char* measure, const std::string& name, double target, const char* unit = "ms") const {
        reportTime(measure, cpuTimeOf(name), target, unit);
    }
    // Benchmarks whose measure is their own name, each against its target in `unit`.
    void reportTimesOf(std::initializer_list<std::pair<const char*, double>> targets, const char* unit = "ms") const {
        for (const auto& [name, target] : targets) reportTimeOf(name, name, target, unit);
    }
    // The real time of benchmark `name` over that of `reference` (both run by this program); a
    // ratio of which either did not run misses.
    void reportRatioOf(const char* measure, const std::string& name, const std::string& reference, double target) const {
        reportRatio(measure, timeOf(name), timeOf(reference), target);
    }
    // As reportRatioOf, in CPU time.
    void reportCpuRatioOf(const char* measure, const std::string& name, const std::string& reference, double target) const {
        reportRatio(measure, cpuTimeOf(name), cpuTimeOf(reference), target);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;

private:
    static double lookUp(const std::map<std::string, double>& table, const std::string& name) {
        for (auto it = table.lower_bound(name); it != table.end() && it->first.compare(0, name.size(), name) == 0; ++it)
            if (it->first.size() == name.size() || it->first[name.size()] == '/') return it->second;
        return 0.0;
    }
};
