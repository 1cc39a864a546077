// A project string table file from arbitrary bytes: once saved, the rows read back, saved and
// read again must be the same rows. The first save may change a row: the data files' XML writer
// drops a line break that ends an attribute (a name "lt\n" is saved as "lt").
// The same bytes as the table both programs load (StringTable::load): its text written out must
// parse, and read back and written again it must keep its entries; every text expands.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "editor/frame/string_table_file.h"
#include "foundation/string_table.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"

namespace {
// The table written by toXmlText, read back into a fresh table.
std::unique_ptr<StringTable> readBack(const StringTable& table) {
    XMLParser parser;
    if (!parser.parse(table.toXmlText())) std::abort();
    auto back = std::make_unique<StringTable>("none.xml");
    back->readElement(parser.getRootElement());
    return back;
}

void loadAsThePrograms(const std::filesystem::path& file) {
    StringTable loaded(file);
    loaded.load();
    for (const auto& [key, text] : loaded.getTable()) {
        std::u16string expanded = u"[" + key + u"]\\n" + text;
        loaded.expand(expanded);
    }
    const auto once = readBack(loaded);
    const auto twice = readBack(*once);
    if (twice->getTable() != once->getTable()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        fs::path made = fs::temp_directory_path() / ("fuzz-string-table-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    std::ofstream(folder / "in.xml", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    loadAsThePrograms(folder / "in.xml");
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
