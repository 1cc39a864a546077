/*
 * Converts key codes to key names and back with fixed tables. keyCodeToName picks the extended or
 * the plain names by the code's flag, while keyNameToCode cuts a text into tokens and gathers the
 * bits they name. keyCodeFromMessage chains the two, so a key message ends as the virtual key that
 * its name stands for. The name tables and the reading rules therefore have to change together, or
 * a name would read back as another key or as none.
 */
#include "toolkit/key_names.h"

#include <array>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

using Name = std::pair<int, std::u16string_view>;

// Names for codes with the extended flag. One virtual key can have a different name in each table:
// 0x25 is "Left" here and "Num 4" among the plain names, where it comes from the keypad.
constexpr Name kExtendedNames[] = {
    {0x25, u"Left"}, {0x26, u"Up"}, {0x27, u"Right"}, {0x28, u"Down"}, {0x24, u"Home"},
    {0x23, u"End"}, {0x2D, u"Insert"}, {0x21, u"Page Up"}, {0x22, u"Page Down"}, {0x13, u"Pause"},
    {0x0D, u"Separator"}, {0x2E, u"Delete"}, {0x5D, u"Menu"}, {0x6F, u"Num /"}, {0x90, u"Num Lock"},
};

constexpr Name kPlainNames[] = {
    {0x2D, u"Num 0"}, {0x23, u"Num 1"}, {0x28, u"Num 2"}, {0x22, u"Num 3"}, {0x25, u"Num 4"},
    {0x27, u"Num 6"}, {0x24, u"Num 7"}, {0x26, u"Num 8"}, {0x21, u"Num 9"}, {0x13, u"Pause"},
    {0x2E, u"Num Del"}, {0x90, u"Num Lock"}, {0x6C, u"Separator"}, {0x5D, u"Menu"},
    {0x20, u"Space"}, {0x09, u"Tab"}, {0x08, u"Backspace"}, {0x1B, u"Esc"}, {0x0D, u"Enter"},
    {0x10, u"Shift"}, {0x11, u"Ctrl"}, {0x12, u"Alt"}, {0x14, u"Caps Lock"}, {0x91, u"Scroll Lock"},
    {0x6A, u"Num *"}, {0x6B, u"Num +"}, {0x6D, u"Num -"}, {0x6E, u"Num ."}, {0x6F, u"Num /"},
    {0xBA, u":"}, {0xBB, u";"}, {0xBC, u","}, {0xBD, u"-"}, {0xBE, u"."}, {0xBF, u"/"},
    {0xC0, u"@"}, {0xDB, u"["}, {0xDD, u"]"}, {0xDE, u"^"}, {0xE2, u"\\"},
};

// Linear search; an empty view means that the table has no name for the key.
std::u16string_view find(const Name* begin, const Name* end, int vk) {
    for (const Name* it = begin; it != end; ++it) {
        if (it->first == vk) return it->second;
    }
    return {};
}

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The token starts with `word` (case-insensitive, on the word's length).
bool startsWith(std::u16string_view token, std::u16string_view word) {
    if (token.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (lower(token[i]) != lower(word[i])) return false;
    }
    return true;
}

// The reverse of the punctuation entries in kPlainNames, so both must change together. Other
// characters come back as they are, which fits capitals and digits because their virtual keys
// equal their character codes.
uint16_t singleCharacterKey(char16_t c) {
    switch (c) {
    case u',': return 0xBC;
    case u'-': return 0xBD;
    case u'.': return 0xBE;
    case u'/': return 0xBF;
    case u':': return 0xBA;
    case u';': return 0xBB;
    case u'@': return 0xC0;
    case u'[': return 0xDB;
    case u'\\': return 0xE2;
    case u']': return 0xDD;
    case u'^': return 0xDE;
    default: return static_cast<uint16_t>(c);
    }
}

// Tokens at blanks and "+"; after "Num" the next token is split at blanks only.
std::vector<std::u16string_view> tokenize(std::u16string_view text) {
    std::vector<std::u16string_view> tokens;
    size_t i = 0;
    // Set after a token that is exactly "Num", when a plus sign is a key and not a separator: "Num
    // +" gives "Num" and "+", while "Ctrl+R" gives "Ctrl" and "R".
    bool afterNum = false;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == u' ' || (!afterNum && text[i] == u'+'))) ++i;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && text[end] != u' ' && (afterNum || end == i || text[end] != u'+')) ++end;
        // Each round takes at least one character, so no token is empty and keyNameToCode can read
        // token[0]. Tokens are views into the caller's text and must not outlive it.
        const std::u16string_view token = text.substr(i, end - i);
        tokens.push_back(token);
        afterNum = startsWith(token, u"Num") && token.size() == 3;
        i = end;
    }
    return tokens;
}

}  // namespace

