// Map file bytes ("MAP2" or a foreign unit) into the reader Map2D::load uses. What it accepts
// has the cells its header promises and writes back to a file that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "map/map2d_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Map2DFileData map;
    std::string error;
    if (!parseMapBytes(std::span<const uint8_t>(data, size), map, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (map.layers < 1 || map.layers > 5 || map.columns == 0 || map.rows == 0 ||
        map.cells.size() != size_t{map.layers} * map.rows * map.columns)
        std::abort();
    const std::string written = encodeMap2File(map);
    Map2DFileData again;
    if (!parseMap2File(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(written.data()), written.size()),
                       again, error) ||
        again.cells != map.cells || again.endian != map.endian)
        std::abort();
    return 0;
}
