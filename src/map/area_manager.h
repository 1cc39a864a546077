#pragma once
// Areas: named sets of cells of a map (a number, a room flag, an enemy table, a teleport-block
// flag and a description), kept by number in an AreaManager and stored as "Area" elements.
#include <memory>
#include <string>
#include <vector>

class Element;

class AreaModel {
public:
    struct Coodinate {
        int x = 0;
        int y = 0;
        bool operator==(const Coodinate&) const = default;
    };

    // A room numbered `number` with enemy table -1 and the single cell (x, y).
    AreaModel(int number, int x, int y);
    // readXML of the element.
    explicit AreaModel(const Element& element);

    // False when the cell is in the list already; otherwise inserted in row-then-column order.
    bool addCell(int x, int y);
    // Removes every copy of the cell; true when there was one.
    bool removeCell(int x, int y);
    int indexOf(int x, int y) const;
    bool contains(int x, int y) const { return indexOf(x, y) >= 0; }
    int getCellCount() const { return static_cast<int>(cells.size()); }
    // False outside 0 .. count - 1.
    bool getCell(int index, int& x, int& y) const;
    const std::vector<Coodinate>& getCells() const { return cells; }

    std::u16string getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    const std::u16string& getDescription() const { return description; }
    void setDescription(std::u16string text) { description = std::move(text); }
    int getNumber() const { return number; }
    void setNumber(int value) { number = value; }
    bool isRoom() const { return room == 1; }
    // Any non-zero value makes a room.
    void setRoom(int value) { room = value != 0 ? 1 : 0; }
    int getEnemyTableID() const { return enemyTableID; }
    void setEnemyTableID(int id) { enemyTableID = id; }
    bool getTeleportIntrusionBlock() const { return teleportIntrusionBlock; }
    void setTeleportIntrusionBlock(bool on) { teleportIntrusionBlock = on; }
    // "x,y" of every cell, separated by one blank, in list order.
    std::u16string getCoordinatesText() const;

    std::unique_ptr<Element> toXML() const;
    void readXML(const Element& element);

private:
    std::u16string name;
    std::u16string description;
    int room = 1;
    int number = 0;
    int enemyTableID = -1;
    bool teleportIntrusionBlock = false;
    std::vector<Coodinate> cells;
};

class AreaManager {
public:
    AreaManager() = default;

    int getAreaCount() const { return static_cast<int>(areas.size()); }
    // Null outside 0 .. count - 1.
    AreaModel* getArea(int index);
    const AreaModel* getArea(int index) const;
    // The area with the highest index that holds the cell, or null.
    const AreaModel* findAreaAt(int x, int y) const;
    // Index form of findAreaAt: -1 when none.
    int findAreaIndexAt(int x, int y) const;
    int getCurrentIndex() const { return currentIndex; }
    // Stores any value (-1: no selection).
    void setCurrentIndex(int index) { currentIndex = index; }
    AreaModel* getCurrentArea() { return getArea(currentIndex); }

    void clear() {
        areas.clear();
        currentIndex = -1;
    }
    // clear, then readArea for every "Area" element below `element`, in document order.
    void readAreas(Element& element);
    // Reads one "Area" element: a number below 1 becomes count + 1 (also written back into the
    // element); the area goes after every area whose number is not greater; an area without
    // cells is dropped.
    void readArea(Element& element);
    // Inserts before the first area numbered higher; returns the index. The current index
    // stays on the same area (an insertion at or before it moves it up by one).
    int insertArea(AreaModel area);
    // False outside 0 .. count - 1. The current index stays on the same area: a removal below
    // it moves it down by one, removing the current area leaves no current area (-1).
    bool removeArea(int index);
    const AreaModel& getDefaultArea() const { return defaultArea; }

    // Where the editor draws the areas: pixels per cell and the grid's pixel origin.
    void setCellSize(int size) { cellSize = size; }
    int getCellSize() const { return cellSize; }
    void setOrigin(int x, int y) {
        originX = x;
        originY = y;
    }
    int getOriginX() const { return originX; }
    int getOriginY() const { return originY; }

    // The area's element as one line of text (no indentation, no line end).
    static std::u16string areaElementText(const AreaModel& area);

private:
    std::vector<AreaModel> areas;
    AreaModel defaultArea{0, 0, 0};
    int currentIndex = -1;
    int cellSize = 16;
    int originX = 0;
    int originY = 0;
};
