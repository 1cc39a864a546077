#pragma once
// Medians, and the median wall time of one call, for benchmark programs that print their own
// figures.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "smoke_mode.h"

// The median of the values (0 for none).
inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Median wall time of one call of fn over `samples` calls (one in the smoke run), in microseconds.
template <class Fn>
double medianMicroseconds(int samples, Fn fn) {
    if (benchSmoke) samples = 1;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    return medianOf(std::move(times));
}
