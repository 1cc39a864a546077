#pragma once
// Key codes as texts ("Ctrl+R", "Page Up", "Num /"), shared by the game's settings and the
// settings dialogs. A 16-bit code: low byte the virtual key, bit 8 Shift, bit 9 Ctrl, bit 10
// Alt; the extended-key flag is bit 11 in what keyNameToCode returns and bit 15 in what
// keyCodeToName takes (keyCodeFromMessage builds it so). The names are one fixed table,
// independent of the keyboard layout; a code without a name gives an empty text.
#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

constexpr uint16_t kKeyShiftFlag = 0x100;
constexpr uint16_t kKeyCtrlFlag = 0x200;
constexpr uint16_t kKeyAltFlag = 0x400;
constexpr uint16_t kKeyExtendedName = 0x800;
constexpr uint16_t kKeyExtendedCode = 0x8000;

std::u16string keyCodeToName(uint16_t code);
// 0 for a text that names nothing; at most 600 units are read.
uint16_t keyNameToCode(std::u16string_view text);
// The canonical virtual key of a WM_KEYDOWN (lParam bit 24 extended, bits 16-23 the sided
// modifier code); Shift gives 0. The key's name goes to `name` when given.
int keyCodeFromMessage(int virtualKey, uint32_t lParam, std::u16string* name = nullptr);

}  // namespace toolkit
