#pragma once
// Our code against a reference doing the same work, timed in turn: one call of each, one after the
// other, round after round, each side's figure the median of its calls in thread CPU time, after a
// few untimed rounds. Timed as two benchmarks one after the other, the two sides saw different
// loads of the shared machine, and each ran after a different free: the allocator hands a large
// freed block back to the system or keeps it by thresholds that move with what was freed before,
// and a load whose blocks came back as fresh pages paid their faults (costly on this machine), so
// the same build's ratio swung by a third from one run to the next. In turn, every round finds
// both sides in the same state, and the machine's drift falls on both alike.
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "median_time.h"
#include "smoke_mode.h"
#include "thread_cpu_time.h"

// One side of a comparison: `work` is timed; `prepare`, when set, runs untimed before each call of
// it (a folder emptied, a plan made).
struct TimedSide {
    template <class Work>
        requires(!std::is_same_v<std::decay_t<Work>, TimedSide>)
    TimedSide(Work&& work, std::function<void()> prepare = {})
        : work(std::forward<Work>(work)), prepare(std::move(prepare)) {}

    std::function<void()> work;
    std::function<void()> prepare;
};

// The median CPU time of one call of each of `sides`, in milliseconds, in their order, timed in
// turn: `warmRounds` untimed rounds, then `rounds` timed ones (one round, untimed rounds none, in
// the smoke run).
inline std::vector<double> timeEachInTurn(int warmRounds, int rounds, const std::vector<TimedSide>& sides) {
    if (benchSmoke) {
        warmRounds = 0;
        rounds = 1;
    }
    std::vector<std::vector<double>> times(sides.size());
    for (int round = 0; round < warmRounds + rounds; ++round) {
        for (size_t side = 0; side < sides.size(); ++side) {
            if (sides[side].prepare) sides[side].prepare();
            const double time = threadCpuMillisecondsOf(sides[side].work);
            if (round >= warmRounds) times[side].push_back(time);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& sideTimes : times) medians.push_back(medianOf(std::move(sideTimes)));
    return medians;
}

struct InTurnTimes {
    double ours = 0;       // median CPU time of one call of our side, ms
    double reference = 0;  // the same of the reference
    // Ours over the reference; 0 (not measured) when the reference took no time.
    double ratio() const { return reference > 0 ? ours / reference : 0.0; }
};

// Our side and the reference, timed in turn as timeEachInTurn times them.
inline InTurnTimes timeInTurn(int warmRounds, int rounds, TimedSide ours, TimedSide reference) {
    const std::vector<double> medians = timeEachInTurn(warmRounds, rounds, {std::move(ours), std::move(reference)});
    return {medians[0], medians[1]};
}
