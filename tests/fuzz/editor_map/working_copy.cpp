// A working copy from damaged bytes: the input splits at its first FF FE into the ".map" and the
// ".xml" file of a working copy; the editor opens it, rotates, undoes, saves the working copy and
// opens it again, which must give the cells it saved.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "../map/fuzz_floor_kinds.h"
#include "editor/map/core/floor_edit_controller.h"
#include "foundation/path_utilities.h"
#include "platform/atomic_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareFloorFuzzing();
    static const std::filesystem::path temp = getTempFolderPath();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("\xFF\xFE");
    const std::string_view map = bytes.substr(0, split);
    const std::string_view xml = split == std::string_view::npos ? std::string_view() : bytes.substr(split);
    if (platform::saveFileAtomically(temp / "fuzz.map", map) || platform::saveFileAtomically(temp / "fuzz.xml", xml))
        return 0;
    editor::FloorEditController controller(temp);
    controller.setMapFolder(temp / "project");
    if (!controller.openMap("fuzz")) return 0;
    controller.rotate();
    controller.undo();
    if (!controller.saveMapToTemp()) return 0;
    const MyrMap::CellGrid saved = controller.getMapData().getCells();
    const int width = controller.getMapData().getWidth();
    const int height = controller.getMapData().getHeight();
    if (!controller.openMap("fuzz")) __builtin_trap();
    const MyrMap& reopened = controller.getMapData();
    if (reopened.getWidth() != width || reopened.getHeight() != height) __builtin_trap();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!(reopened.getCell(x, y) == saved[static_cast<size_t>(y * MyrMap::kMaxSize + x)])) __builtin_trap();
    return 0;
}
