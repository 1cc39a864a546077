/*
 * Fetches, formats and joins menu texts as wide strings and forwards menu events. Numbered lookups
 * and printf results are converted by toWide, while tr returns the table's text directly.
 */
#include "game/menus/menu_texts.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/play_events.h"

namespace game {

std::u16string tr(std::u16string_view key) { return StringTable::getCopy(key); }

std::u16string builtInText(unsigned id) { return toWide(StringTable::getTextById(id)); }

std::u16string builtInKey(unsigned id) { return toWide(StringTable::getDefaultText(id)); }

std::u16string formatText(const char* format, ...) {
    // Holds 511 bytes and the terminator; vsnprintf cuts longer output.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return toWide(buffer);
}

std::u16string joinStrings(const std::vector<std::u16string>& texts, std::u16string_view separator) {
    std::u16string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Empty entries still get their separator: "a", "" and "b" joined with "|" give "a||b".
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

void reportOpen(std::u16string_view className) { reportPlayEvent("open", className); }
void reportClose(std::u16string_view className) { reportPlayEvent("close", className); }

}  // namespace game
