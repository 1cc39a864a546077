/*
 * Keeps one atomic code per button and answers lookups, where 0 stands for "unassigned" and may be
 * replaced by a default.
 */
#include "foundation/key_assignment.h"

#include <array>
#include <atomic>

namespace {

// Created zeroed on first use, so lookups work before anything has been assigned.
std::array<std::atomic<uint32_t>, kKeyAssignmentCount>& table() {
    static std::array<std::atomic<uint32_t>, kKeyAssignmentCount> codes{};
    return codes;
}

bool inRange(int button) { return button >= 0 && button < kKeyAssignmentCount; }

}  // namespace

uint32_t getKeyAssignment(int button, bool fallback) {
    if (!inRange(button)) return 0;
    uint32_t code = table()[static_cast<size_t>(button)].load(std::memory_order_relaxed);
    if (code != 0) return code;
    // Button 1 without a code gives 194. Storing 0 therefore brings the default back.
    return fallback ? 193u + static_cast<uint32_t>(button) : 0u;
}

void setKeyAssignment(int button, uint32_t code) {
    if (inRange(button)) table()[static_cast<size_t>(button)].store(code, std::memory_order_relaxed);
}

uint32_t getKeyOfA() { return getKeyAssignment(1, true); }
uint32_t getKeyOfY() { return getKeyAssignment(2, true); }
uint32_t getKeyOfX() { return getKeyAssignment(3, true); }
uint32_t getKeyOfL1() { return getKeyAssignment(4, true); }
uint32_t getKeyOfR1() { return getKeyAssignment(5, true); }
uint32_t getKeyOfSystemMenu() { return getKeyAssignment(10, true); }
