#pragma once
// The game window's shortcut table: the Reset (301) and SwitchLanguage (302) shortcuts of the
// settings file. Each entry keeps its key with the Shift, Ctrl and Alt flags and the
// extended-key flag the key name gave it, so a shortcut is shown by the name it was stored
// under ("Ctrl+Left" stays "Ctrl+Left", not the keypad's "Ctrl+Num 4"). While the translation
// switch is off (the settings dialog's key fields are being edited) no key fires a shortcut.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::app {

class AcceleratorManager {
public:
    struct Entry {
        uint16_t code = 0;  // keyNameToCode's form: virtual key, bits 8-10 modifiers, bit 11 extended
        int command = 0;
    };

    static AcceleratorManager& getInstance();

    void clear() { entries.clear(); }
    // Adds or updates the command's entry; a text that names no key adds nothing.
    void setShortcut(int command, std::u16string_view keyText);
    // prefix + the key name of the first entry of 302 + suffix; empty without one.
    std::u16string getShortcutText(std::u16string_view prefix, std::u16string_view suffix) const;
    // The key name of the command's first entry; empty without one.
    std::u16string getKeyName(int command) const;
    const std::vector<Entry>& getEntries() const { return entries; }

    void setTranslationEnabled(bool on) { translation = on; }
    bool isTranslationEnabled() const { return translation; }
    // The command of a pressed virtual key with the modifier bits (8 Shift, 9 Ctrl, 10 Alt);
    // 0 when no entry has it or translation is off.
    int translate(int virtualKey, uint16_t modifiers) const;

private:
    std::vector<Entry> entries;
    bool translation = true;
};

}  // namespace game::app