// Prefixes come out in the order Ctrl, Shift, Alt, so 0x0352 becomes "Ctrl+Shift+R". Left and
// right Ctrl are named without any prefix.
std::u16string keyCodeToName(uint16_t code) {
    if (code == 0) return {};
    const int vk = code & 0xFF;
    // This tests bit 15. The bit 11 that keyNameToCode returns is not seen here: 0x825, read from
    // "Left", would be named "Num 4".
    const bool extended = (code & kKeyExtendedCode) != 0;
    std::u16string prefix;
    if (code & kKeyCtrlFlag) prefix += u"Ctrl+";
    if (code & kKeyShiftFlag) prefix += u"Shift+";
    if (code & kKeyAltFlag) prefix += u"Alt+";
    if (extended) {
        if (vk == 0xA3) return u"RCtrl";
        return prefix + std::u16string(find(std::begin(kExtendedNames), std::end(kExtendedNames), vk));
    }
    if (vk == 0xA2) return u"LCtrl";
    if (vk == 0xA3) return u"RCtrl";
    if (vk >= 0x70 && vk <= 0x7B) {
        // For 0x74 the number is 0x74 - 0x6F = 5, which gives "F5".
        const std::string f = "F" + std::to_string(vk - 0x6F);
        return prefix + std::u16string(f.begin(), f.end());
    }
    if (vk >= 0x60 && vk <= 0x69) return prefix + u"Num " + static_cast<char16_t>(u'0' + vk - 0x60);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return prefix + static_cast<char16_t>(vk);
    const std::u16string_view name = find(std::begin(kPlainNames), std::end(kPlainNames), vk);
    if (name.empty()) return {};
    return prefix + std::u16string(name);
}

