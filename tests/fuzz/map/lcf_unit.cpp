// Foreign map units into the importer: a unit is refused with a reason, or gives a 2-layer map
// of its declared size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "map/lcf_map_unit.h"
#include "map/map2d_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Map2DFileData map;
    std::string error;
    if (!readLcfMapUnit(std::span<const uint8_t>(data, size), map, error)) {
        if (error.empty() || !map.cells.empty()) std::abort();
        return 0;
    }
    if (map.layers != 2 || map.endian != 1 || map.cells.size() != size_t{2} * map.rows * map.columns) std::abort();
    return 0;
}
