/*
 * Keeps a list of areas, each with its cells and settings, and converts them from and to Area
 * elements. readAreas empties the list and hands each child to readArea, which settles the number,
 * builds an AreaModel from the element and passes it to insertArea. insertArea places areas by
 * ascending number, and both it and removeArea shift currentIndex so that it stays on the same
 * area. Lookup by cell goes through the list backwards, so the order decides which of two
 * overlapping areas answers.
 */
#include "map/area_manager.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "database/event_floor_list.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"

namespace {

// A rectangle of the older area form with more cells than this reads as no cells.
constexpr int64_t kMaxRectangleCells = int64_t{1} << 20;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// An optional sign and at least one decimal digit, within the int range.
std::optional<int> parseInt(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        value = value * 10 + (text[i] - u'0');
        // Lets 2147483648 through so that -2147483648 can be read; the range check after the sign
        // rejects the positive one. Stopping here also keeps value from overflowing on long digit
        // strings.
        if (value > int64_t{INT_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// "x,y": exactly two numbers.
std::optional<AreaModel::Coodinate> parseCell(std::u16string_view piece) {
    const size_t comma = piece.find(u',');
    // A second comma rejects the piece, so "1,2,3" is no cell.
    if (comma == std::u16string_view::npos || piece.find(u',', comma + 1) != std::u16string_view::npos)
        return std::nullopt;
    const auto x = parseInt(piece.substr(0, comma));
    const auto y = parseInt(piece.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return AreaModel::Coodinate{*x, *y};
}

}  // namespace

AreaModel::AreaModel(int areaNumber, int x, int y) : number(areaNumber) { cells.push_back({x, y}); }

AreaModel::AreaModel(const Element& element) { readXML(element); }

bool AreaModel::addCell(int x, int y) {
    if (contains(x, y)) return false;
    // Finds the first cell that comes later in row order (y, then x). With (1,1), (3,1) and (0,2)
    // present, (2,1) goes in before (3,1).
    const auto after = std::find_if(cells.begin(), cells.end(), [x, y](const Coodinate& cell) {
        return cell.y > y || (cell.y == y && cell.x > x);
    });
    cells.insert(after, Coodinate{x, y});
    return true;
}

bool AreaModel::removeCell(int x, int y) {
    // Removes every equal cell; readXML does not filter duplicates, so there can be several.
    return std::erase(cells, Coodinate{x, y}) > 0;
}

int AreaModel::indexOf(int x, int y) const {
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].x == x && cells[i].y == y) return static_cast<int>(i);
    return -1;
}

bool AreaModel::getCell(int index, int& x, int& y) const {
    if (index < 0 || index >= getCellCount()) return false;
    x = cells[static_cast<size_t>(index)].x;
    y = cells[static_cast<size_t>(index)].y;
    return true;
}

std::u16string AreaModel::getCoordinatesText() const {
    std::u16string text;
    // Gives, for example, "3,4 5,4", the form that readXML splits at blanks.
    for (const Coodinate& cell : cells) {
        if (!text.empty()) text += u' ';
        text += decimalText(cell.x) + u',' + decimalText(cell.y);
    }
    return text;
}

std::unique_ptr<Element> AreaModel::toXML() const {
    auto element = std::make_unique<Element>(u"Area");
    element->setAttribute(u"name", name);
    element->setIntAttribute(u"number", number);
    element->setIntAttribute(u"room", isRoom() ? 1 : 0);
    element->setIntAttribute(u"enemyTableID", enemyTableID);
    element->setIntAttribute(u"teleportIntrusionBlock", teleportIntrusionBlock ? 1 : 0);
    element->setAttribute(u"coordinates", getCoordinatesText());
    element->addTextChild(description);
    return element;
}

void AreaModel::readXML(const Element& element) {
    cells.clear();
    name = element.getAttribute(u"name");
    number = element.getIntAttribute(u"number", 0);
    // The presence of the attribute decides the form: even an empty one means that x, y, width and
    // height are ignored.
    if (const XmlText* coordinates = element.findAttribute(u"coordinates")) {
        const std::u16string_view text = *coordinates;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isBlank(text[i])) ++i;
            const size_t start = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            // A piece that is no valid cell is skipped, and the others are still read.
            if (i > start)
                if (const auto cell = parseCell(text.substr(start, i - start))) cells.push_back(*cell);
        }
    } else {
        // Held in 64 bits so that the product and the sums below do not overflow for int values.
        const int64_t left = element.getIntAttribute(u"x", 0);
        const int64_t top = element.getIntAttribute(u"y", 0);
        const int64_t width = element.getIntAttribute(u"width", 0);
        const int64_t height = element.getIntAttribute(u"height", 0);
        // 1024 x 1024 cells are just allowed, 1024 x 1025 are not. A zero or negative size passes
        // this test but yields no cells in the loops.
        if (width > 0 && height > 0 && width * height > kMaxRectangleCells) {
            logError(u"Area %d: a rectangle of %d x %d cells is too large; the area has no cells", number,
                     static_cast<int>(width), static_cast<int>(height));
        } else {
            for (int64_t r = 0; r < height; ++r) {
                for (int64_t c = 0; c < width; ++c) {
                    const int64_t x = left + c;
                    const int64_t y = top + r;
                    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) continue;
                    cells.push_back({static_cast<int>(x), static_cast<int>(y)});
                }
            }
        }
    }
    enemyTableID = element.getIntAttribute(u"enemyTableID", 0);
    setRoom(element.getIntAttribute(u"room", 0));
    teleportIntrusionBlock = element.getIntAttribute(u"teleportIntrusionBlock", 0) != 0;
    // Cleared first, so an element without a text child leaves no old description behind.
    description.clear();
    if (const Element* text = element.findTextChild())
        description = text->isCData() ? restoreCDataText(std::u16string(text->getNodeText()))
                                      : std::u16string(text->getNodeText());
}

