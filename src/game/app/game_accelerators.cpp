/*
 * Pairs key codes with commands. Configured key names and pressed keys are both reduced to a low
 * byte plus modifier flags, so that a lookup is a plain comparison.
 */
#include "game/app/game_accelerators.h"

#include "toolkit/key_names.h"

namespace game::app {

namespace {
constexpr uint16_t kCodeMask = 0xFF | toolkit::kKeyShiftFlag | toolkit::kKeyCtrlFlag | toolkit::kKeyAltFlag;
}  // namespace

void AcceleratorManager::setShortcut(int command, std::u16string_view text) {
    if (text.empty()) return;
    const uint16_t code = toolkit::keyNameToCode(text) & kCodeMask;
    // A code with modifier bits alone names no key and is refused.
    if ((code & 0xFF) == 0) return;
    for (Entry& entry : entries) {
        // Entries are unique by command, not by code; if two share a code, commandOf finds the
        // earlier one.
        if (entry.command == command) {
            entry.code = code;
            return;
        }
    }
    entries.push_back({code, command});
}

int AcceleratorManager::commandOf(uint16_t code) const {
    for (const Entry& entry : entries)
        if (entry.code == code) return entry.command;
    return 0;
}

// Ctrl with R (0x52) gives 0x252.
uint16_t AcceleratorManager::codeOf(int virtualKey, bool shift, bool ctrl, bool alt) {
    uint16_t code = static_cast<uint16_t>(virtualKey & 0xFF);
    if (shift) code |= toolkit::kKeyShiftFlag;
    if (ctrl) code |= toolkit::kKeyCtrlFlag;
    if (alt) code |= toolkit::kKeyAltFlag;
    return code;
}

}  // namespace game::app
