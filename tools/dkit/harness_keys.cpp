/*
 * Turns a typed key name into a Qt key with its modifiers and keypad flag, and that into a virtual
 * key code. Parsing strips modifier prefixes first, then tries the rest as a named key, keypad
 * key, function key and single character. The keypad flag set here is handed on with the Qt key to
 * the toolkit's table.
 */
#include "harness_keys.h"

#include <QtCore/qnamespace.h>

#include <cctype>
#include <map>

#include "dkit_numbers.h"
#include "toolkit/key_table.h"

namespace dkit {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<HarnessKey> parseKeyName(std::string text) {
    HarnessKey key;
    // Prefixes may come in any order and are kept in that order; a repeated one is stored twice.
    // "Ctrl+Shift+F3" gives Control, Shift and leaves "F3".
    for (;;) {
        const std::string low = lower(text);
        if (low.rfind("ctrl+", 0) == 0) {
            key.modifiers.push_back(Qt::Key_Control);
            text = text.substr(5);
        } else if (low.rfind("shift+", 0) == 0) {
            key.modifiers.push_back(Qt::Key_Shift);
            text = text.substr(6);
        } else if (low.rfind("alt+", 0) == 0) {
            key.modifiers.push_back(Qt::Key_Alt);
            text = text.substr(4);
        } else {
            break;
        }
    }
    // A bare "shift" has no plus sign, so it gets here as the key itself. After "Ctrl+" alone the
    // name is empty and ends as nullopt.
    const std::string name = lower(text);
    static const std::map<std::string, int> named = {
        {"up", Qt::Key_Up}, {"down", Qt::Key_Down}, {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
        {"return", Qt::Key_Return}, {"escape", Qt::Key_Escape}, {"space", Qt::Key_Space}, {"tab", Qt::Key_Tab},
        {"backspace", Qt::Key_Backspace}, {"insert", Qt::Key_Insert}, {"delete", Qt::Key_Delete},
        {"home", Qt::Key_Home}, {"end", Qt::Key_End}, {"pageup", Qt::Key_PageUp}, {"pagedown", Qt::Key_PageDown},
        {"menu", Qt::Key_Menu}, {"shift", Qt::Key_Shift}, {"ctrl", Qt::Key_Control}, {"alt", Qt::Key_Alt},
    };
    if (const auto found = named.find(name); found != named.end()) {
        key.qtKey = found->second;
        return key;
    }
    if (name == "enter") {
        key.qtKey = Qt::Key_Enter;
        key.keypad = true;
        return key;
    }
    if (name.size() == 5 && name.rfind("num ", 0) == 0 && name[4] >= '0' && name[4] <= '9') {
        key.qtKey = Qt::Key_0 + (name[4] - '0');
        key.keypad = true;
        return key;
    }
    // "f3" gives n = 3 and Key_F1 + 2. A lone "f" is too short and falls through to the letters;
    // "f13" matches nothing.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        long long n = 0;
        if (dkit::parseNumber(name.substr(1), n) && n >= 1 && n <= 12) {
            key.qtKey = Qt::Key_F1 + static_cast<int>(n - 1);
            return key;
        }
    }
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        key.qtKey = name[0] >= 'a' ? Qt::Key_A + (name[0] - 'a') : Qt::Key_0 + (name[0] - '0');
        return key;
    }
    return std::nullopt;
}

int virtualKeyOf(const HarnessKey& key) { return toolkit::toVirtualKey(key.qtKey, key.keypad); }

}  // namespace dkit
