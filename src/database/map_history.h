#pragma once
// The automap: for every map the party has entered, one byte per cell (bit 0 visited, bit
// direction × 2 a found secret door on that side, directions 1 north, 2 east, 4 south, 8 west).
// The grid holds 100 × 100 cells; a record uses the columns and rows of its map as it was when
// the record was made (at most 100 each). The list knows the record of the map the party is on.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/game_data_list.h"
#include "foundation/xml_element.h"

class MapHistory {
public:
    static constexpr int kGridSize = 100;

    // Attributes "name", "columnCount", "rowCount" (each at most 100; a negative count stays and
    // makes the grid empty) and "data": the used cells row by row joined by ",", each truncated
    // to a byte; missing pieces leave the rest as it is, surplus pieces are ignored.
    void readXml(const Element& element);
    // The empty-element form "MapHistory" with the attributes in that order.
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const { return toXmlText(); }
    std::u16string toXmlText() const;

    int32_t getId() const { return 0; }
    void setId(int32_t) {}

    const std::u16string& getName() const { return name; }
    void setName(std::u16string value) { name = std::move(value); }
    int getColumnCount() const { return columnCount; }
    int getRowCount() const { return rowCount; }
    // Counts within 0..100.
    void setSize(int columns, int rows);
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < columnCount && y < rowCount; }
    // The byte of a cell; 0 outside the counts.
    uint8_t getCell(int x, int y) const { return contains(x, y) ? cells[size_t(y * kGridSize + x)] : 0; }
    // Sets bits of a cell; cells outside the counts are not recorded.
    void mark(int x, int y, uint8_t bits) {
        if (contains(x, y)) cells[size_t(y * kGridSize + x)] |= bits;
    }

private:
    std::u16string name;
    int columnCount = 0;
    int rowCount = 0;
    std::array<uint8_t, kGridSize * kGridSize> cells{};
};

class MapHistoryList : public GameDataList<MapHistory, MapHistoryList> {
public:
    static constexpr const char16_t* kTagName = u"MapHistoryList";
    static MapHistoryList& getInstance();

    // The first record of exactly that name, or -1.
    int indexOfName(std::u16string_view mapName) const;
    // The record of the map the party is on; null when the index is outside the list.
    MapHistory* getCurrent() const { return get(currentIndex); }
    int getCurrentIndex() const { return currentIndex; }
    void setCurrentIndex(int index) { currentIndex = index; }
    // Sets bits of a cell of the current record (nothing without one).
    void markCurrent(int x, int y, uint8_t bits) {
        if (MapHistory* record = getCurrent()) record->mark(x, y, bits);
    }
    // The record of the map, appended with the counts capped at 100 when there is none; it
    // becomes the current one.
    MapHistory& enter(const std::u16string& mapName, int width, int height);
    // Removes, from the last to the first, every record whose map `exists` does not find, and
    // answers their names in that order. The current index follows its record (-1 when it was
    // removed).
    std::vector<std::u16string> eraseMissing(const std::function<bool(const std::u16string&)>& exists);
    // "<MapHistoryList>" CR LF, TAB + record + CR LF for each record, "</MapHistoryList>" CR LF.
    void appendSaveText(std::u16string& out) const;

private:
    int currentIndex = -1;
};
