#pragma once
// The properties every generated floor has, checked in a fixed order; the first one that fails
// is answered with its name and the cell where it failed. Shared by the tests, the fuzz target
// and `dkit editor generate --check`.
#include <optional>
#include <string>

class MyrMap;

namespace generator {

class DungeonGenerator;

struct FloorCheckFailure {
    std::string property;
    int x = 0;
    int y = 0;
};

// border, attribute, wall-kind, sides, filled-wall, open-filled, connected, dead-end (by the
// mode), rooms, doors (mode as-is only).
std::optional<FloorCheckFailure> checkGeneratedFloor(const MyrMap& floor, const DungeonGenerator& generator,
                                                     int deadEndMode);

}  // namespace generator
