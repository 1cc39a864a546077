// The flag manager's table written and read back: the table keeps names raw, the writer
// escapes them once, so every name (printable text, entities such as "&lt;" or "&#38;" too)
// must read back as itself, with its id and value, in table order.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "database/flag_database.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        fs::path made = fs::temp_directory_path() / ("fuzz-flag-table-" + std::to_string(::getpid())) / "Data";
        fs::create_directories(made);
        GameDataIO::getInstance().setDataFolder(made);
        return made;
    }();
    // One row per line: the first byte's low bit is the value, the rest the name (printable
    // ASCII only: the table's cells hold what the name field takes).
    std::vector<FlagTableRow> rows;
    std::string name;
    bool value = false;
    bool first = true;
    auto endRow = [&] {
        rows.push_back({toWide(std::to_string(rows.size() * 2)), toWide(name), value ? u"true" : u"false"});
        name.clear();
        first = true;
    };
    for (size_t i = 0; i < size && rows.size() < 64; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            endRow();
        } else if (first) {
            value = data[i] & 1;
            first = false;
        } else if (c >= 0x20 && c <= 0x7E) {
            name += c;
        }
    }
    if (!first) endRow();
    FlagDatabase& flags = FlagDatabase::getInstance();
    flags.clear();
    if (!writeFlagTable(rows)) std::abort();
    flags.load("FlagList.xml", 0);
    if (flags.size() != static_cast<int>(rows.size())) std::abort();
    for (int i = 0; i < flags.size(); ++i) {
        const FlagModel* flag = flags.get(i);
        if (flag->getName() != rows[size_t(i)].nameCell) std::abort();
        if (flag->getId() != i * 2) std::abort();
        if ((flag->getValue() != 0) != (rows[size_t(i)].valueCell == u"true")) std::abort();
    }
    return 0;
}
