/*
 * Tests a finished floor against a fixed list of properties and answers with the first failure, or
 * with nothing when all hold. Each check returns an optional failure, so the driver at the end can
 * stop at once and pass it on. The order matters: the byte ranges and the agreement of facing
 * sides are settled first, and the later checks then read one side of a boundary and treat the
 * cell kind as 0 or 1. The room and region checks use what the generator remembers of its last
 * run, so floor and generator must belong together.
 */
#include "map/dungeon_checks.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "map/dungeon_generator.h"
#include "map/myr_map.h"

namespace generator {

namespace {

using Failure = std::optional<FloorCheckFailure>;

Failure fail(const char* property, int x, int y) { return FloorCheckFailure{property, x, y}; }

// Calls visit(x, y, nx, ny, sideOfCell, sideOfNeighbour) for every inner boundary, east and
// south of each cell, and stops at the first failure it answers.
Failure eachBoundary(const MyrMap& floor, const std::function<Failure(int, int, int, int, int, int)>& visit) {
    // Cells are taken row by row, east before south, so the cell reported is the first failing one
    // in reading order. The size tests keep the neighbour lookup inside the floor, and no boundary
    // is visited twice.
    for (int y = 0; y < floor.getHeight(); ++y) {
        for (int x = 0; x < floor.getWidth(); ++x) {
            const FloorCell& cell = floor.getCell(x, y);
            if (x + 1 < floor.getWidth())
                if (Failure f = visit(x, y, x + 1, y, cell.east, floor.getCell(x + 1, y).west)) return f;
            if (y + 1 < floor.getHeight())
                if (Failure f = visit(x, y, x, y + 1, cell.south, floor.getCell(x, y + 1).north)) return f;
        }
    }
    return std::nullopt;
}

Failure checkBorder(const MyrMap& floor) {
    const int w = floor.getWidth();
    const int h = floor.getHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const FloorCell& cell = floor.getCell(x, y);
            // On a floor one cell wide or high, a cell lies on two opposite edges and must pass
            // both tests.
            if ((y == 0 && cell.north != 1) || (y == h - 1 && cell.south != 1) || (x == 0 && cell.west != 1) ||
                (x == w - 1 && cell.east != 1))
                return fail("border", x, y);
        }
    return std::nullopt;
}

// The cell kinds of the whole floor are tested before any wall, so a bad kind in the last cell is
// reported ahead of a bad wall in the first.
Failure checkCellBytes(const MyrMap& floor) {
    for (int y = 0; y < floor.getHeight(); ++y)
        for (int x = 0; x < floor.getWidth(); ++x)
            if (floor.getCell(x, y).attribute > 1) return fail("attribute", x, y);
    for (int y = 0; y < floor.getHeight(); ++y)
        for (int x = 0; x < floor.getWidth(); ++x) {
            const FloorCell& c = floor.getCell(x, y);
            if (c.north > 2 || c.east > 2 || c.south > 2 || c.west > 2) return fail("wall-kind", x, y);
        }
    return std::nullopt;
}

// Flood fill from the first open cell in reading order; an open cell it does not reach is the
// failure. A floor with no open cell passes, since the work list then stays empty.
Failure checkConnected(const MyrMap& floor) {
    const int w = floor.getWidth();
    const int h = floor.getHeight();
    std::vector<char> reached(static_cast<size_t>(w * h), 0);
    std::vector<std::pair<int, int>> work;
    // The index runs row by row: with w = 5, i = 7 is column 2, row 1. The second condition ends
    // the search as soon as one start cell is found.
    for (int i = 0; i < w * h && work.empty(); ++i)
        if (floor.getCell(i % w, i / w).attribute == 0) {
            work.emplace_back(i % w, i / w);
            reached[static_cast<size_t>(i)] = 1;
        }
    while (!work.empty()) {
        const auto [x, y] = work.back();
        work.pop_back();
        const FloorCell& c = floor.getCell(x, y);
        // Steps and sides share the order north, east, south, west; changing one without the other
        // would test the wrong wall.
        const std::pair<int, int> steps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        const int sides[4] = {c.north, c.east, c.south, c.west};
        for (int i = 0; i < 4; ++i) {
            const int nx = x + steps[i].first;
            const int ny = y + steps[i].second;
            // Only side value 1 blocks the way, so the fill passes through doors as well as open
            // sides. The range tests come before the grid index is computed.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || sides[i] == 1) continue;
            char& seen = reached[static_cast<size_t>(ny * w + nx)];
            if (seen || floor.getCell(nx, ny).attribute != 0) continue;
            // Marked when pushed, not when popped, so a cell reachable from several sides enters
            // the list once.
            seen = 1;
            work.emplace_back(nx, ny);
        }
    }
    for (int i = 0; i < w * h; ++i)
        if (floor.getCell(i % w, i / w).attribute == 0 && !reached[static_cast<size_t>(i)])
            return fail("connected", i % w, i / w);
    return std::nullopt;
}

// Counts the sides of each open cell that are not walls. With sides 1, 1, 2, 1 there is one exit
// of kind 2: that passes in door mode and fails when no dead ends are allowed.
Failure checkDeadEnds(const MyrMap& floor, int deadEndMode) {
    if (deadEndMode == DungeonGenerator::DeadEndAsIs) return std::nullopt;
    for (int y = 0; y < floor.getHeight(); ++y)
        for (int x = 0; x < floor.getWidth(); ++x) {
            const FloorCell& c = floor.getCell(x, y);
            if (c.attribute != 0) continue;
            int exits = 0;
            int exitKind = 0;
            for (int side : {c.north, c.east, c.south, c.west})
                if (side != 1) ++exits, exitKind = side;
            // A cell with no exit at all passes too, as the generator leaves such a cell open.
            if (exits != 1) continue;
            if (deadEndMode == DungeonGenerator::DeadEndNone || exitKind != 2) return fail("dead-end", x, y);
        }
    return std::nullopt;
}

Failure checkRooms(const DungeonGenerator& generator) {
    const std::vector<Rect>& rooms = generator.getRooms();
    for (size_t i = 0; i < rooms.size(); ++i)
        for (size_t j = i + 1; j < rooms.size(); ++j) {
            const Rect& a = rooms[i];
            const Rect& b = rooms[j];
            // Strict comparisons let rooms touch: one ending where the next begins does not
            // overlap it. The reported cell is the top left corner of the shared area.
            if (a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom())
                return fail("rooms", std::max(a.x, b.x), std::max(a.y, b.y));
        }
    return std::nullopt;
}

Failure checkDoors(const MyrMap& floor, const DungeonGenerator& generator) {
    // Doors per pair of neighbouring regions, with one boundary cell of each pair.
    struct Pair {
        int doors = 0;
        int x = 0;
        int y = 0;
    };
    std::map<std::pair<int, int>, Pair> pairs;
    // Region lookups throw outside the generator's grid, so the floor must not be larger than the
    // one last generated.
    if (Failure f = eachBoundary(floor, [&](int x, int y, int nx, int ny, int side, int) -> Failure {
            const int a = generator.getRegion(x, y);
            const int b = generator.getRegion(nx, ny);
            // Inside one region no door is allowed; between two regions it is counted below.
            if (a == b) return side == 2 ? fail("doors", x, y) : std::nullopt;
            // The smaller number goes first in the key, so 3 beside 1 and 1 beside 3 share one
            // entry. An existing entry is kept, with the first boundary cell found for the pair.
            auto [it, added] = pairs.try_emplace({std::min(a, b), std::max(a, b)}, Pair{0, x, y});
            if (side == 2) ++it->second.doors;
            return std::nullopt;
        }))
        return f;
    // Neighbouring regions without a door fail just as those with two do. The map is sorted by
    // region numbers, which decides the pair reported first.
    for (const auto& [regions, pair] : pairs)
        if (pair.doors != 1) return fail("doors", pair.x, pair.y);
    return std::nullopt;
}

}  // namespace

