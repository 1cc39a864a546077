/*
 * Converts tile sheet settings between XML attributes and records, and drops records whose picture
 * is gone. The tile count, column times row, decides how many attribute numbers are read and
 * written, while the stored vector may be shorter or longer than that. Reading therefore sets the
 * sizes before it touches the attribute text.
 */
#include "database/tile_setting_list.h"

#include "foundation/field_formats.h"
#include "foundation/file_logger.h"

void TileSettingData::readXml(const Element& element) {
    name = element.getAttribute(u"name", u"");
    name2 = element.getAttribute(u"name2", u"");
    // The setters clamp to 0..32, so a column of 40 is kept as 32 and the tile count cannot exceed
    // 1024.
    setColumn(element.getIntAttribute(u"column", 0));
    setRow(element.getIntAttribute(u"row", 0));
    setTileWidth(element.getIntAttribute(u"tileWidth", 0));
    setTileHeight(element.getIntAttribute(u"tileHeight", 0));
    // The colour passes through a signed number in both directions: 0xFFFFFFFF is written as -1
    // and the cast here restores it.
    setColorKey(static_cast<uint32_t>(element.getIntAttribute(u"colorKey", 0)));
    const size_t n = size_t(getTileCount());
    if (n == 0) return;
    // The vector only grows, so entries beyond n survive, and a text with fewer than n items
    // leaves the remaining entries as they were.
    if (attributes.size() < n) attributes.resize(n);
    // Only the first n items are read, however long the text is.
    const XmlText* text = element.findAttribute(u"attributes");
    if (!text || text->empty()) return;
    const std::u16string_view items(*text);
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t end = items.find(u',', start);
        attributes[i] = readDecimal(items.substr(start, end == std::u16string_view::npos ? items.npos : end - start));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
}

std::unique_ptr<Element> TileSettingData::toElement() const {
    auto element = std::make_unique<Element>(u"data");
    element->setAttribute(u"name", name);
    element->setAttribute(u"name2", name2);
    element->setAttribute(u"column", decimalText(column));
    element->setAttribute(u"row", decimalText(row));
    element->setAttribute(u"tileWidth", decimalText(tileWidth));
    element->setAttribute(u"tileHeight", decimalText(tileHeight));
    element->setAttribute(u"colorKey", decimalText(static_cast<int32_t>(colorKey)));
    const size_t n = size_t(getTileCount());
    if (n > 0) {
        // The list always gets n numbers: with 4 tiles and 2 stored values, the last two are
        // written as 0.
        std::vector<int32_t> values(attributes.begin(), attributes.begin() + std::ptrdiff_t(std::min(n, attributes.size())));
        values.resize(n);
        element->setAttribute(u"attributes", joinIntList(values.data(), n));
    }
    return element;
}

std::u16string TileSettingData::writeXml() const { return toElement()->writeElement(); }

void TileSettingData::setAttribute(int i, int32_t value) {
    if (i < 0 || i >= getTileCount()) return;
    // Grows just far enough to hold tile i; skipped tiles become 0, which is also what
    // getAttribute gives for tiles not stored.
    if (attributes.size() <= size_t(i)) attributes.resize(size_t(i) + 1);
    attributes[size_t(i)] = value;
}

TileSettingList& TileSettingList::getInstance() {
    static TileSettingList instance;
    return instance;
}

int TileSettingList::removeMissing(const std::function<bool(const std::u16string& name)>& exists) {
    int removed = 0;
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = size() - 1; i >= 0; --i) {
        const std::u16string& name = records[size_t(i)]->getName();
        if (exists(name)) continue;
        // The name is a reference into the record, so it has to be logged before the record is
        // removed.
        logWarningLine(u"TileSetting::erase " + name);
        remove(i);
        ++removed;
    }
    return removed;
}
