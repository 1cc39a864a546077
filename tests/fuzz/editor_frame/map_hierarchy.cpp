// MapHierarchy.ini from arbitrary bytes: decoded, parsed, written and parsed again, which must
// give the same items.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/frame/map_hierarchy.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    decodeText(data, size, text);
    const auto items = editor::parseHierarchy(text);
    const auto again = editor::parseHierarchy(toWide(editor::writeHierarchy(items)));
    if (again.size() != items.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i) {
        if (again[i].text != items[i].text || again[i].parent != items[i].parent) std::abort();
    }
    return 0;
}
