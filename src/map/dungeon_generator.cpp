/*
 * Builds a floor in stages that each rely on the one before: all cells are made solid, rooms are
 * placed, mazes fill the remaining cells, doors join the regions, dead ends are treated, and walls
 * between filled cells are removed. The region grid ties the stages together: it tells carved
 * cells from untouched ones and later shows where two regions meet. Each room and each maze takes
 * the next region number. Reordering draws, loops or neighbour orders changes the floor that a
 * given random state produces.
 */
#include "map/dungeon_generator.h"

#include <algorithm>

#include "map/direction.h"
#include "map/myr_map.h"

namespace generator {

namespace {

// Neighbour orders: the maze, the dead-end passes and the filled blocks look north, south,
// west, east; the connectors north, south, east, west.
constexpr int kMazeOrder[4] = {Direction::North, Direction::South, Direction::West, Direction::East};
// The order decides the index of a cell's connectors, and so which one a given draw picks.
constexpr int kConnectorOrder[4] = {Direction::North, Direction::South, Direction::East, Direction::West};

// Rows grow southwards, so north lowers y. Any other value leaves the position as it is.
void moveByDirection(int direction, int& x, int& y) {
    switch (direction) {
    case Direction::North: --y; break;
    case Direction::South: ++y; break;
    case Direction::West: --x; break;
    case Direction::East: ++x; break;
    default: break;
    }
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace

uint32_t SharedRandomSource::next() { return getRandomNumber(); }

uint32_t SeededRandomSource::next() { return xorshiftStep(state.x, state.y, state.z, state.w); }

RandomState seedState(uint32_t seed) { return {seed, 362436069u, 521288629u, 88675123u}; }

void ConnectorRegion::addConnector(int direction, int connectorRegion) {
    if (connectorRegion != region) connectors.push_back({direction, connectorRegion});
}

bool ConnectorRegion::removeRegion(int connectorRegion) {
    const auto gone = std::remove_if(connectors.begin(), connectors.end(),
                                     [connectorRegion](const Connector& c) { return c.region == connectorRegion; });
    // Must be read before the erase, which invalidates the iterator.
    const bool removed = gone != connectors.end();
    connectors.erase(gone, connectors.end());
    return removed;
}

RandomSource& DungeonGenerator::sharedSource() {
    // Lives until the program ends, so a generator built with the default argument never holds a
    // dangling reference.
    static SharedRandomSource source;
    return source;
}

// Only a reference is kept: the source must outlive the generator.
DungeonGenerator::DungeonGenerator(RandomSource& random) : random(random) {}

// Both ends are included: randomInt(0, 100) has a span of 101, so a draw of 205 gives 3. The
// subtraction is done in 64 bits so that it cannot overflow.
int DungeonGenerator::randomInt(int low, int high) {
    // One draw per call, also when low equals high.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
    return low + static_cast<int>(random.next() % span);
}

void DungeonGenerator::generate(MyrMap* target) {
    floor = target;
    rooms.clear();
    // One below the first number, because addRoom and carveMaze count up before they carve.
    currentRegion = firstRegion - 1;
    columns = std::clamp(target->getWidth(), 0, MyrMap::kMaxSize);
    rows = std::clamp(target->getHeight(), 0, MyrMap::kMaxSize);
    // The region grid is the carved mark: -1 is an untouched cell.
    regions = Array2D<int>(columns, rows, -1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) floor->getCell(x, y) = FloorCell{1, 1, 1, 1, 1};
    placeRooms();
    // Every cell still untouched starts a maze of its own, so afterwards no cell is without a
    // region.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (regions.get(x, y) == -1) carveMaze(x, y);
    connectRegions();
    // Runs after the doors are set because a door counts as an exit. Filling cells also has to
    // come before the joining, which looks at the final cell kinds.
    if (deadEndMode != DeadEndAsIs) removeDeadEnds();
    joinFilledCells();
}

// With side None the value goes to the cell kind, otherwise to that wall. Either way the cell is
// claimed for the current region.
void DungeonGenerator::carve(int x, int y, int side, int value) {
    if (side != Direction::None) floor->setWall(value, side, x, y);
    else floor->getCell(x, y).attribute = static_cast<uint8_t>(value);
    regions.set(x, y, currentRegion);
}

void DungeonGenerator::placeRooms() {
    const int centre = columns / 2;
    for (int attempt = 0; attempt < kRoomAttempts; ++attempt) {
        // With an extra size of 0, size is 1 to 3 and extra at most size / 2 + 1, so the longest
        // side drawn is 5. These three draws happen on every attempt; a rejected size skips only
        // the two for the position.
        const int size = randomInt(1, kRoomExtraSize + 3);
        const int extra = randomInt(0, size / 2 + 1);
        int width = size;
        int height = size;
        if (randomInt(0, 1) == 1) width += extra;
        else height += extra;
        if (width == 1 && height == 1) continue;
        // A room larger than the floor cannot be placed anywhere.
        if (width > columns || height > rows) continue;
        const int x = randomInt(0, columns - width);
        const int y = randomInt(0, rows - height);
        if (layout == Random) {
            addRoom({x, y, width, height});
        } else if (layout == Symmetric) {
            // A room across the centre column is centred instead of mirrored, which needs an even
            // width. With 10 columns, x = 4 and width 3, the width becomes 4 and the room covers
            // columns 3 to 6.
            if (x < centre && x + width > centre) {
                if (width % 2 != 0) ++width;
                const int left = centre - width / 2;
                if (left < 0 || left + width > columns) continue;
                addRoom({left, y, width, height});
            } else {
                addRoom({x, y, width, height});
                // The mirrored place: with 10 columns, a room at x = 1 of width 2 gets a partner
                // at x = 7. Each of the two is tested for overlap on its own.
                addRoom({columns - x - width, y, width, height});
            }
        }
    }
}

void DungeonGenerator::addRoom(const Rect& room) {
    // Rejected before the region number goes up, so the room at index i has region firstRegion +
    // i. Rooms may touch; the walls between them then stay until a door is set.
    for (const Rect& placed : rooms)
        if (overlaps(room, placed)) return;
    rooms.push_back(room);
    ++currentRegion;
    for (int y = room.y; y < room.bottom(); ++y) {
        for (int x = room.x; x < room.right(); ++x) {
            carve(x, y, Direction::None, 0);
            // Only walls between two cells of the room are opened; its outer sides stay closed.
            if (y != room.y) carve(x, y, Direction::North, 0);
            if (x != room.x) carve(x, y, Direction::West, 0);
            if (y != room.bottom() - 1) carve(x, y, Direction::South, 0);
            if (x != room.right() - 1) carve(x, y, Direction::East, 0);
        }
    }
}

bool DungeonGenerator::canCarve(int x, int y, int direction) const {
    moveByDirection(direction, x, y);
    // The range test must come first, because reading the region grid outside its bounds throws.
    return inside(x, y) && regions.get(x, y) == -1;
}

// Depth-first walk with its own stack: the top cell moves on to an untouched neighbour, or is
// dropped when it has none, which goes back to the last cell that may still branch. All cells
// reached share one region.
void DungeonGenerator::carveMaze(int startX, int startY) {
    ++currentRegion;
    struct Cell {
        int x;
        int y;
    };
    std::vector<Cell> stack{{startX, startY}};
    int lastDirection = Direction::None;
    int open[4];
    while (!stack.empty()) {
        const Cell cell = stack.back();
        carve(cell.x, cell.y, Direction::None, 0);
        int count = 0;
        bool lastOpen = false;
        for (int direction : kMazeOrder) {
            if (!canCarve(cell.x, cell.y, direction)) continue;
            open[count++] = direction;
            lastOpen = lastOpen || direction == lastDirection;
        }
        if (count == 0) {
            stack.pop_back();
            // After stepping back, the old direction no longer describes a run from this cell, so
            // the next choice is free.
            lastDirection = Direction::None;
            continue;
        }
        int direction = 0;
        // The roll is drawn only if going straight on is possible. At a ratio of 60, rolls 61 to
        // 100 keep the direction; otherwise one of the open directions is drawn, which may be the
        // same one again.
        if (lastOpen && randomInt(0, 100) > passageRatio) direction = lastDirection;
        else direction = open[randomInt(0, count - 1)];
        carve(cell.x, cell.y, direction, 0);
        int nx = cell.x;
        int ny = cell.y;
        moveByDirection(direction, nx, ny);
        stack.push_back({nx, ny});
        lastDirection = direction;
    }
}

void DungeonGenerator::connectRegions() {
    std::vector<ConnectorRegion> list;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (regions.get(x, y) == -1) continue;
            ConnectorRegion cell(x, y, regions.get(x, y));
            for (int direction : kConnectorOrder) {
                int nx = x;
                int ny = y;
                moveByDirection(direction, nx, ny);
                int other = -1;
                if (regions.tryGet(nx, ny, other) && other != -1) cell.addConnector(direction, other);
            }
            if (cell.hasConnectors()) list.push_back(std::move(cell));
        }
    }
    // A boundary between two regions is listed from both of its cells, so with fewer than two
    // entries no pair is left to join.
    while (list.size() >= 2) {
        const ConnectorRegion& chosen = list[static_cast<size_t>(randomInt(0, static_cast<int>(list.size()) - 1))];
        const int a = chosen.getRegion();
        // Copied, because the loop below removes connectors and list entries while the region
        // numbers are still needed.
        const ConnectorRegion::Connector connector = chosen.getConnector(randomInt(0, chosen.getConnectorCount() - 1));
        const int b = connector.region;
        floor->setWall(WallDoor, connector.direction, chosen.getColumn(), chosen.getRow());
        // Dropping every connector between a and b keeps the pair at one door; connectors to other
        // regions remain. Going backwards, an erase shifts only entries already handled.
        for (size_t i = list.size(); i-- > 0;) {
            ConnectorRegion& cell = list[i];
            if (cell.getRegion() == a) cell.removeRegion(b);
            else if (cell.getRegion() == b) cell.removeRegion(a);
            if (!cell.hasConnectors()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void DungeonGenerator::removeDeadEnds() {
    bool changed = true;
    // Filling a cell can turn the one before it into a new dead end, so the floor is scanned again
    // until a pass fills nothing.
    while (changed) {
        changed = false;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (floor->getCell(x, y).attribute != 0) continue;
                int exits = 0;
                int exit = Direction::None;
                for (int direction : kMazeOrder) {
                    if (floor->getWall(x, y, direction) == WallWall) continue;
                    if (++exits == 1) exit = direction;
                    if (exits == 2) break;
                }
                // Room cells are not spared: the end of a room one cell wide can be filled too. A
                // cell with no exit left stays open.
                if (exits != 1) continue;
                if (deadEndMode == DeadEndDoor) {
                    floor->setWall(WallDoor, exit, x, y);
                } else {
                    floor->getCell(x, y).attribute = 1;
                    floor->setWall(WallWall, exit, x, y);
                    changed = true;
                }
            }
        }
        // A door is still an exit, so closing dead ends creates no new ones and one pass is
        // enough.
        if (deadEndMode == DeadEndDoor) break;
    }
}

void DungeonGenerator::joinFilledCells() {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (floor->getCell(x, y).attribute != 1) continue;
            for (int direction : kMazeOrder) {
                int nx = x;
                int ny = y;
                moveByDirection(direction, nx, ny);
                // The range test leaves the outer border walled even beside filled cells.
                if (inside(nx, ny) && floor->getCell(nx, ny).attribute == 1) floor->setWall(WallNone, direction, x, y);
            }
        }
    }
}

}  // namespace generator
