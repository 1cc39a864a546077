#pragma once
// The pictures a dungeon floor is drawn with: one Image per picture kind (overhead tiles, wall
// strip and event marks; background with its facing variants, floor, ceiling, wall and door
// textures), the fog colour, the overhead wall strip with its turned copy, and the store of
// pre-warped faces the first-person view fills.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "media/color.h"

class Graphics;

// The overhead wall strip: tile k (16 × 16 at x = 16 k) is drawn for wall kind k. The turned
// copy holds every tile turned a quarter turn clockwise, for east and west sides.
class WallImage : public Image {
public:
    WallImage() = default;
    ~WallImage() override;
    // Releases the turned copy, then the strip.
    void release() override;
    // Tile size 16; both pictures released; the strip loaded; on success the turned copy made.
    bool load(const std::u16string& path) override;
    // One side of a cell of the overhead drawing whose top-left corner is (x, y): the tile
    // scaled to the cell, centred on the cell's edge (and one pixel longer at each end above
    // 8 pixels per cell).
    void drawPiece(int wallKind, Graphics& graphics, int x, int y, int size, int direction);
    // Turns every whole 16-pixel tile of the strip into the copy (colour bytes only); the
    // copy's colour key is the strip's top-left colour.
    void makeTurnedCopy();
    int getTileSize() const { return tileSize; }
    Image& getTurnedImage() { return turned; }

private:
    Image turned;
    int tileSize = 16;
};

// One pre-warped face of the first-person view with its corners, bounding box and key.
class StockImage : public Image {
public:
    bool ready = false;
    int corners[8] = {};
    int minY = 0;
    int minX = 0;
    int maxX = 0;
    int maxY = 0;
    int kind = 0;
    int lateral = 0;
    int distance = 0;
    int side = 0;
    int faceKind = 0;

    // Floor faces (face kind 0) match on lateral and distance; other faces on lateral,
    // distance, side, and kind both 1 (wall) or both other than 1 (door).
    bool matches(int kind, int lateral, int distance, int side, int faceKind) const;
};

class StockImageContainer {
public:
    StockImage* find(int kind, int lateral, int distance, int side, int faceKind) const;
    StockImage& add(std::unique_ptr<StockImage> entry);
    void clear() { entries.clear(); }
    int size() const { return static_cast<int>(entries.size()); }

private:
    std::vector<std::unique_ptr<StockImage>> entries;
};

class MyrMapImage {
public:
    enum ImageType {
        Background2D = 10,
        Floor2D = 11,
        Wall2D = 12,
        EventFloor = 13,
        Background = 14,
        FloorTexture = 15,
        CeilingTexture = 16,
        WallTexture = 17,
        DoorTexture = 18,
        BackgroundNorth = 19,
        BackgroundEast = 20,
        BackgroundWest = 21,
        BackgroundSouth = 22,
    };

    MyrMapImage();
    MyrMapImage(const MyrMapImage&) = delete;
    MyrMapImage& operator=(const MyrMapImage&) = delete;
    virtual ~MyrMapImage();

    // The kind's picture; an empty one is created and entered when the kind has none.
    Image* getImage(int kind);
    bool hasImage(int kind) const { return images.count(kind) != 0; }
    // The path the kind's picture was loaded from; "" without an entry.
    std::u16string getImageName(int kind) const;
    // Deletes the kind's picture. Kind 12 keeps the strip and releases its pictures; kind 14
    // takes its facing variants (19-22) with it.
    void removeImage(int kind);
    // Finds the picture (resolveImagePath) and loads it; a failure shows the path and
    // "Couldn't load this image file." and returns false. An empty path removes the kind.
    bool loadImage(int kind, const std::u16string& path);
    // The first existing candidate: the value, the kind's resource folder + value (textures),
    // the kind's folder + value, the kind's folder + the value's file name. "" when none
    // exists, and for an absolute value.
    static std::u16string resolveImagePath(int kind, const std::u16string& path);
    // The facing variant of a catalogued background (file name + "_n", "_e", "_s", "_w");
    // removed when the background is not catalogued or the variant does not load.
    void loadBackgroundVariant(int direction);
    // Lays the door, bottom-centred and scaled to the wall's height, over a copy of the wall.
    static void composeDoorImage(Image& door, Image& wall);
    // Kind of the background variant seen facing the direction (19 for any other value).
    static int backgroundVariantKind(int direction);

    WallImage* getWallImage() const { return wallImage; }
    COLORREF getFogColor() const { return fogColor; }
    void setFogColor(COLORREF color) { fogColor = color; }

protected:
    std::map<int, std::unique_ptr<Image>> images;
    WallImage* wallImage = nullptr;
    COLORREF fogColor = 0;
};
