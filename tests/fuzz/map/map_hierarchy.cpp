// MapHierarchy.ini from arbitrary bytes: when the editor's document reads them, its written
// lines read again give the same items and states (the root's picture aside, which reading
// always makes a closed folder); the game's lenient reading takes the same bytes.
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
    if (!tree.read(text)) return 0;
    const std::string lines = tree.write();
    MapHierarchy again;
    if (!again.read(platform::utf8ToUtf16(lines))) std::abort();
    const auto items = tree.preOrder();
    const auto reread = again.preOrder();
    if (items.size() != reread.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i) {
        const int mask = i == 0 ? 0x0FFF : 0xFFFF;
        if (items[i]->name != reread[i]->name || items[i]->children.size() != reread[i]->children.size() ||
            (tree.stateOf(items[i]) & mask) != (again.stateOf(reread[i]) & mask))
            std::abort();
    }
    (void)tree.fileBytes();
    return 0;
}
