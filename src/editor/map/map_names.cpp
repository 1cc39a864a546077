/*
 * Tests whether a label survives Shift-JIS encoding within the byte limit, and proposes map names
 * by raising a trailing number until the caller's test finds no clash.
 */
#include "editor/map/map_names.h"

#include <cstdint>
#include <cstdio>

#include "platform/code_page.h"

namespace editor {

bool fitsHierarchyFile(std::u16string_view name) {
    bool lossy = false;
    const auto bytes = platform::encodeCodePage(name, platform::CodePage::ShiftJis, &lossy);
    return bytes && !lossy && bytes->size() <= 259;
}

std::string makeUniqueMapName(const std::string& name, const std::function<bool(const std::string&)>& exists) {
    constexpr int64_t saturation = 1000000000;
    const size_t lastLetter = name.find_last_not_of("0123456789");
    std::string base = name;
    int64_t counter = 0;
    if (lastLetter != std::string::npos && lastLetter + 1 < name.size()) {
        base = name.substr(0, lastLetter + 1);
        // Stopping at the saturation value keeps a long run of digits from overflowing: the
        // counter is below 10^9 before its last step, so it reaches 9999999999 at most, which
        // needs 64 bits.
        for (size_t i = lastLetter + 1; i < name.size() && counter < saturation; ++i)
            counter = counter * 10 + (name[i] - '0');
        if (counter > saturation) counter = saturation;
    }
    std::string candidate;
    do {
        ++counter;
        char digits[24];
        std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(counter));
        candidate = base + digits;
    } while (counter < 1000 && exists(candidate));
    return candidate;
}

}  // namespace editor
