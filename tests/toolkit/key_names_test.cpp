// Key codes and their texts: the fixed table, the parser's special tokens and the WM_KEYDOWN
// canonicalisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/text_conversion.h"
#include "toolkit/key_names.h"

namespace key_names_test {

using toolkit::keyCodeFromMessage;
using toolkit::keyCodeToName;
using toolkit::keyNameToCode;

TEST(KeyNames, NamesOfCodes) {
    const std::pair<uint16_t, const char*> table[] = {
        {0x8025, "Left"},   {0x0025, "Num 4"},         {0x0260, "Ctrl+Num 0"}, {0x00A3, "RCtrl"},
        {0x82A3, "RCtrl"},  {0x8021, "Page Up"},       {0x006C, "Separator"},  {0x800D, "Separator"},
        {0x0252, "Ctrl+R"}, {0x0370, "Ctrl+Shift+F1"}, {0x007B, "F12"},        {0x00BA, ":"},
        {0x00E2, "\\"},     {0x0000, ""},              {0x00FF, ""},           {0x8041, ""},
    };
    for (const auto& [code, name] : table) EXPECT_EQ(toMultiByte(keyCodeToName(code)), name) << std::hex << code;
}

TEST(KeyNames, CodesOfTexts) {
    const std::pair<const char*, uint16_t> table[] = {
        {"Num 5", 101},         {"Num +", 0x6B},    {"Num -", 0x6D},    {"Page Down", 0x822}, {"Shift+Left", 0x925},
        {"Ctrl+R", 0x252},      {"ctrl+R", 0x252},  {"F10", 0x79},      {"F1", 0x70},         {"Menu", 0x5D},
        {"Enter", 0x80D},       {"RCtrl", 0xAA3},   {"Num Del", 0x2E},  {"@", 0xC0},          {"", 0},
        {"Nothing at all", 0},
    };
    for (const auto& [text, code] : table) EXPECT_EQ(keyNameToCode(toWide(text)), code) << text;
    // Only the first 600 units are read.
    EXPECT_EQ(keyNameToCode(std::u16string(600, u' ') + u"R"), 0);
}

TEST(KeyNames, EveryNamedPlainCodeReadsBack) {
    for (int vk = 1; vk < 256; ++vk) {
        const std::u16string name = keyCodeToName(static_cast<uint16_t>(vk));
        if (name.empty() || name == u"LCtrl" || name == u"RCtrl") continue;
        const int back = keyNameToCode(name) & 0xFF;
        // The keypad's navigation names read back as the keypad digits; "Shift", "Ctrl" and "Alt"
        // alone are for showing only (the parser takes them as modifiers, and no field stores a
        // modifier alone).
        static const std::u16string shownOnly[] = {u"Shift", u"Ctrl", u"Alt"};
        const bool exempt = name.rfind(u"Num ", 0) == 0 ||
                            std::find(std::begin(shownOnly), std::end(shownOnly), name) != std::end(shownOnly);
        if (!exempt) {
            EXPECT_EQ(back, vk) << toMultiByte(name);
        }
    }
}

TEST(KeyNames, MessagesGiveCanonicalCodes) {
    constexpr uint32_t kExtended = 1u << 24;
    EXPECT_EQ(keyCodeFromMessage(0x10, 0xA0u << 16), 0);                  // Shift alone
    EXPECT_EQ(keyCodeFromMessage(0x0D, kExtended), 0x6C);                 // keypad Enter
    EXPECT_EQ(keyCodeFromMessage(0x0D, 0), 0x0D);                         // main Enter
    EXPECT_EQ(keyCodeFromMessage(0x25, kExtended), 0x25);                 // arrow key
    EXPECT_EQ(keyCodeFromMessage(0x25, 0), 0x64);                         // keypad 4 with NumLock off
    EXPECT_EQ(keyCodeFromMessage(0x11, kExtended | (0xA3u << 16)), 0xA3); // right Ctrl
    EXPECT_EQ(keyCodeFromMessage('A', 0), 'A');
    std::u16string name;
    keyCodeFromMessage(0x21, kExtended, &name);
    EXPECT_EQ(name, u"Page Up");
}

}  // namespace key_names_test
