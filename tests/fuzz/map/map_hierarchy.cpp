// MapHierarchy.ini from arbitrary bytes: when the editor's document reads them, its written
// lines read again give the same items and states (the root's picture aside, which reading
// always makes a closed folder); the game's lenient reading takes the same bytes, and reading
// the bytes without decoding them first gives the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_file.h"
#include "map/map_hierarchy.h"
#include "platform/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    decodeText(data, size, text);
    (void)hierarchyMapNames(text);
    MapHierarchy tree;
    const bool read = tree.read(text);
    // The file's bytes read straight give the same tree.
    MapHierarchy fromBytes;
    if (fromBytes.readBytes(std::string_view(reinterpret_cast<const char*>(data), size)) != read ||
        (read && fromBytes.write() != tree.write()))
        std::abort();
    if (!read) return 0;
    const std::string lines = tree.write();
    MapHierarchy again;
    if (!again.read(platform::utf8ToUtf16(lines))) std::abort();
    const auto items = tree.preOrder();
    const auto reread = again.preOrder();
    if (items.size() != reread.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i) {
        const int mask = i == 0 ? 0x0FFF : 0xFFFF;
        if (items[i]->name() != reread[i]->name() || items[i]->children.size() != reread[i]->children.size() ||
            (tree.stateOf(items[i]) & mask) != (again.stateOf(reread[i]) & mask))
            std::abort();
    }
    (void)tree.fileBytes();
    return 0;
}
