#pragma once
// The paced runs' frame periods: their mean, jitter (standard deviation) and worst, printed
// with the CPU time over the same run as a share of one core against its target.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "figure_report.h"

// `periodsMs` must not be empty; `cpuSeconds` is the process's CPU time over those periods.
inline void reportFramePeriods(const std::string& measure, const std::vector<double>& periodsMs, double cpuSeconds,
                               double cpuTargetPercent) {
    double sum = 0;
    for (double period : periodsMs) sum += period;
    const double mean = sum / static_cast<double>(periodsMs.size());
    double squares = 0;
    for (double period : periodsMs) squares += (period - mean) * (period - mean);
    const double jitter = std::sqrt(squares / static_cast<double>(periodsMs.size()));
    const double worst = *std::max_element(periodsMs.begin(), periodsMs.end());
    std::printf("%-44s %10.2f ms (60 FPS: 16.67)\n", (measure + ": mean frame period").c_str(), mean);
    std::printf("%-44s %10.2f ms, worst period %.2f ms\n", (measure + ": frame-period jitter").c_str(), jitter, worst);
    reportFigure((measure + ": CPU, % of one core").c_str(), 100.0 * cpuSeconds / (sum / 1000.0), cpuTargetPercent, "%");
}
