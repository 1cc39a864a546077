#pragma once
// Fills a whole dungeon floor with a random layout: rectangular rooms, maze corridors grown
// through every remaining cell, exactly one door between each pair of neighbouring regions,
// and, at the author's choice, dead ends filled up, closed by doors or left as they are. It
// works only on the floor's cells (the four wall bytes and the floor-kind byte): open cells get
// kind 0, filled cells kind 1.
//
// Every random number comes from a RandomSource: the program's shared generator by default, a
// private seeded one for tests and tools. The draw order is part of the contract: the same
// state gives the same floor.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "foundation/random.h"
#include "media/rect.h"

class MyrMap;

namespace generator {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;
};

// The program's process-wide generator (clock-seeded on its first draw).
class SharedRandomSource : public RandomSource {
public:
    uint32_t next() override;
};

// A generator of its own, stepped like the shared one but never touching it.
class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(const RandomState& state) : state(state) {}
    uint32_t next() override;
    const RandomState& getState() const { return state; }

private:
    RandomState state;
};

// The state a seed number stands for: (N, 362436069, 521288629, 88675123).
RandomState seedState(uint32_t seed);

// A grid of values stored row by row; reading or writing outside it is a logic error.
template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int width, int height, T fill)
        : width(width), height(height), values(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    T get(int x, int y) const { return values[index(x, y)]; }
    void set(int x, int y, T value) { values[index(x, y)] = value; }
    bool tryGet(int x, int y, T& out) const {
        if (!contains(x, y)) return false;
        out = get(x, y);
        return true;
    }

private:
    size_t index(int x, int y) const;

    int width = 0;
    int height = 0;
    std::vector<T> values;
};

template <typename T>
size_t Array2D<T>::index(int x, int y) const {
    if (!contains(x, y)) throw std::logic_error("Array2D: cell outside the grid");
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

// One carved cell with the neighbouring regions it could be joined to.
class ConnectorRegion {
public:
    struct Connector {
        int direction = 0;
        int region = 0;
    };

    ConnectorRegion(int column, int row, int region) : column(column), row(row), region(region) {}
    // Appends only a connector to another region than the cell's own.
    void addConnector(int direction, int connectorRegion);
    // Removes every connector to the region; true when one went.
    bool removeRegion(int connectorRegion);
    bool hasConnectors() const { return !connectors.empty(); }
    int getConnectorCount() const { return static_cast<int>(connectors.size()); }
    const Connector& getConnector(int index) const { return connectors[static_cast<size_t>(index)]; }
    int getColumn() const { return column; }
    int getRow() const { return row; }
    int getRegion() const { return region; }

private:
    int column;
    int row;
    int region;
    std::vector<Connector> connectors;
};

class DungeonGenerator {
public:
    enum Layout { Random = 0, Symmetric = 1 };
    enum DeadEndMode { DeadEndNone = 0, DeadEndDoor = 1, DeadEndAsIs = 2 };
    static constexpr int kRoomAttempts = 100;
    static constexpr int kRoomExtraSize = 0;

    explicit DungeonGenerator(RandomSource& random = sharedSource());
    virtual ~DungeonGenerator() = default;

    // A corridor keeps its direction only when a roll of 0 to 100 exceeds the ratio.
    void setPassageRatio(int value) { passageRatio = value; }
    void setLayout(int value) { layout = value; }
    void setDeadEndMode(int value) { deadEndMode = value; }
    // Overwrites every cell of the floor inside its size; nothing else of the floor changes.
    void generate(MyrMap* target);

    // What the last run made, for checks: the rooms placed and each cell's region.
    const std::vector<Rect>& getRooms() const { return rooms; }
    int getRegion(int x, int y) const { return regions.get(x, y); }
    // The number the first region gets (0; tests start higher to show that region numbers do
    // not wrap into the cell bytes).
    void setFirstRegion(int value) { firstRegion = value; }

private:
    static RandomSource& sharedSource();
    int randomInt(int low, int high);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    void carve(int x, int y, int side, int value);
    void placeRooms();
    void addRoom(const Rect& room);
    bool canCarve(int x, int y, int direction) const;
    void carveMaze(int startX, int startY);
    void connectRegions();
    void removeDeadEnds();
    void joinFilledCells();

    RandomSource& random;
    MyrMap* floor = nullptr;
    std::vector<Rect> rooms;
    Array2D<int> regions;
    int currentRegion = -1;
    int firstRegion = 0;
    int columns = 0;
    int rows = 0;
    int layout = Random;
    int deadEndMode = DeadEndNone;
    int passageRatio = 60;
};

}  // namespace generator
