#pragma once
// True in bench_smoke (bench/smoke/), which runs each benchmark program once, briefly, under the
// sanitizers to show that it still works: the programs' own measuring loops run once there, set-ups
// are the smallest that still run the measured code (benchSize), and figures are not held against
// their targets.
#ifdef KIT_BENCH_SMOKE
inline constexpr bool benchSmoke = true;
#else
inline constexpr bool benchSmoke = false;
#endif

// A set-up's size: `measured` in the benchmark programs, `smoke` in the smoke run.
template <class Size>
constexpr Size benchSize(Size measured, Size smoke) {
    return benchSmoke ? smoke : measured;
}
