#pragma once
// The number a field shows of a stored value: the value clamped into the field's range, the
// field held when the clamp changed it.
#include <algorithm>

#include "editor/database/held_fields.h"

namespace editor {

inline int showWithin(HeldFields& held, int field, int stored, int minimum, int maximum) {
    const int shown = std::clamp(stored, minimum, maximum);
    held.holdIfDiffers(field, stored, shown);
    return shown;
}

}  // namespace editor
