#pragma once
// A 64-bit result brought into the 32 bits of a stored value: saturated at INT32_MIN and
// INT32_MAX, never wrapped.
#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int32_t clampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
