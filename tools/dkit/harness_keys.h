#pragma once
// The key names of the scripted game commands (game play, game script): "Return", "Shift+A",
// "Ctrl+F3", "Num 5", "Enter" (the keypad's), letters, digits, arrows and the editing keys.
#include <optional>
#include <string>
#include <vector>

namespace dkit {

// A key of the harness: a Qt key, whether it is on the keypad, and the modifiers pressed with it.
struct HarnessKey {
    int qtKey = 0;
    bool keypad = false;
    std::vector<int> modifiers;
};

// The key of a name (modifiers "Ctrl+", "Shift+" and "Alt+" before it, any case); nullopt for
// an unknown name.
std::optional<HarnessKey> parseKeyName(std::string text);

// The virtual key code of the key (0 for none).
int virtualKeyOf(const HarnessKey& key);

}  // namespace dkit
