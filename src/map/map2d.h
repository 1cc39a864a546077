#pragma once
// A 2D tile map: columns x rows 16-bit cells on one to five layers, each layer drawn from a
// tile sheet, with its events, its areas and a loop mode that joins opposite edges. Stored as
// a "MAP2" file (or imported from a foreign map unit) with a UTF-16 companion XML file that
// holds the map's attributes, events and areas. The view (map2d_view.cpp) draws it around the
// player, and the tile settings (tile_rules.h) decide what blocks and what is a roof.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "map/abstract_map.h"
#include "map/area_manager.h"
#include "map/companion_file.h"
#include "map/event_manager.h"
#include "media/bitmap.h"
#include "media/graphics.h"

class TileSettingData;
struct Map2DFileData;

class Map2D : public AbstractMap {
public:
    static constexpr int kMaxLayers = 5;
    // The loop modes: rows wrap (1), columns wrap (2), both (3); other values wrap nothing.
    static constexpr int kLoopRows = 1;
    static constexpr int kLoopColumns = 2;
    static constexpr int kLoopBoth = 3;
    // Frames of the box transition after the covered state changes.
    static constexpr int kTransitionStart = 60;

    // Loads the tile settings and the event-floor kinds when their lists are empty.
    Map2D();
    ~Map2D() override;

    std::u16string getAttributes() const override;
    // Every cell 0; events and areas removed; size and layers kept.
    void clear() override;
    // Replaces the map file and its companion as a pair (both written in full before either is
    // renamed; the first put back when the second fails). A companion there that does not
    // parse (or did not when loaded) is kept as "<file>.bak" first (numbered when older ones
    // are there; getCompanionNotice says so). False, with getLastError, when either file
    // cannot be written or that companion cannot be kept.
    bool save() override;
    // The whole map as a picture (the colours are ignored).
    bool saveAsImage(const std::string& path, COLORREF backgroundColor, COLORREF textColor) override;
    // The next step of the object: blocked cells, then solid objects on the target cell.
    bool checkCollision(GameObject& object) override;

    virtual void applyTileSettings();
    virtual void shift(int dx, int dy);
    virtual void rotate();
    virtual void flipHorizontal();
    // Reads a stored map path (tried as given, then under "Project2D/"): "MAP2" or a foreign
    // unit, then the companion. False, the map unchanged and getLastError set, when the file is
    // refused, missing or malformed.
    virtual bool load(const std::string& path);
    // Reads the companion file (a stored path); without a document nothing changes.
    virtual bool readXML(const std::string& path);
    virtual void update();
    virtual void drawRegion(Graphics& graphics, Rect& region, int x, int y);
    virtual void drawLayer(Graphics& graphics, int firstColumn, int firstRow, int endColumn, int endRow, int x, int y,
                           int layer, int tint, int pass);
    virtual void drawView(Graphics& graphics);
    // The map pixel at the view's top-left corner: the player's position minus half the view,
    // clamped to the map (a map smaller than the view is centred) where it does not wrap.
    Point getCameraPosition() const;
    void drawTile(Graphics& graphics, const uint16_t* layerCells, int columnCount, int rowCount, int tile, int column,
                  int row, int layer, const Rect& destination, int tint);

    // Replaces size, layers, endian flag and cells with what a map file held.
    void setCells(Map2DFileData&& data);
    // Unchecked: the caller keeps inside the map.
    uint16_t getTile(int x, int y, int layer) const {
        return cells[static_cast<size_t>(layer) * rows * columns + static_cast<size_t>(y) * columns +
                     static_cast<size_t>(x)];
    }
    // The first cell of a layer (clamped to 0 .. layers - 1); null without cells.
    uint16_t* getLayerCells(int layer);
    const uint16_t* getLayerCells(int layer) const;
    bool hasCells() const { return !cells.empty(); }
    // The layer's sheet below the layer count, the event-floor picture at or above it; null for a
    // negative layer.
    Image* getLayerImage(int layer);
    const Image* getLayerImage(int layer) const;
    Image& getEventFloorImage() { return eventFloorImage; }
    // Loads the tile sheet of that name ("Graphics/Tile/" + name) as the layer's picture (the
    // event-floor picture at or above the layer count), then applies the tile settings. A
    // refused, missing or undecodable picture leaves the layer without one and is logged.
    void setLayerImage(int layer, const std::u16string& name);
    int getColumnCount() const { return columns; }
    int getRowCount() const { return rows; }
    int getLayerCount() const { return layers; }
    void setColumnCount(int count) { columns = static_cast<uint16_t>(count); }
    void setRowCount(int count) { rows = static_cast<uint16_t>(count); }
    int getLoop() const { return loop; }
    void setLoop(int mode) { loop = mode; }
    int getEndian() const { return endian; }
    bool wrapsColumns() const { return loop == kLoopColumns || loop == kLoopBoth; }
    bool wrapsRows() const { return loop == kLoopRows || loop == kLoopBoth; }

    EventManager& getEventManager() { return events; }
    const EventManager& getEventManager() const { return events; }
    AreaManager& getAreaManager() { return areas; }
    GameEvent* getEventAt(int x, int y) const { return events.getEventAt(x, y); }

    // The object the view follows (not owned); it also gets this map as its map.
    void setPlayer(GameObject* object);
    GameObject* getPlayer() const { return player; }

    // Passability (tile settings, see tile_rules.h).
    TileSettingData* getTileSettingOfLayer(int layer) const;
    bool isBlocked(int x, int y, int unused, bool pixel) const;
    // A layer with a tile setting holds a covering tile at (x, y), wrapped by the loop mode;
    // false outside the map.
    bool isCoveredCell(int x, int y) const;
    // The counter bit of the first tile found at (x, y) from layer 0 up (layer 0 always, higher
    // layers where they hold a tile), wrapped by the loop mode; false outside the map.
    bool isCounterCell(int x, int y) const;
    // Wraps a cell by the loop mode; false when it is still outside the map.
    bool wrapCellPosition(int& x, int& y) const;
    void setPlayerCovered(bool covered);
    bool isPlayerCovered() const { return covered; }
    int getTransitionCounter() const { return transitionCounter; }
    // The corner read-out of the map's path, size and the figure's cell (a developer's aid: on
    // unless the owner turns it off, as the game does outside its debug mode).
    void setReadoutShown(bool shown) { readoutShown = shown; }
    bool isReadoutShown() const { return readoutShown; }

    // Why the last load, save or picture export failed.
    const std::string& getLastError() const { return lastError; }
    // What the last save kept aside ("" when nothing).
    const std::string& getCompanionNotice() const { return companionKeeper.getNotice(); }

    // The animation clock shared by all maps, in milliseconds.
    static int& animationClock();

private:
    void resetCompanionState();
    bool readMapFile(const std::string& storedPath, std::string& openedPath, Map2DFileData& data);
    void wrapObjects();
    void drawCharacters(const std::vector<GameObject*>& characters, int cameraX, int cameraY);
    std::u16string companionText() const;

    int transitionCounter = 0;
    bool covered = false;
    bool readoutShown = true;
    uint8_t endian = 0;
    GameObject* player = nullptr;
    int loop = 0;
    uint16_t columns = 100;
    uint16_t rows = 100;
    uint8_t layers = 1;
    std::vector<uint16_t> cells;
    Image eventFloorImage;
    std::array<Image, kMaxLayers> layerImages;
    EventManager events;
    AreaManager areas;
    Graphics surface{320, 240};
    std::string lastError;
    CompanionKeeper companionKeeper;
};