AreaModel* AreaManager::getArea(int index) {
    if (index < 0 || index >= getAreaCount()) return nullptr;
    // Points into the list, so a later insertArea or removeArea can make it invalid.
    return &areas[static_cast<size_t>(index)];
}

const AreaModel* AreaManager::getArea(int index) const {
    if (index < 0 || index >= getAreaCount()) return nullptr;
    return &areas[static_cast<size_t>(index)];
}

int AreaManager::findAreaIndexAt(int x, int y) const {
    // Of overlapping areas the one latest in the list wins.
    for (int i = getAreaCount() - 1; i >= 0; --i)
        if (areas[static_cast<size_t>(i)].contains(x, y)) return i;
    return -1;
}

// No hit gives the index -1, which getArea turns into null.
const AreaModel* AreaManager::findAreaAt(int x, int y) const { return getArea(findAreaIndexAt(x, y)); }

void AreaManager::readAreas(Element& element) {
    clear();
    for (Element* child : element.getElementsByTagName(u"Area")) readArea(*child);
}

void AreaManager::readArea(Element& element) {
    int areaNumber = element.getIntAttribute(u"number", 0);
    if (areaNumber < 1) {
        // Written back to the element because the AreaModel constructor takes the number from
        // there. With two areas kept so far, an unnumbered one becomes 3.
        areaNumber = getAreaCount() + 1;
        element.setIntAttribute(u"number", areaNumber);
    }
    AreaModel area(element);
    // An area without cells is dropped and does not count towards the next automatic number.
    if (area.getCellCount() == 0) return;
    insertArea(std::move(area));
}

int AreaManager::insertArea(AreaModel area) {
    const int areaNumber = area.getNumber();
    // Strictly greater, so an area with an equal number goes after those already there.
    const auto position = std::find_if(areas.begin(), areas.end(),
                                       [areaNumber](const AreaModel& other) { return other.getNumber() > areaNumber; });
    const auto inserted = areas.insert(position, std::move(area));
    const int index = static_cast<int>(inserted - areas.begin());
    // With numbers 1, 3, 5 and currentIndex 1, inserting 2 lands at 1 and moves currentIndex to 2,
    // still on 3. A currentIndex of -1 stays -1.
    if (currentIndex >= index) ++currentIndex;
    return index;
}

bool AreaManager::removeArea(int index) {
    if (index < 0 || index >= getAreaCount()) return false;
    areas.erase(areas.begin() + index);
    // Removing the current area leaves none current; removing an earlier one moves the index down
    // with the areas behind it.
    if (currentIndex == index) currentIndex = -1;
    else if (currentIndex > index) --currentIndex;
    return true;
}

std::u16string AreaManager::areaElementText(const AreaModel& area) { return area.toXML()->writeElement(); }
