#pragma once
// One of the program's shipped string tables (resources/Resources) as the process-wide table
// for a test's scope; afterwards the table is emptied and its previous file loaded again.
#include <cstdlib>
#include <filesystem>

#include "foundation/string_table.h"

namespace test_support {

class ShippedStringTable {
public:
    // "StringTable.xml" holds the Japanese texts, "StringTable2.xml" the English ones.
    explicit ShippedStringTable(const char* file) : previous(StringTable::getInstance().getFilePath()) {
        const char* source = std::getenv("KIT_SOURCE_DIR");
        StringTable& table = StringTable::getInstance();
        table.clear();
        table.setFilePath(std::filesystem::path(source != nullptr ? source : ".") / "resources/Resources" / file);
        table.load();
    }
    ~ShippedStringTable() {
        StringTable& table = StringTable::getInstance();
        table.clear();
        table.setFilePath(previous);
        if (!previous.empty()) table.load();
    }
    ShippedStringTable(const ShippedStringTable&) = delete;
    ShippedStringTable& operator=(const ShippedStringTable&) = delete;

private:
    std::filesystem::path previous;
};

}  // namespace test_support
