#pragma once
// Automatic tiles: a tile number that is drawn from pieces chosen by its eight neighbours, so
// that coasts, roads and walls join up. The rules come from "Data/AutoTileList.xml":
// "AutoTilePainter" elements hold painters (pieces with neighbour conditions), "AutoTile"
// elements bind tile numbers to painters. A map's tile drawing offers every cell to paint()
// first and draws the plain tile only when it declines.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/rect.h"

class Graphics;
class Image;
class XMLParser;

class AutoTilePainter {
public:
    struct AutoTilePainterData {
        // One piece: the part of the sheet to copy, where it lands in a 16 x 16 cell, and the
        // neighbour conditions (-1 any, else the neighbour's difference flag: 1 = not of the
        // family). sw is compared with the lower-right cell and se with the lower-left one.
        struct TileData {
            Rect src;
            Rect dest;
            int n = -1;
            int w = -1;
            int e = -1;
            int s = -1;
            int nw = -1;
            int ne = -1;
            int sw = -1;
            int se = -1;
        };
        std::vector<TileData> pieces;
        std::string id;
    };
    struct AutoTileData {
        std::vector<int> friends;
        std::string painter;
        int no = 0;
        int srcOffsetX = 0;
        int srcOffsetY = 0;

        bool isFriend(int tile) const;
    };

    static constexpr const char16_t* kRulePath = u"Data/AutoTileList.xml";

    // The program's painter; its rules are read from kRulePath on first use.
    static AutoTilePainter& getInstance();

    AutoTilePainter() = default;
    AutoTilePainter(const AutoTilePainter&) = delete;
    AutoTilePainter& operator=(const AutoTilePainter&) = delete;

    // Replaces both lists with the rules of the stored project path (through the project
    // resolver); a missing or unparsable file leaves both empty. False then.
    bool load(const std::u16string& path);
    // The same from a document's text.
    bool loadText(std::u16string_view text);

    void setImage(Image* picture) { image = picture; }
    void setCells(const uint16_t* layerCells, int layerWidth, int layerHeight) {
        cells = layerCells;
        width = layerWidth;
        height = layerHeight;
    }

    // The first entry for the tile number / the first painter with the id; null when none.
    const AutoTileData* findAutoTile(int tile) const;
    const AutoTilePainterData* findPainter(std::string_view id) const;

    // Draws the automatic tile t of cell (x, y) into the destination cell rectangle: true when t
    // is an automatic tile with a known painter (also when no piece passed), false when the
    // caller draws the tile itself. The tint is the map drawing's, and changes nothing here.
    bool paint(Graphics& graphics, int tile, int x, int y, const Rect& destination, int tint);

    const std::vector<AutoTilePainterData>& getPainters() const { return painters; }
    const std::vector<AutoTileData>& getAutoTiles() const { return autoTiles; }

private:
    void clearRules();
    void readDocument(const XMLParser& parser);
    // Builds the look-up tables from the lists.
    void index();
    // 1 when the neighbour (x, y) is inside the cells and not of the tile's family, else 0.
    int differs(const AutoTileData& entry, int tile, int x, int y) const;

    std::vector<AutoTilePainterData> painters;
    std::vector<AutoTileData> autoTiles;
    // Tile number -> index of its first entry; the entry's index -> index of its painter (-1).
    std::unordered_map<int, size_t> firstByTile;
    std::vector<int> painterOfEntry;
    std::unordered_map<std::string, size_t> firstPainterById;

    Image* image = nullptr;
    const uint16_t* cells = nullptr;
    int width = 0;
    int height = 0;
};
