#pragma once
// The automap viewer: the visited cells of one dungeon floor drawn from the floor's own overhead
// pictures, with the party's marker, a list of the maps that may be shown, a cell cursor, a
// position read-out and, on floors larger than 20 cells, a zoom toggle. Mode 0 only shows, mode 1
// moves the party onto a chosen visited cell of a teleportable floor, mode 2 (the debugging
// teleporter) shows every cell of every map of the map tree and moves the party anywhere.
// The opener adds it to its window tree and deletes it once it has given up its focus.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_cursor.h"
#include "game/windows/game_list.h"
#include "game/windows/game_window.h"
#include "media/graphics.h"

class GameEvent;
class MapHistory;
class MyrMap;

namespace game {

// The wall kind pass 3 of the automap draws for a side of kind `kind` (seen from its cell on
// `side`, 1 north, 2 east, 4 south, 8 west): an unfound secret door is a wall; towards an
// unvisited cell only what the party could have learnt from this side shows (a free passage
// nothing, a door that opens from here the one-way door of the side, anything else a wall, an
// invisible wall itself); a found secret door is the door it became. Mode 2 draws every kind
// as it is. Draws no random number: a half door counts as a door.
int automapWallKind(int mode, int kind, int side, bool found, bool neighbourVisited);

// The names of the maps of the game's map tree, folders left out, each without its folder and
// extension.
std::vector<std::u16string> collectHierarchyMapNames();

// The texts of the map list: one entry per map with its display name in both data languages.
class MapListAdapter : public DefaultListAdapter {
public:
    // The second-language name when that language is active and the name is not empty.
    std::u16string getItemText(int index) const override;
    void remove(int index) override;
    void clear() override;
    void append(std::u16string name, std::u16string name2);

private:
    std::vector<std::u16string> secondNames;
};

// The map list draws every name in its own face: a name wider than the list is cut at its
// edge, never drawn in a smaller face.
class MapList : public GameList {
public:
    MapList();
    MapListAdapter& maps() { return static_cast<MapListAdapter&>(*adapter); }
    void drawItem(Graphics& g, int itemX, int itemY, int index) override;
    // The width that shows the longest name whole (0 without names).
    int widthForNames();
};

class MapHistoryPane : public GameWindow, public GameCursor::Listener {
public:
    static constexpr int kChildId = 3939;

    // The cell cursor of the grid; it moves only while enabled (cursor mode).
    class MapLocationCursor : public GameCursor {
    public:
        bool update() override;

        MapHistoryPane* pane = nullptr;
        int column = 0;
        int row = 0;
        bool enabled = false;
    };

    // Mode 0, 1 or 2. A floor may be given (tests); otherwise the pane makes its own, which
    // loads only the overhead pictures.
    explicit MapHistoryPane(int mode);
    MapHistoryPane(int mode, std::unique_ptr<MyrMap> floor);
    ~MapHistoryPane() override;

    // Shows the map of that name ("B1F"); a floor that does not load shows its error in a
    // message and keeps the previous picture.
    void selectMap(const std::u16string& name);
    // 16, 8 or 0 (automatic: the 20 x 20 view at the screen's scale, or 40 x 40 cells of 8
    // pixels when zoomed out on a floor larger than 20 cells).
    void setScale(int pixels);
    // Moves the cell cursor within the floor and scrolls the view after it.
    void moveCursor(int dx, int dy);
    // Prepares the map picture (the grid, labels and visited cells).
    void drawMap();
    GameEvent* findEventAtCursor();
    bool isTeleportBlocked(int column, int row);

    void update() override;
    void paint(Graphics& g) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    // A language switch lays the view out again when the list's names need other room.
    void refreshTexts() override;
    // A decision on the cursor's cell: the teleport of modes 1 and 2.
    bool canChoose() override;

    int getMode() const { return mode; }
    MyrMap& getFloor() { return *floor; }
    MapList& getMapList() { return *mapList; }
    const std::u16string& getMapName() const { return mapName; }
    const std::vector<std::u16string>& getMapNames() const { return mapNames; }
    const std::u16string& getPaneTitle() const { return paneTitle; }
    Graphics& getMapPicture() { return mapPicture; }
    int getCellSize() const { return cellSize; }
    int getLineWidth() const { return lineWidth; }
    int getViewColumns() const { return viewColumns; }
    int getViewRows() const { return viewRows; }
    int getGridLeft() const { return gridLeft; }
    int getGridTop() const { return gridTop; }
    int getOriginColumn() const { return originColumn; }
    int getOriginRow() const { return originRow; }
    bool isZoomedOut() const { return zoomedOut; }
    bool isCursorMode() const { return locationCursor.enabled; }
    const MapLocationCursor& getLocationCursor() const { return locationCursor; }
    // How many times the map picture was prepared.
    int getDrawCount() const { return drawCount; }
    // The position read-out ("N(03,07)") and the event line as the next paint shows them.
    std::u16string positionText();
    std::u16string eventText();

protected:
    // Shows a floor's load error: a one-statement script whose `msg` call shows the text.
    virtual void showLoadError(const std::u16string& scriptSource);

private:
    // The automap record of the shown map (name, or name + ".map"), null when there is none.
    const MapHistory* findRecord(const std::u16string& name) const;
    // Clamps the moved cursor and scrolls the view after it; true when the view scrolled.
    bool placeCursor(int dx, int dy);
    bool isVisited(const MapHistory* record, int column, int row) const;
    void buildMapNames(const std::u16string& currentMap, std::u16string& shownFirst);
    // The key of the list entry of the tree's map `entry`, empty when the party has not explored
    // it: the map itself, or a copy of it from outside the project (the floor the game was handed
    // by the editor's test play, which the party stands on or has explored) under its own name.
    std::u16string listKey(const std::u16string& entry, const std::u16string& current) const;
    void layout(int newWidth, int newHeight);
    // How far the map block moves left of the window's middle so that the map list, at its
    // place beside the block, shows its longest name whole: at most until the row labels
    // reach the window's left edge.
    int blockShiftFor(int windowWidth);
    // Lays out and draws again when the names need another shift.
    void fitListToNames();
    void drawLabels(bool withLines, int columns, int rows);
    void drawCells(const MapHistory* record, int columns, int rows);
    void paintOverlays(Graphics& g, int left, int top);
    void paintZoomHint(Graphics& g, int hintX, int hintY);
    bool isLarge() const;
    void giveUpFocus();

    int mode = 0;
    std::unique_ptr<MyrMap> floor;
    Image* background = nullptr;
    Graphics mapPicture;
    MapList* mapList = nullptr;
    std::u16string paneTitle;
    std::u16string mapName;
    int cellSize = 16;
    int gridLeft = 0;
    int gridTop = 0;
    int blockShift = 0;
    int originColumn = 0;
    int originRow = 0;
    int viewRows = 20;
    int viewColumns = 20;
    int lineWidth = 2;
    int labelFontHeight = 12;
    std::vector<std::u16string> mapNames;
    bool zoomedOut = false;
    bool closeReported = false;
    int drawCount = 0;
    MapLocationCursor locationCursor;
};

// The map view of a spell or item of special type 4 (viewing) or 5 (teleport) as a child of the
// owner: the first call runs `apply` (the skill's use) and opens the viewer focused; later calls
// wait, and once the viewer has given up its focus it is deleted and the answer is true.
bool showAutomapChild(GameWindow& owner, MapHistoryPane*& pane, int specialType, const std::function<void()>& apply);

}  // namespace game
