#pragma once
// True in bench_smoke (bench/smoke/), which runs each benchmark program once, briefly, under the
// sanitizers to show that it still works: the programs' own measuring loops run once there, set-ups
// may be smaller, and figures are not held against their targets.
#ifdef KIT_BENCH_SMOKE
inline constexpr bool benchSmoke = true;
#else
inline constexpr bool benchSmoke = false;
#endif
