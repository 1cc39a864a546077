/*
 * Turns shortcut texts into key codes, keeps them per command and converts them to Qt key
 * sequences. addShortcut parses and checks a text, add stores it, boundEntries picks the entries
 * that may be bound, and toKeySequence translates a code for Qt. Two rules of uniqueness apply at
 * different times: on adding, the last shortcut for a command wins; on binding, the first entry
 * for a key wins.
 */
#include "editor/frame/accelerator_manager.h"

#include <set>

#include "editor/frame/command_names.h"
#include "platform/notifier.h"
#include "platform/utf.h"
#include "toolkit/key_names.h"

namespace editor {

namespace {

bool isTokenEdge(char16_t c) { return c == u' ' || c == u'+' || c == u'\t'; }

// The Qt key of a virtual key; `keypad` tells the number pad's keys.
int qtKeyOf(int virtualKey, bool& keypad) {
    keypad = (virtualKey >= 0x60 && virtualKey <= 0x6F);
    // Virtual keys and Qt keys both use the ASCII codes for digits and capital letters, so the
    // value passes through unchanged.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + (virtualKey - 0x70);
    // Number pad digits share the Qt keys of the top row: 0x65 becomes Key_5, and just the keypad
    // flag tells it from '5'.
    if (virtualKey >= 0x60 && virtualKey <= 0x69) return Qt::Key_0 + (virtualKey - 0x60);
    switch (virtualKey) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x13: return Qt::Key_Pause;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    // The punctuation keys: the key that types the same character, on any layout.
    case 0xBA: return Qt::Key_Colon;
    // 0xBB as semicolon and 0xBA as colon follow the Japanese keyboard; a US keyboard has equals
    // and semicolon on these two codes.
    case 0xBB: return Qt::Key_Semicolon;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    case 0xBF: return Qt::Key_Slash;
    case 0xC0: return Qt::Key_At;
    case 0xDB: return Qt::Key_BracketLeft;
    case 0xDD: return Qt::Key_BracketRight;
    case 0xDE: return Qt::Key_AsciiCircum;
    case 0xE2: return Qt::Key_Backslash;
    default: return 0;
    }
}

// The command fills the high 32 bits and the argument the low 32. Command 5 with argument 2 gives
// 0x500000002, or 0x500000000 if the command ignores its argument. The casts to uint32_t keep a
// negative argument from spreading its sign into the command half.
uint64_t entryKey(int command, int argument) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(command)) << 32) |
           static_cast<uint32_t>(commandTakesArgument(command) ? argument : 0);
}

}  // namespace

uint16_t parseShortcut(std::u16string_view text) {
    std::u16string given(text.substr(0, 600));
    for (size_t i = 0; i < given.size(); ++i) {
        const char16_t c = given[i];
        // A letter counts as a whole token if an edge or the end of the text lies on both sides.
        // The "s" in "Ctrl+s" is raised, while the letters of "Ctrl" stay as they are.
        const bool single = (i == 0 || isTokenEdge(given[i - 1])) && (i + 1 == given.size() || isTokenEdge(given[i + 1]));
        if (single && c >= u'a' && c <= u'z') given[i] = static_cast<char16_t>(c - u'a' + u'A');
    }
    return toolkit::keyNameToCode(given);
}

// The low byte is the key and the higher bits are modifiers: 0x253 is Ctrl (0x200) with S (0x53).
QKeySequence toKeySequence(uint16_t code) {
    bool keypad = false;
    const int key = qtKeyOf(code & 0xFF, keypad);
    if (!key) return {};
    Qt::KeyboardModifiers modifiers;
    if (code & toolkit::kKeyShiftFlag) modifiers |= Qt::ShiftModifier;
    if (code & toolkit::kKeyCtrlFlag) modifiers |= Qt::ControlModifier;
    if (code & toolkit::kKeyAltFlag) modifiers |= Qt::AltModifier;
    if (keypad) modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

bool AcceleratorManager::addShortcut(int command, int argument, std::u16string_view text, int slot) {
    if (text.empty()) return false;
    const uint16_t parsed = parseShortcut(text);
    // A zero low byte means no key was recognised. Returning here leaves the command's earlier
    // shortcut in place.
    if ((parsed & 0xFF) == 0) {
        platform::warn("editor: shortcut \"" + platform::utf16ToUtf8(text) + "\" names no key; not bound");
        return false;
    }
    // Keeps the key byte and the three modifier bits, so equal combinations compare equal in
    // boundEntries.
    add({static_cast<uint16_t>(parsed & 0x7FF), command, argument, slot});
    return true;
}

void AcceleratorManager::add(const Accelerator& accelerator) {
    const uint64_t key = entryKey(accelerator.command, accelerator.argument);
    for (Accelerator& entry : entries) {
        if (entryKey(entry.command, entry.argument) == key) {
            // Overwriting in place keeps the entry's position, which decides who wins a shared key
            // in boundEntries.
            entry = accelerator;
            return;
        }
    }
    entries.push_back(accelerator);
}

std::vector<Accelerator> AcceleratorManager::boundEntries() const {
    std::vector<Accelerator> bound;
    std::set<uint16_t> seen;
    for (const Accelerator& entry : entries) {
        // insert reports false for a code already seen. If two commands both have 0x253, the
        // earlier is bound and the later is skipped with a warning, though it stays in the table.
        if (!seen.insert(entry.code).second) {
            platform::warn("editor: a second shortcut on one key is not bound (command " +
                           std::to_string(entry.command) + ")");
            continue;
        }
        bound.push_back(entry);
    }
    return bound;
}

}  // namespace editor
