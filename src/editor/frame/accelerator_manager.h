#pragma once
// The shortcut table of the menu bar: one entry per command (the last shortcut given wins),
// and one per (command, argument) for the commands that read their argument, so each entry of
// a "shift" sub-menu keeps its own direction. A key code is the key-name parser's low byte
// plus 0x100 Shift, 0x200 Ctrl, 0x400 Alt.
#include <QKeySequence>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The parser's result for a shortcut text as the editor hands it over: a single-letter key
// token is upper-cased first ("Ctrl+s" is Ctrl+S, not the key whose name is "s").
uint16_t parseShortcut(std::u16string_view text);
// The Qt key sequence of a key code; empty for a code without a key.
QKeySequence toKeySequence(uint16_t code);

struct Accelerator {
    uint16_t code = 0;
    int command = 0;
    int argument = 0;
    int slot = -1;  // the menu entry that gave the shortcut
};

class AcceleratorManager {
public:
    void clear() { entries.clear(); }
    // Parses the text and adds or replaces the entry; false (and nothing added) for an empty
    // text or one that names no key.
    bool addShortcut(int command, int argument, std::u16string_view text, int slot);
    void add(const Accelerator& accelerator);
    // The entries in table order.
    const std::vector<Accelerator>& getEntries() const { return entries; }
    // The entries that are bound: a key an earlier entry has is not bound again.
    std::vector<Accelerator> boundEntries() const;

private:
    std::vector<Accelerator> entries;
};

}  // namespace editor