// Tries each token as a modifier, arrow sign, named key, Page, Num, function key and single
// character, in that order. Page and Num only set a state, because the next token decides the key:
// "Page Up" gives 0x821, but "Up" alone gives 0x826. An unknown word adds nothing.
uint16_t keyNameToCode(std::u16string_view text) {
    text = text.substr(0, std::min<size_t>(text.size(), 600));
    uint16_t code = 0;
    enum class After { None, Page, Num } after = After::None;
    for (const std::u16string_view token : tokenize(text)) {
        if (after == After::Page) {
            after = After::None;
            if (startsWith(token, u"Down")) code |= 0x822;
            else if (startsWith(token, u"Up")) code |= 0x821;
            continue;
        }
        if (after == After::Num) {
            after = After::None;
            const char16_t c = token[0];
            if (c == u'*') code |= 0x6A;
            else if (c == u'+') code |= 0x6B;
            else if (c == u'-') code |= 0x6D;
            else if (c == u'.') code |= 0x6E;
            else if (c == u'/') code |= 0x6F;
            else if (c >= u'0' && c <= u'9') code = static_cast<uint16_t>(0x60 + (c - u'0'));
            else if (startsWith(token, u"Del")) code |= 0x2E;
            else if (startsWith(token, u"Lock")) code |= 0x90;
            continue;
        }
        static constexpr std::pair<std::u16string_view, uint16_t> kWords[] = {
            {u"Shift", 0x100}, {u"Ctrl", 0x200}, {u"LCtrl", 0x2A2}, {u"RCtrl", 0xAA3}, {u"Alt", 0x400},
        };
        static constexpr std::pair<std::u16string_view, uint16_t> kArrows[] = {
            {u"\u2190", 0x825}, {u"\u2191", 0x826}, {u"\u2192", 0x827}, {u"\u2193", 0x828},
        };
        static constexpr std::pair<std::u16string_view, uint16_t> kNamed[] = {
            {u"Left", 0x825}, {u"Up", 0x826}, {u"Right", 0x827}, {u"Down", 0x828}, {u"Home", 0x824},
            {u"Pause", 0x813}, {u"End", 0x823}, {u"Insert", 0x82D}, {u"Enter", 0x80D}, {u"Delete", 0x82E},
            {u"Menu", 0x5D}, {u"Separator", 0x6C},
            // The names keyCodeToName writes for these keys, so that each reads back; "Caps Lock"
            // and "Scroll Lock" are read by their first word, the "Lock" after it names nothing.
            {u"Space", 0x20}, {u"Tab", 0x09}, {u"Backspace", 0x08}, {u"Esc", 0x1B}, {u"Caps", 0x14},
            {u"Scroll", 0x91},
        };
        bool matched = false;
        for (const auto& [word, value] : kWords) {
            if (startsWith(token, word)) {
                code |= value;
                matched = true;
                break;
            }
        }
        if (!matched) {
            for (const auto& [word, value] : kArrows) {
                if (token == word) {
                    code |= value;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) {
            for (const auto& [word, value] : kNamed) {
                if (startsWith(token, word)) {
                    code |= value;
                    matched = true;
                    break;
                }
            }
        }
        if (!matched && startsWith(token, u"Page")) {
            after = After::Page;
            matched = true;
        }
        if (!matched && startsWith(token, u"Num")) {
            after = After::Num;
            matched = true;
        }
        if (!matched && token.size() >= 2 && lower(token[0]) == u'f') {
            // The two-digit names are tested first, since the second character alone would make
            // "F10" read as F1.
            if (startsWith(token, u"F10")) code |= 0x79;
            else if (startsWith(token, u"F11")) code |= 0x7A;
            else if (startsWith(token, u"F12")) code |= 0x7B;
            else if (token[1] >= u'1' && token[1] <= u'9') code |= static_cast<uint16_t>(0x70 + (token[1] - u'1'));
        }
        // An arrow sign is also one unit long; testing matched keeps its character code from being
        // added to the key already found.
        if (token.size() == 1 && !matched) code |= singleCharacterKey(token[0]);
    }
    return code;
}

// Going through the name brings keys to one form. An extended 0x25 becomes "Left" and returns
// 0x25; without the flag it becomes "Num 4" and returns 0x64. An extended 0x0D becomes "Separator"
// and returns 0x6C. A key without a name returns 0.
int keyCodeFromMessage(int virtualKey, uint32_t lParam, std::u16string* name) {
    if (virtualKey == 0x10) return 0;
    int vk = virtualKey & 0xFF;
    const bool extended = (lParam >> 24) & 1;
    if (vk == 0x11 || vk == 0x12) {
        // The host puts the sided code (0xA2-0xA5) where the scan code would be.
        const int sided = static_cast<int>((lParam >> 16) & 0xFF);
        // A plain 0x11 would read back as the Ctrl flag alone, which the final mask removes. The
        // sided code keeps a key number, such as 0xA3 for right Ctrl.
        if (sided >= 0xA0 && sided <= 0xA5) vk = sided;
    }
    const uint16_t code = static_cast<uint16_t>(vk | (extended ? kKeyExtendedCode : 0));
    const std::u16string text = keyCodeToName(code);
    if (name) *name = text;
    return keyNameToCode(text) & 0xFF;
}

}  // namespace toolkit
