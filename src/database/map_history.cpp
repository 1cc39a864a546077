/*
 * Stores what the party has seen of each map as one byte per cell and moves those records to and
 * from XML. The grid is a flat array whose rows lie 100 apart whatever the map's width, so reading
 * and writing must use the same index formula. The list finds records by name, remembers which one
 * is current, and keeps that index right while records are removed.
 */
#include "database/map_history.h"

#include <algorithm>

#include "database/save_id_list.h"
#include "foundation/xml_writer.h"

void MapHistory::setSize(int columns, int rows) {
    // Cells are left as they are; only the part of the grid in use changes.
    columnCount = std::clamp(columns, 0, kGridSize);
    rowCount = std::clamp(rows, 0, kGridSize);
}

void MapHistory::readXml(const Element& element) {
    name = element.getAttribute(u"name");
    columnCount = std::min(element.getIntAttribute(u"columnCount", 0), kGridSize);
    rowCount = std::min(element.getIntAttribute(u"rowCount", 0), kGridSize);
    const std::u16string data = element.getAttribute(u"data");
    const std::vector<std::u16string_view> pieces = splitPieces(data, u',');
    // With 3 columns and 2 rows, "1,0,4,0,5" fills cells 0, 1, 2, 100 and 101, and cell 102 keeps
    // its value.
    size_t next = 0;
    for (int row = 0; row < rowCount && next < pieces.size(); ++row) {
        for (int column = 0; column < columnCount && next < pieces.size(); ++column) {
            cells[size_t(row * kGridSize + column)] = static_cast<uint8_t>(readSaturatedDecimal(pieces[next++]));
        }
    }
}

std::unique_ptr<Element> MapHistory::toElement() const {
    auto element = std::make_unique<Element>(u"MapHistory");
    element->setShortEmptyTag(true);
    element->setAttribute(u"name", name);
    element->setIntAttribute(u"columnCount", columnCount);
    element->setIntAttribute(u"rowCount", rowCount);
    std::u16string data;
    // A negative count could turn into a huge size here, hence the test.
    if (columnCount > 0 && rowCount > 0) data.reserve(size_t(columnCount * rowCount) * 2);
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (!data.empty()) data += u',';
            appendDecimal(data, cells[size_t(row * kGridSize + column)]);
        }
    }
    element->setAttribute(u"data", data);
    return element;
}

std::u16string MapHistory::toXmlText() const {
    std::u16string text;
    appendElementXml(text, *toElement(), nullptr);
    return text;
}

MapHistoryList& MapHistoryList::getInstance() {
    static MapHistoryList list;
    return list;
}

int MapHistoryList::indexOfName(std::u16string_view mapName) const {
    for (int i = 0; i < size(); ++i)
        if (get(i)->getName() == mapName) return i;
    return -1;
}

MapHistory& MapHistoryList::enter(const std::u16string& mapName, int width, int height) {
    // A known map keeps its stored size, whatever width and height are passed.
    int index = indexOfName(mapName);
    if (index < 0) {
        auto record = std::make_unique<MapHistory>();
        record->setName(mapName);
        record->setSize(std::min(width, MapHistory::kGridSize), std::min(height, MapHistory::kGridSize));
        insert(std::move(record), size());
        index = size() - 1;
    }
    currentIndex = index;
    return *get(index);
}

std::vector<std::u16string> MapHistoryList::eraseMissing(const std::function<bool(const std::u16string&)>& exists) {
    std::vector<std::u16string> erased;
    // Going backwards, a removal shifts only records already checked.
    for (int i = size() - 1; i >= 0; --i) {
        if (exists(get(i)->getName())) continue;
        erased.push_back(get(i)->getName());
        remove(i);
        // With 5 current, removing 3 makes it 4; once -1, it stays -1 for the rest of the loop.
        if (currentIndex == i) currentIndex = -1;
        else if (currentIndex > i) --currentIndex;
    }
    return erased;
}

void MapHistoryList::appendSaveText(std::u16string& out) const {
    out += u"<MapHistoryList>\r\n";
    for (int i = 0; i < size(); ++i) {
        out += u'\t';
        appendElementXml(out, *get(i)->toElement(), nullptr);
        out += u"\r\n";
    }
    out += u"</MapHistoryList>\r\n";
}
