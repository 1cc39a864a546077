#pragma once
// Tile settings of the 2D maps ("TileSetting.xml", list element "TileSettings"): a sheet's
// picture, its size in tiles, the tile size, the transparent colour and one attribute number
// per tile.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class TileSettingData {
public:
    static constexpr int32_t kMaxSize = 32;

    TileSettingData() = default;

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    // The sizes are clamped to 0..32.
    void setColumn(int32_t v) { column = clampSize(v); }
    void setRow(int32_t v) { row = clampSize(v); }
    void setTileWidth(int32_t v) { tileWidth = clampSize(v); }
    void setTileHeight(int32_t v) { tileHeight = clampSize(v); }
    void setColorKey(uint32_t v) { colorKey = v; }
    int32_t getColumn() const { return column; }
    int32_t getRow() const { return row; }
    int32_t getTileWidth() const { return tileWidth; }
    int32_t getTileHeight() const { return tileHeight; }
    uint32_t getColorKey() const { return colorKey; }
    int32_t getTileCount() const { return column * row; }
    // The attribute number of tile i (0 beyond the stored ones) and its map meanings: the kind
    // in the low 4 bits (1 blocks, 2 and 3 upper tiles, 3 covering) and the counter bit 12 (the
    // player acts across such a tile).
    int32_t getAttribute(int i) const { return i >= 0 && size_t(i) < attributes.size() ? attributes[size_t(i)] : 0; }
    int32_t getAttributeKind(int i) const { return getAttribute(i) & 15; }
    bool isBlocking(int i) const { return getAttributeKind(i) == 1; }
    bool isUpperTile(int i) const { return getAttributeKind(i) == 2 || getAttributeKind(i) == 3; }
    bool isCovering(int i) const { return getAttributeKind(i) == 3; }
    bool isCounter(int i) const { return (getAttribute(i) & 0x1000) != 0; }
    void setAttribute(int i, int32_t value);
    const std::vector<int32_t>& getAttributes() const { return attributes; }

private:
    static int32_t clampSize(int32_t v) { return v < 0 ? 0 : (v > kMaxSize ? kMaxSize : v); }

    std::u16string name;
    std::u16string name2;
    int32_t column = 1;
    int32_t row = 1;
    int32_t tileWidth = 16;
    int32_t tileHeight = 16;
    uint32_t colorKey = 0;
    std::vector<int32_t> attributes;
};

class TileSettingList : public GameDataList<TileSettingData, TileSettingList> {
public:
    static constexpr const char16_t* kTagName = u"TileSettings";
    static TileSettingList& getInstance();

    // Removes, from the last record to the first, every record whose picture `exists` denies
    // (it receives the record's name), logging "TileSetting::erase <name>" for each; the
    // number removed.
    int removeMissing(const std::function<bool(const std::u16string& name)>& exists);
};
