#pragma once
// Texts shared by the menu windows: string-table lookups, the built-in numbered texts, printf
// forms into wide text, and the transcript events of the menus.
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The string table's text of a key.
std::u16string tr(std::u16string_view key);
// The string table's text of the built-in key of a numbered text.
std::u16string builtInText(unsigned id);
// The built-in key itself, for windows that look their texts up when they draw (a localized
// menu or label): handing them builtInText would look the translation up a second time.
std::u16string builtInKey(unsigned id);
// printf into wide text (the format and %s arguments are UTF-8).
std::u16string formatText(const char* format, ...);
// The texts with the separator between consecutive entries ("" for none); "|" joins the
// payloads of `rows` and `grid` events.
std::u16string joinStrings(const std::vector<std::u16string>& texts, std::u16string_view separator);
// The transcript events `open NAME` and `close NAME`.
void reportOpen(std::u16string_view className);
void reportClose(std::u16string_view className);

}  // namespace game
