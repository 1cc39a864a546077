#pragma once
// A dungeon floor: a grid of up to 100 × 100 cells, each with a wall kind on every side and a
// floor-kind byte, with its settings, pictures, events and areas. Stored as "<name>.map" (the
// grid) and "<name>.xml" (UTF-16, everything else) under Dungeon/, read from loose files or
// the packed archive. The floor draws the first-person view from a cell (myr_map_view.cpp) and
// the overhead picture (myr_map_overhead.cpp).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/light_source.h"
#include "map/abstract_map.h"
#include "map/area_manager.h"
#include "map/companion_file.h"
#include "map/event_manager.h"
#include "map/myr_map_image.h"
#include "media/graphics.h"

// The five bytes of one cell: north, east, south and west wall kind, and the floor kind.
struct FloorCell {
    uint8_t north = 0;
    uint8_t east = 0;
    uint8_t south = 0;
    uint8_t west = 0;
    uint8_t attribute = 0;
    bool operator==(const FloorCell&) const = default;
};

// The byte on one side of a cell.
enum WallKind : uint8_t {
    WallNone = 0,
    WallWall = 1,
    WallDoor = 2,
    WallSWDoor = 3,
    WallNEDoor = 4,
    WallSecretDoor = 5,
    WallSWSecretDoor = 6,
    WallNESecretDoor = 7,
    WallHalfDoor = 8,
    WallHalfSWDoor = 9,
    WallHalfNEDoor = 10,
    WallInvisible = 11,
    WallSWShutter = 12,
    WallNEShutter = 13,
};

// One visible cell of the first-person view.
struct ViewPoint {
    int x = 0;
    int y = 0;
    int lateral = 0;
    int distance = 0;
};

// A face's four corners: x, y of corners 0 to 3.
struct FaceQuad {
    int points[8] = {};
};

class MyrMap : public AbstractMap, public MyrMapImage {
public:
    static constexpr int kMaxSize = 100;
    // The largest floor file: its size (two 16-bit numbers) and five bytes for each of at most
    // kMaxSize x kMaxSize cells. No floor the kit writes or plays is larger.
    static constexpr size_t kMaxFileBytes = 4 + 5 * size_t{kMaxSize} * kMaxSize;
    using CellGrid = std::array<FloorCell, kMaxSize * kMaxSize>;

    MyrMap();
    ~MyrMap() override;
    // The editor's floor, made on first use.
    static MyrMap& getInstance();

    // Files.
    // Reads "<base>.map" and "<base>.xml": a relative path is project data (found ignoring
    // case, never outside the project, "Project/" + path tried second), an absolute one is
    // taken as given; missing files are looked up in the archive. Throws Exception "Couldn't
    // open " + path, after clear(), when no cells can be read.
    virtual void load(const std::string& path);
    // Size and cells from the bytes of a ".map" file (header clamped to 1..100; missing cells
    // stay empty and give an ERROR line naming `source`; a clamped header gives one line).
    void readCells(const uint8_t* data, size_t size, const std::string& source = {});
    // The companion XML text; false without a root element.
    bool readXML(const std::u16string& text);
    // Replaces "<base>.map" and "<base>.xml" as a pair (both written in full before either is
    // renamed; the first put back when the second fails); false, with getLastError, when
    // either fails or a companion there that does not parse cannot be kept.
    bool save() override;
    // The bytes of both files.
    std::string writeCells() const;
    std::u16string writeXML() const;
    std::u16string getAttributes() const override;
    // Removes events and areas, zeroes the grid and blackens the view surfaces.
    void clear() override;
    // Gives the names, sounds and settings back the values of a new floor and the pictures a
    // companion without picture names reads (the editor calls it before a load, whose
    // companion may not read).
    void resetSettings();

