#pragma once
// The paced runs' frame periods: their mean (target 60 FPS within 2 %) and jitter (standard
// deviation, target 2 ms), with the worst period beside it, and the CPU time over the same run as
// a share of one core against its target.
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
    // 60 FPS held within 2 %, and periods that vary by less than an eighth of a frame.
    reportTime((measure + ": mean frame period").c_str(), mean, 1000.0 / 60 * 1.02, "ms");
    reportTime((measure + ": frame-period jitter").c_str(), jitter, 2.0, "ms");
    std::printf("%-52s %10.2f ms\n", (measure + ": the worst period, for the jitter").c_str(), worst);
    reportFigure((measure + ": CPU, % of one core").c_str(), 100.0 * cpuSeconds / (sum / 1000.0), cpuTargetPercent, "%");
}
