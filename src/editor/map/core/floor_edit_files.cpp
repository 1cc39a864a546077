// The controller's files: opening a floor from its working copy or the project, saving it to
// its working copy, save-all, and the names of maps.
#include <cerrno>
#include <exception>

#include "editor/map/core/floor_edit_controller.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "map/map_hierarchy.h"
#include "platform/read_file.h"

namespace editor {

namespace {

constexpr const char* kSaveAllFailed =
    "Not every map could be saved; the working copies are kept and no project file was deleted:";

// Why the bytes are no floor the editor can edit whole, or empty: a floor file is its width
// and height (two little-endian 16-bit numbers, 1 to 100 each) and five bytes a cell, row by
// row. A file cut short or of another kind would open as a floor of empty cells, and a save
// would write that over it.
std::string floorFileFault(const std::string& bytes) {
    if (bytes.size() < 4) return "it holds " + std::to_string(bytes.size()) + " bytes, fewer than a floor's size";
    const auto number = [&bytes](size_t at) {
        return int(uint8_t(bytes[at])) | (int(uint8_t(bytes[at + 1])) << 8);
    };
    const int width = number(0);
    const int height = number(2);
    if (width < 1 || width > MyrMap::kMaxSize || height < 1 || height > MyrMap::kMaxSize)
        return "it declares " + std::to_string(width) + " x " + std::to_string(height) +
               " cells, and a floor has 1 to 100 each way";
    const size_t needed = 4 + 5 * size_t(width) * size_t(height);
    if (bytes.size() < needed)
        return "it declares " + std::to_string(width) + " x " + std::to_string(height) + " cells but holds " +
               std::to_string(bytes.size()) + " of their " + std::to_string(needed) + " bytes";
    return {};
}

}  // namespace

bool FloorEditController::openMap(const std::string& name) {
    const std::optional<std::filesystem::path> file = copies.resolveMapFile(name);
    if (!file) {
        // Said at once: a floor of a map folder that is not used otherwise fails to open unexplained.
        if (const auto refusal = copies.mapFolderRefusal()) showMessage(*refusal);
        else if (const auto link = copies.linkRefusal(name, ".map")) showMessage(*link);
        return false;
    }
    const bool fromProject = !copies.hasWorkingCopy(name);
    // Read first, so that a file the floor cannot load leaves the open floor as it is. A file
    // larger than any floor is refused unread: a save would drop what lies past the cells.
    platform::ReadFailure failure;
    const std::optional<std::string> bytes = platform::readRegularFile(*file, &failure, MyrMap::kMaxFileBytes);
    if (!bytes) {
        showMessage(failure.code == EFBIG ? "Couldn't open " + failure.message : "Couldn't open " + file->string());
        return false;
    }
    if (const std::string fault = floorFileFault(*bytes); !fault.empty()) {
        showMessage("Couldn't open " + file->string() + ": " + fault + ". The file is left as it is.");
        return false;
    }
    floor.resetSettings();
    try {
        floor.load(file->string());
    } catch (const std::exception& error) {
        // The floor was emptied: nothing may save it under the old name any more.
        showMessage(std::string(error.what()));
        mapName.clear();
        history.clear();
        updateCommitted();
        view->refreshAll();
        return false;
    }
    if (fromProject) copies.noteUnreadableCompanion(name, floor.isXmlUnreadable());
    floor.setEventOpacity(eventOpacity);
    floor.getAreaManager().setCellSize(cellSize);
    floor.getAreaManager().setOrigin(originX, originY);
    mapName = name;
    history.clear();
    updateCommitted();
    applyMapColors();
    floorReshaped();
    return true;
}

void FloorEditController::applyMapColors() {
    // A floor without its picture keeps the colours it had.
    if (!floor.hasImage(MyrMapImage::Floor2D)) return;
    const Image* picture = floor.getImage(MyrMapImage::Floor2D);
    if (picture->getWidth() < 2 || picture->getHeight() <= 2) return;
    const MyrMap::OverheadColours colours = floor.getOverheadColours();
    backgroundColor = colours.background;
    textColor = colours.text;
}

bool FloorEditController::saveMapToTemp() {
    if (mapName.empty()) return false;
    const std::string base = copies.getTempBase(mapName).string();
    const std::string previous = floor.getPath();
    floor.setPath(base);
    if (!floor.save()) {
        floor.setPath(previous);
        showMessage(StringTable::getNarrow("Couldn't save the .map file: ") + base);
        return false;
    }
    copies.noteWritten(mapName);
    return true;
}

bool FloorEditController::saveMapToTempAs(const std::string& name) {
    if (!isSafeMapName(name)) return false;
    const std::string previous = mapName;
    mapName = name;
    if (saveMapToTemp()) return true;
    mapName = previous;
    return false;
}

bool FloorEditController::saveAll(bool show) {
    lastSaveReport = {};
    saveAllMessage.clear();
    if (!mapName.empty() && !saveMapToTemp()) {
        saveAllMessage = StringTable::getNarrow("Couldn't save the .map file: ") + copies.getTempBase(mapName).string();
        return false;
    }
    lastSaveReport = copies.copyToProject();
    if (lastSaveReport.ok()) return true;
    saveAllMessage = StringTable::getNarrow(kSaveAllFailed);
    for (const std::string& line : lastSaveReport.failures) saveAllMessage += "\n" + line;
    if (show) showMessage(saveAllMessage);
    return false;
}

bool FloorEditController::prepareMapName(const std::string& name, bool keepMap) {
    if (!isSafeMapName(name)) return false;
    if (keepMap && name == mapName) return true;
    std::set<std::string>& deleted = copies.getDeletedMapNames();
    const bool pending = deleted.count(name) != 0;
    if (copies.mapFileExists(name) && !pending) {
        showMessage(StringTable::getNarrow("There is a file with the same name. please change the name"));
        return false;
    }
    if (pending) deleted.erase(name);
    return true;
}

bool FloorEditController::renameOpenMap(const std::string& name) {
    if (!prepareMapName(name, true)) return false;
    if (name == mapName) return true;
    const std::string old = mapName;
    if (!saveMapToTempAs(name)) return false;
    if (!old.empty()) copies.deleteMapFiles(old);
    return true;
}

}  // namespace editor
