// Archive reader on arbitrary bytes: it either loads or throws Exception, never reads past the
// input, and a failed load leaves the archive empty.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/exception.h"
#include "foundation/game_resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameResourceFile archive;
    try {
        archive.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const Exception&) {
        if (!archive.getResources().empty()) std::abort();
        return 0;
    }
    uint64_t total = 0;
    for (const auto& [name, resource] : archive.getResources()) {
        total += resource.size;
        if (archive.getEntrySize(name) != resource.size) std::abort();
        (void)archive.getText(name);
    }
    if (total > size) std::abort();
    return 0;
}
