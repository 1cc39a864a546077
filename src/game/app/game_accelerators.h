#pragma once
// The game window's shortcut keys: [Shortcuts] Reset (command 301, "Ctrl+R" by default) and
// SwitchLanguage (302, none by default) of the settings file. A key code is the key-name
// parser's low byte plus 0x100 Shift, 0x200 Ctrl, 0x400 Alt; the extended-key bit is dropped,
// so "Ctrl+Home" and the keypad's Home with Ctrl are one shortcut.
#include <cstdint>
#include <string_view>
#include <vector>

namespace game::app {

class AcceleratorManager {
public:
    struct Entry {
        uint16_t code = 0;
        int command = 0;
    };

    void clear() { entries.clear(); }
    // An empty text, or one that names no key, changes nothing; otherwise the command's entry
    // takes the new key, or a new entry is appended.
    void setShortcut(int command, std::u16string_view text);
    // The command of the first entry with the code; 0 for none.
    int commandOf(uint16_t code) const;
    const std::vector<Entry>& getEntries() const { return entries; }

    // The code of a key pressed with the modifiers held now.
    static uint16_t codeOf(int virtualKey, bool shift, bool ctrl, bool alt);

private:
    std::vector<Entry> entries;
};

}  // namespace game::app
