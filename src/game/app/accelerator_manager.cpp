/*
 * Keeps a list of key codes with their commands and searches it in both directions: key text is
 * turned into a code when stored, the code back into text for display, and a pressed key into its
 * command. The searches run front to back and stop at the first match, so when two commands share
 * a key, the one earlier in the list fires.
 */
#include "game/app/accelerator_manager.h"

#include "toolkit/key_names.h"

namespace game::app {

namespace {

constexpr uint16_t kModifierBits = toolkit::kKeyShiftFlag | toolkit::kKeyCtrlFlag | toolkit::kKeyAltFlag;

}  // namespace

AcceleratorManager& AcceleratorManager::getInstance() {
    static AcceleratorManager manager;
    return manager;
}

void AcceleratorManager::setShortcut(int command, std::u16string_view keyText) {
    const uint16_t code = toolkit::keyNameToCode(keyText);
    // The low byte is the virtual key. If it is zero the text named no key, and an entry the
    // command already has stays unchanged.
    if ((code & 0xFF) == 0) return;
    for (Entry& entry : entries) {
        if (entry.command == command) {
            entry.code = code;
            return;
        }
    }
    entries.push_back({code, command});
}

std::u16string AcceleratorManager::getKeyName(int command) const {
    for (const Entry& entry : entries) {
        if (entry.command != command) continue;
        // The name's extended flag (bit 11) is the code's bit 15 for keyCodeToName.
        uint16_t code = entry.code & (0xFF | kModifierBits);
        if (entry.code & toolkit::kKeyExtendedName) code |= toolkit::kKeyExtendedCode;
        return toolkit::keyCodeToName(code);
    }
    return {};
}

std::u16string AcceleratorManager::getShortcutText(std::u16string_view prefix, std::u16string_view suffix) const {
    const std::u16string name = getKeyName(302);
    if (name.empty()) return {};
    return std::u16string(prefix) + name + std::u16string(suffix);
}

int AcceleratorManager::translate(int virtualKey, uint16_t modifiers) const {
    if (!translation) return 0;
    for (const Entry& entry : entries) {
        // The extended flag (bit 11) takes no part in the comparison: it affects how a shortcut is
        // shown, not which key press fires it.
        if ((entry.code & 0xFF) == (virtualKey & 0xFF) && (entry.code & kModifierBits) == (modifiers & kModifierBits))
            return entry.command;
    }
    return 0;
}

}  // namespace game::app
