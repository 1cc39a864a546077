#pragma once
// The item search of both combo boxes: from start (negative: 0) to the last item, then from
// the first item up to start; the first index that matches, else -1 (CB_ERR).
#include <algorithm>

namespace toolkit {

template <typename Matches>
int searchItems(int count, int start, Matches matches) {
    start = std::clamp(start, 0, std::max(count, 0));
    for (int i = start; i < count; ++i) {
        if (matches(i)) return i;
    }
    for (int i = 0; i < start; ++i) {
        if (matches(i)) return i;
    }
    return -1;
}

}  // namespace toolkit
