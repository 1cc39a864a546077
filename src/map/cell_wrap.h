#pragma once
// Wrapping of cell coordinates around a map edge: a true modulo, so that negative and far-off
// values (a destination from a script, a shift by more than the size) land inside the map.
#include <cstdint>

// value mod size in 0 .. size - 1; 0 when size is below 1.
inline int wrapCell(int64_t value, int size) {
    if (size < 1) return 0;
    const int64_t rest = value % size;
    return static_cast<int>(rest < 0 ? rest + size : rest);
}
