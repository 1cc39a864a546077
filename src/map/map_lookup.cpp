#include "map/map_lookup.h"

#include <filesystem>

#include "foundation/game_resource_file.h"
#include "foundation/path_utilities.h"
#include "media/picture_io.h"

namespace {

bool isStoredFile(const std::u16string& path) {
    const bool absolute = std::filesystem::path(path).is_absolute();
    const auto file = absolute ? picture_io::resolveProgramFile(path) : picture_io::resolveStored(path);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

}  // namespace

bool findMapFile(const std::u16string& name) {
    if (name.empty()) return false;
    if (isStoredFile(name)) return true;
    if (std::filesystem::path(name).is_absolute()) return false;
    if (isStoredFile(u"Project2D/" + name) || isStoredFile(u"Project/" + name)) return true;
    const std::u16string entry = u"Dungeon/" + getFileTitleWide(name, true) + u".map";
    const auto data = GameResourceFile::getInstance().getEntryData(entry);
    return data && !data->empty();
}