std::optional<FloorCheckFailure> checkGeneratedFloor(const MyrMap& floor, const DungeonGenerator& generator,
                                                     int deadEndMode) {
    if (Failure f = checkBorder(floor)) return f;
    if (Failure f = checkCellBytes(floor)) return f;
    // Once both sides of every inner boundary are known to agree, the visits below can ignore the
    // neighbour's side.
    if (Failure f = eachBoundary(floor, [](int x, int y, int, int, int side, int other) {
            return side != other ? fail("sides", x, y) : std::nullopt;
        }))
        return f;
    if (Failure f = eachBoundary(floor, [&floor](int x, int y, int nx, int ny, int side, int) -> Failure {
            const int a = floor.getCell(x, y).attribute;
            const int b = floor.getCell(nx, ny).attribute;
            if (a == 1 && b == 1 && side != 0) return fail("filled-wall", x, y);
            return std::nullopt;
        }))
        return f;
    if (Failure f = eachBoundary(floor, [&floor](int x, int y, int nx, int ny, int side, int) -> Failure {
            const int a = floor.getCell(x, y).attribute;
            const int b = floor.getCell(nx, ny).attribute;
            if (a != b && side != 1) return fail("open-filled", x, y);
            return std::nullopt;
        }))
        return f;
    if (Failure f = checkConnected(floor)) return f;
    if (Failure f = checkDeadEnds(floor, deadEndMode)) return f;
    if (Failure f = checkRooms(generator)) return f;
    // Door counts hold only while dead ends are left alone: the door mode adds doors inside
    // regions, and filling can wall up a door between two.
    if (deadEndMode == DungeonGenerator::DeadEndAsIs)
        if (Failure f = checkDoors(floor, generator)) return f;
    return std::nullopt;
}

}  // namespace generator
