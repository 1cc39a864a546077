// Text as an event script into the warp destination reader, and line by line into the map
// tree's line reader.
#include <cstdint>
#include <string>

#include "map/map_hierarchy.h"
#include "map/myr_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
    int x = 0, y = 0;
    parseWarpScript(text, x, y);
    size_t start = 0;
    for (int index = 0; start <= text.size(); ++index) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        const MapDatabase::TreeItem item(index, std::u16string_view(text).substr(start, end - start));
        (void)item.isFolder();
        start = end + 1;
    }
    return 0;
}