    // Size and cells. Sizes are kept within 1..100.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    void setWidth(int value);
    void setHeight(int value);
    // A new size (each kept within 1..100) that keeps every side where it stood relative to
    // its cells: where the resize makes two cells neighbours that were not (the old last row
    // or column and the first one beyond it; the new last row or column and the first across
    // the wrap; the cells beyond the old size, which a shrink may have left in memory with
    // their old edge's sides), an open side takes the kind of the side it now faces. So the
    // old bottom and right edges stay closed, and the outer edge is closed where it was.
    // Cells beyond the new size are kept in memory; events and areas keep their places.
    void resize(int columns, int rows);
    CellGrid& getCells() { return cells; }
    // Takes the other floor's whole 100 x 100 grid; the size and everything else stay.
    void copyCellsFrom(const MyrMap& other) { cells = other.cells; }
    const CellGrid& getCells() const { return cells; }
    // The cell at x mod width, y mod height (a true modulo: any int is fine).
    FloorCell& getCell(int x, int y);
    const FloorCell& getCell(int x, int y) const;
    int getWall(int x, int y, int direction) const;
    int getCellAttribute(int x, int y) const { return getCell(x, y).attribute; }
    // Sets a side and the facing side of the neighbour across the edge; false, changing
    // nothing, when both coordinates lie at or beyond the size; else whether a byte changed.
    bool setWall(int kind, int direction, int x, int y);
    static bool setCellWall(FloorCell& cell, int kind, int direction);
    // The reused event standing for a cell whose floor kind is synchronised with layer 1; null
    // for other cells.
    GameEvent* getCellFloorEvent(int x, int y);
    bool isDarkAt(int x, int y);
    bool isSecretDoor(int direction, int x, int y) const;
    // Moving through a side of that wall kind in the direction: 0 open, 1 blocked, 2 a door.
    // Half doors are doors or walls by the light's half-door roll (a half chance without a lit
    // light); an invisible wall answers 0 here, callers treat it as blocked first.
    int isBlocking(int direction, int wallKind) const;

    EventManager& getEventManager() { return events; }
    AreaManager& getAreaManager() { return areas; }

    // Whole-floor edits (cells only, apart from shift moving the events).
    void rotate();
    void flipHorizontal();
    void shift(int dx, int dy);

    // Settings.
    int getLevel() const { return level; }
    void setLevel(int value) { level = value; }
    int getEncounterSteps() const { return encounterSteps; }
    void setEncounterSteps(int value) { encounterSteps = value; }
    bool isTeleportable() const { return teleportable; }
    void setTeleportable(bool value) { teleportable = value; }
    bool isDisplayable() const { return displayable; }
    void setDisplayable(bool value) { displayable = value; }
    bool isFogEnabled() const { return fogEnabled; }
    void setFogEnabled(bool value) { fogEnabled = value; }
    bool isFillDistantView() const { return fillDistantView; }
    void setFillDistantView(bool value) { fillDistantView = value; }
    bool isSkip3DImages() const { return skip3DImages; }
    void setSkip3DImages(bool value) { skip3DImages = value; }
    int getEventOpacity() const { return eventMarkOpacity; }
    void setEventOpacity(int value) { eventMarkOpacity = value; }
    int getEyeHeight() const { return eyeHeight; }
    // Stores n (5 when above 5) and updates the fog step; true when n was at most 5.
    bool setVisibleDistance(int n);
    int getOwnVisibleDistance() const { return visibleDistance; }
    bool usesDefaultVisibleDistance() const { return visibleDistance < 1; }
    // 5 under a lit light; else the own distance when 1 or more; else the system default;
    // always within 0..5.
    int getVisibleDistance() const;
    void updateFogStep();
    int getFogStep() const { return fogEnabled ? fogStep : 0; }
    void setFogStep(int value) { fogStep = value; }
    // updateFogStep, clearStockImages, renderDistantView.
    void refresh();
    void clearStockImages() { stockImages.clear(); }
    StockImageContainer& getStockImages() { return stockImages; }
    const LightSource& getLightSource() const { return lightSource; }
    void setLightSource(const LightSource& light) { lightSource = light; }
    // Whether the loose XML of the last load existed but gave no document (unreadable, too
    // large, empty as text or not parsing). Such a file, and any other that does not parse at
    // the save's target, is kept as "<file>.bak" (numbered when older ones are there) before a
    // save replaces it.
    bool isXmlUnreadable() const { return companionKeeper.loadedUnparsed(); }
    // What the last save kept aside ("" when nothing), and why the last save failed.
    const std::string& getCompanionNotice() const { return companionKeeper.getNotice(); }
    const std::string& getLastError() const { return lastError; }

