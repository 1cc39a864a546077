#pragma once
// A console reporter that also keeps each benchmark's real and CPU time per iteration, so a
// benchmark program can print the ratios its targets are stated in. On a shared machine the real
// time also counts waiting for the core, for ours and the reference alike but not in the same
// measure; ratios of one thread's work are steadier in CPU time.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    // The real time per iteration of a benchmark, 0 when it did not run.
    double timeOf(const std::string& name) const {
        const auto found = times.find(name);
        return found == times.end() ? 0.0 : found->second;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};
