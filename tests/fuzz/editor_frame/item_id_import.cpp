// An old exported game's archive from arbitrary bytes: the item-id import answers a table or
// the reader's error, never crashes, and every row it shows names a current item.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "../database/quiet_notifier.h"
#include "database/item_database.h"
#include "editor/frame/item_id_import.h"
#include "foundation/exception.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        MyrItemList::getInstance().load("none.xml", 8);
        return true;
    }();
    (void)ready;
    try {
        const auto table = editor::importItemIdTableFromBytes(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.gamedata");
        if (!table) return 0;
        for (const editor::ItemIdRow& row : editor::itemIdRows(*table)) {
            if (!MyrItemList::getInstance().getById(row.newId)) std::abort();
        }
    } catch (const Exception&) {
    }
    return 0;
}