    // First-person view (myr_map_view.cpp).
    void drawView(int facing, int x, int y, bool mirror);
    void renderView(Graphics& graphics, int x0, int y0, int w, int h, int facing, int x, int y, bool mirror);
    // The view surface copied onto target at (x, y).
    void blitView(Graphics& target, int x, int y);
    bool setBackBufferSize(int w, int h);
    // Rows at the bottom of the view that a window covers (the party table): an event's picture in a
    // cell ahead is lifted clear of them.
    void setCoveredRows(int rows) { coveredRows = rows; }
    int getCoveredRows() const { return coveredRows; }
    void renderDistantView();
    Graphics& getViewSurface() { return viewSurface; }
    Graphics& getDistantViewSurface() { return distantViewSurface; }
    bool computeFaceQuad(const Rect& rect, int kind, int lateral, int distance, int side, int faceKind,
                         int direction, const GameEvent* event, FaceQuad& quad) const;
    // 0 nothing, 1 wall, 2 door for face 0 (front), 1 (left) or 2 (right) of a wall kind.
    int classifyFace(int facing, int wallKind, int faceIndex) const;
    // The shading of a floor (0), wall (1) or ceiling (2) face of row distance; null without fog.
    std::unique_ptr<Gradation> makeFogGradation(int faceKind, int distance) const;
    COLORREF getMarkColour(int distance) const;
    // The visible cells from (x, y) facing the direction, nearest row first, centre first.
    std::vector<ViewPoint> collectViewPoints(int facing, int x, int y);
    // The background kind shown facing the direction (its variant when loaded, else 14).
    int getBackgroundFor(int facing);
    StockImage& getStockImage(const Rect& rect, int kind, int lateral, int distance, int side, int faceKind);

    // Overhead drawing (myr_map_overhead.cpp).
    virtual void drawFloor2D(uint8_t attribute, Graphics& graphics, int x, int y, int size);
    virtual void drawWall2D(uint8_t wallKind, Graphics& graphics, int x, int y, int size, int direction);
    virtual void drawEvents2D(Graphics& graphics, int x, int y, int column, int row, int size, bool onlyVisible2D,
                              bool suppressed);
    void drawOverhead(Graphics& graphics, int column, int row, int columns, int rows, int x, int y, int size,
                      bool labels);
    void drawOverheadFloors(Graphics& graphics, int column, int row, int columns, int rows, int x, int y, int size);
    void drawOverheadWalls(Graphics& graphics, int column, int row, int columns, int rows, int x, int y, int size);
    void drawRegion(Graphics& graphics, int originColumn, int originRow, int originX, int originY, int size,
                    int left, int top, int right, int bottom);
    bool saveAsImage(const std::string& path, COLORREF backgroundColor, COLORREF textColor) override;
    // The overhead picture's colours as the map editor shows them: the floor2D picture's pixel
    // (1, 1) and its inverse, else a near-black background with white text.
    struct OverheadColours {
        COLORREF background = 0x0F0F0F;
        COLORREF text = 0xFFFFFF;
    };
    OverheadColours getOverheadColours();
    // The square of an event's mark moved towards its facing: half a cell for wall marks,
    // a third otherwise.
    static Rect shiftEventMarker(const GameEvent& event, int size, int left, int top);
    // The 2D map's tile surface from the floor2D picture (after that picture changed).
    void prepareMapSurface();

private:
    void readPictures(const Element& root);
    // Reads "<base>.xml": the loose file, else the archive's entry; false without a document.
    bool readCompanion(const std::string& xmlPath);
    // The settings, pictures, events and areas of a parsed companion.
    void readRoot(Element& root);
    void drawCell(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing);
    void drawCellFloor(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing);
    // Raises the quad of a floor picture ahead above the party table; true when it was raised.
    bool liftAboveCover(const Rect& rect, FaceQuad& quad) const;
    // The pictures (and marks) of the cell's floor and ceiling events: with `lifted` only those
    // raised by liftAboveCover, which are drawn after the cell's walls, else the others.
    void drawFloorPictures(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing, bool lifted);
    void drawWallEvents(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing);
    void fillFace(Graphics& graphics, const FaceQuad& quad, COLORREF color);
    bool halfDoorRoll() const;

    Graphics floor2DSurface;
    Graphics viewSurface{320, 240};
    Graphics distantViewSurface{320, 240};
    GameEvent cellFloorEvent;
    AreaManager areas;
    EventManager events;
    LightSource lightSource;
    int level = 0;
    int encounterSteps = 100;
    int visibleDistance = 0;
    int fogStep = 0;
    bool teleportable = true;
    bool displayable = true;
    bool skip3DImages = false;
    bool fogEnabled = true;
    bool fillDistantView = false;
    CompanionKeeper companionKeeper;
    std::string lastError;
    // Whether the cell the view is drawn from is dark (set by renderView).
    bool partyDark = false;
    int eventMarkOpacity = 255;
    StockImageContainer stockImages;
    int eyeHeight = 128;
    int coveredRows = 0;
    int height = 20;
    int width = 20;
    CellGrid cells{};
};

// Whether the script starts with warp(x, y ...: at least 7 tokens, tokens 0, 1, 3 "warp", "("
// and ","; x and y from tokens 2 and 4 (clamped to int).
bool parseWarpScript(const std::u16string& script, int& x, int& y);
bool parseWarpScript(const GameEvent& event, int& x, int& y);
