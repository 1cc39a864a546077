// The input becomes the "DATABASE" text of a scratch archive over an otherwise empty data
// folder; the start-up must neither crash nor leave a database below its minimum count. A text
// that does not parse (a damaged entry of a whole archive) is an archive that was not read: the
// start-up throws, and archive mode, the archive and the document stay empty.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "database/game_data_startup.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "platform/temp_folder.h"
#include "platform/utf.h"
#include "quiet_notifier.h"

namespace {

std::filesystem::path scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::path(platform::getTempFolder()) / "fuzz_db_startup";
        std::filesystem::create_directories(path);
        platform::setNotifier(std::make_shared<QuietNotifier>());
        GameDataIO::getInstance().setDataFolder(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = scratchFolder();
    GameResourceFile archive;
    archive.addTextEntry(u"DATABASE", platform::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!archive.save(folder / "GameData.gamedata")) return 0;
    bool unread = false;
    try {
        openGameArchive(folder);
    } catch (const Exception&) {
        unread = true;
    }
    if (unread && (RuntimeSettings::getInstance().isArchiveMode() || GameDataIO::getInstance().getParser().getRootElement() ||
                   !GameResourceFile::getInstance().getEntries().empty() || !GameResourceFile::getInstance().getResources().empty()))
        std::abort();
    // A text that parsed is read (an empty one leaves the document empty).
    if (!unread && !RuntimeSettings::getInstance().isArchiveMode()) std::abort();
    const auto outcomes = loadGameDatabases({});
    for (const auto& outcome : outcomes)
        if (outcome.records < 0) std::abort();
    // Every list reaches its minimum: actions hold 255 from the archive, 16 from a file.
    for (const auto& outcome : outcomes)
        if (outcome.tag == u"Actions" && outcome.records < 16) std::abort();
    GameResourceFile::getInstance().clear();
    GameDataIO::getInstance().getParser().clear();
    RuntimeSettings::getInstance().setArchiveMode(false);
    return 0;
}
