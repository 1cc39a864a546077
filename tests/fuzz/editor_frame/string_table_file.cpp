// A project string table file from arbitrary bytes: once saved, the rows read back, saved and
// read again must be the same rows. The first save may change a row: the data files' XML writer
// drops a line break that ends an attribute (a name "lt\n" is saved as "lt").
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "editor/frame/string_table_file.h"
#include "platform/notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        fs::path made = fs::temp_directory_path() / ("fuzz-string-table-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    std::ofstream(folder / "in.xml", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    editor::StringTableFile first;
    if (!first.read(folder / "in.xml")) return 0;
    if (!first.save(folder / "saved.xml")) return 0;
    editor::StringTableFile file;
    if (!file.read(folder / "saved.xml")) std::abort();
    if (!file.save(folder / "out.xml")) return 0;
    editor::StringTableFile again;
    if (!again.read(folder / "out.xml") || again.getRows().size() != file.getRows().size()) std::abort();
    for (size_t i = 0; i < file.getRows().size(); ++i) {
        if (again.getRows()[i].name != file.getRows()[i].name || again.getRows()[i].value != file.getRows()[i].value)
            std::abort();
    }
    return 0;
}
