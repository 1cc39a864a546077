/*
 * Draws the automap of one floor at a time, with a list of maps beside it and a cell cursor that
 * can move the party. The list has the focus first: its highlighted row goes to selectMap, which
 * loads the floor, sets the scale and origin and redraws mapPicture; choosing a row enables the
 * cursor. mapPicture holds the floor, labels, events and walls, so it is redrawn when the map,
 * origin or layout changes, while paint adds the moving marks over it. Mode 0 only shows, mode 1
 * also teleports to visited cells, and mode 2 shows unvisited cells and takes the whole map tree.
 */
#include "game/menus/map_history_pane.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "database/event_floor_list.h"
#include "database/map_history.h"
#include "database/party.h"
#include "foundation/exception.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "game/menus/field_services.h"
#include "game/menus/help_window.h"
#include "game/menus/menu_texts.h"
#include "game/windows/play_events.h"
#include "game/windows/scene.h"
#include "game/windows/window_settings.h"
#include "map/direction.h"
#include "map/map_hierarchy.h"
#include "map/map_lookup.h"
#include "map/myr_map.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "script/script_library.h"
#include "script/string_literal.h"

namespace game {

namespace {

constexpr int kViewSmall = 20;
constexpr int kViewLarge = 40;
constexpr int kMazeScene = 2;
constexpr int kPendingTeleported = 2;
constexpr int kZoomAction = 3;
constexpr COLORREF kOutline = makeColor(32, 32, 32);
constexpr COLORREF kGridPen = makeColor(112, 112, 112);
constexpr COLORREF kGridFill = makeColor(160, 160, 160);
constexpr COLORREF kWhite = makeColor(255, 255, 255);
constexpr COLORREF kZoomMark = makeColor(32, 254, 80);
// drawLine's colour that draws with the stored pen.
constexpr COLORREF kPenColor = 0xFFFFFFFFu;
constexpr int kSides[] = {Direction::North, Direction::West, Direction::South, Direction::East};

// The sides fall into two halves, north/east and south/west. One-sided wall kinds can be passed,
// opened or seen as secret doors from one half and act as plain walls from the other.
bool isNorthOrEast(int side) { return side == Direction::North || side == Direction::East; }
bool isSouthOrWest(int side) { return side == Direction::South || side == Direction::West; }

// Whether moving through a side of that kind from this side is free (no wall, no door).
bool passesFreely(int side, int kind) {
    switch (kind) {
    case WallNone:
    case WallInvisible: return true;
    case WallSWShutter: return isSouthOrWest(side);
    case WallNEShutter: return isNorthOrEast(side);
    default: return false;
    }
}

// A one-sided secret door counts only from its own half: WallNESecretDoor is a secret door seen
// from the north or east side and is not one from the south or west.
bool isSecretDoorSeenFrom(int side, int kind) {
    return kind == WallSecretDoor || (kind == WallNESecretDoor && isNorthOrEast(side)) ||
           (kind == WallSWSecretDoor && isSouthOrWest(side));
}

// The door a found secret door became.
int foundDoor(int kind) {
    switch (kind) {
    case WallSecretDoor: return WallDoor;
    case WallSWSecretDoor: return WallSWDoor;
    case WallNESecretDoor: return WallNEDoor;
    default: return kind;
    }
}

// Whether a visible door of that kind can be opened from this side. Secret kinds give false here,
// so automapWallKind first turns a found one into its door with foundDoor.
bool opensFrom(int side, int kind) {
    switch (kind) {
    case WallDoor:
    case WallHalfDoor: return true;
    case WallNEDoor:
    case WallHalfNEDoor: return isNorthOrEast(side);
    case WallSWDoor:
    case WallHalfSWDoor: return isSouthOrWest(side);
    default: return false;
    }
}

// The map name without folder and extension.
std::u16string bareMapName(std::u16string name) {
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    // Only the last dot is cut and a leading one is kept: "kit/B1.map" gives "B1", "B1.old.map"
    // gives "B1.old", and ".map" stays ".map".
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0) name.erase(dot);
    return name;
}

// A floor the game was handed from outside the project, such as the working copy the editor's
// test play starts it on: the party's location, and so its automap record, names the copy by
// its absolute path ("/tmp/kit/B1", or with ".map").
bool isOutsideCopy(const std::u16string& name) {
    return !name.empty() && std::filesystem::path(toMultiByte(name)).is_absolute();
}

// The map of the tree that such a copy stands for: its file name without ".map".
std::u16string treeNameOfCopy(std::u16string name) {
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    // Only a ".map" ending is dropped, unlike bareMapName, which cuts at the last dot whatever
    // follows. "/tmp/kit/B1.v2" therefore gives "B1.v2" and not "B1".
    if (name.ends_with(u".map")) name.resize(name.size() - 4);
    return name;
}

int sideDx(int side) { return side == Direction::East ? 1 : side == Direction::West ? -1 : 0; }
int sideDy(int side) { return side == Direction::South ? 1 : side == Direction::North ? -1 : 0; }

// Half a sine wave over each second: 0 at 0 ms, 90 at 250 ms, 128 at 500 ms, then back towards 0.
// The shift moves the start of the wave.
int pulseOpacity(uint32_t now, uint32_t shift = 0) {
    return static_cast<int>(std::sin(std::numbers::pi * double((now + shift) % 1000) / 1000.0) * 128.0) & 255;
}

}  // namespace

// Picks the wall to draw so that the map tells no more than the party knows. Mode 2 gets the real
// kind. Otherwise an unfound secret door is a wall even with both cells visited, and other kinds
// show in full once the neighbour is visited. With an unvisited neighbour the wall is reduced to
// what this side shows: WallSWShutter is WallNone from the south and WallWall from the north.
int automapWallKind(int mode, int kind, int side, bool found, bool neighbourVisited) {
    if (mode == 2) return kind;
    if (isSecretDoorSeenFrom(side, kind)) {
        if (!found) return WallWall;
        // From here on a found secret door is handled as the door it became, so the tests below
        // treat it like any other door.
        kind = foundDoor(kind);
    }
    if (neighbourVisited) return kind;
    if (kind == WallInvisible) return WallInvisible;
    if (passesFreely(side, kind)) return WallNone;
    // The far side is still unknown, so a door that opens from here is drawn as one-sided towards
    // this half: a plain WallDoor seen from the east becomes WallNEDoor until the neighbour is
    // visited.
    if (opensFrom(side, kind)) return isNorthOrEast(side) ? WallNEDoor : WallSWDoor;
    return WallWall;
}

std::vector<std::u16string> collectHierarchyMapNames() {
    std::vector<std::u16string> names = hierarchyMapNames(readGameHierarchyText());
    for (std::u16string& name : names) name = bareMapName(std::move(name));
    return names;
}

// ---- MapListAdapter ------------------------------------------------------------------------------

std::u16string MapListAdapter::getItemText(int index) const {
    // An empty or absent second name falls back to the first one, so a map named in one language
    // still has a row text.
    if (LanguageSetting::getInstance().isSecondLanguage() && index >= 0 && index < static_cast<int>(secondNames.size()) &&
        !secondNames[size_t(index)].empty())
        return secondNames[size_t(index)];
    return DefaultListAdapter::getItemText(index);
}

void MapListAdapter::remove(int index) {
    // The range is checked before the base call because secondNames must lose the same index as
    // the items. Otherwise the later rows would show the second names of other maps.
    if (index < 0 || index >= getCount()) return;
    DefaultListAdapter::remove(index);
    if (index < static_cast<int>(secondNames.size())) secondNames.erase(secondNames.begin() + index);
}

void MapListAdapter::clear() {
    DefaultListAdapter::clear();
    secondNames.clear();
}

// Both lists grow together, an empty name2 included, so that an index means the same map in each.
void MapListAdapter::append(std::u16string name, std::u16string name2) {
    add(ListItem(std::move(name), 0));
    secondNames.push_back(std::move(name2));
}

MapList::MapList() {
    adapter = std::make_unique<MapListAdapter>();
    setClassName("MapList");
}

// Draws the row cut to the space left before the window's right edge. Units are dropped from the
// end until the text fits, so a very narrow list may draw nothing.
void MapList::drawItem(Graphics& g, int itemX, int itemY, int index) {
    const std::u16string value = getItemText(index);
    const int room = getAbsoluteX() + width - layoutMetrics().marginLeft / 2 - itemX;
    size_t fit = value.size();
    while (fit > 0 && measureText(std::u16string_view(value).substr(0, fit)) > room) --fit;
    if (fit > 0 && fit < value.size() && value[fit - 1] >= 0xD800 && value[fit - 1] <= 0xDBFF) --fit;  // no half of a pair
    g.setFont(font);
    g.setTextColor(isItemEnabled(index) ? textColor : kDisabledTextColor);
    g.drawString(value.substr(0, fit), itemX, itemY);
    // The disabled colour must not stay set for whatever is drawn next with this Graphics.
    g.setTextColor(textColor);
}

// The list width that shows the longest name uncut, in the language now shown, or 0 for an empty
// list. blockShiftFor uses it to decide how far the grid has to make room.
int MapList::widthForNames() {
    int widest = 0;
    for (int i = 0; i < getItemCount(); ++i) widest = std::max(widest, measureText(getItemText(i)));
    const LayoutMetrics& m = layoutMetrics();
    // The row's start (cursor and margin) and the room drawItem keeps free at the right edge.
    return widest == 0 ? 0 : m.cursorWidth + m.marginLeft + widest + m.marginLeft / 2;
}

// ---- the cursor ----------------------------------------------------------------------------------

bool MapHistoryPane::MapLocationCursor::update() {
    // A disabled cursor reads no keys, which is how the pane keeps the arrows for the list while
    // that has the focus.
    if (!enabled) return false;
    const bool handled = GameCursor::update();
    // The base step keeps the cursor's own picture off the grid; the pane draws the cell.
    ScriptInputState& input = scriptInputState();
    if (pane && enabled && input.isArrowTyped()) {
        auto typed = [&](int vk) { return (input.getKeyState(vk) & ScriptInputState::kKeyTypedMask) != 0; };
        // Opposite keys typed together cancel out, while a horizontal and a vertical one together
        // give a diagonal step.
        const int dx = int(typed(ScriptInputState::kVkRight)) - int(typed(ScriptInputState::kVkLeft));
        const int dy = int(typed(ScriptInputState::kVkDown)) - int(typed(ScriptInputState::kVkUp));
        if (dx || dy) pane->moveCursor(dx, dy);
    }
    return handled;
}

// ---- the pane ------------------------------------------------------------------------------------

MapHistoryPane::MapHistoryPane(int paneMode) : MapHistoryPane(paneMode, nullptr) {}

MapHistoryPane::MapHistoryPane(int paneMode, std::unique_ptr<MyrMap> givenFloor)
    : mode(paneMode), floor(givenFloor ? std::move(givenFloor) : std::make_unique<MyrMap>()) {
    setClassName("MapHistoryPane");
    setTypeId(kChildId);
    // The list must exist before the first selectMap, because layout places it and asks it for the
    // width of its names.
    mapList = new MapList();
    mapList->setFocusable(true);
    appendComponent(mapList);
    setScale(0);
    // Set before any floor is loaded, as the pane draws the flat 2D pictures only.
    floor->setSkip3DImages(true);
    FieldServices& field = fieldServices();
    locationCursor.pane = this;
    // The cursor starts on the party's cell. selectMap clamps it to the floor, so on a smaller map
    // it ends at the nearest edge.
    locationCursor.column = field.getX();
    locationCursor.row = field.getY();
    locationCursor.listener = this;
    locationCursor.soundsOn = false;
    setVisible(true);
    setFocused(true);
    reportOpen(u"MapHistoryPane");

    const MyrParty* party = field.getParty();
    std::u16string current = party ? party->getMapName() : std::u16string();
    if (!current.empty()) selectMap(current);
    buildMapNames(current, current);

    mapList->setFocused(true);
    setFocusedComponent(mapList);
    MapListAdapter& adapter = mapList->maps();
    int cursorRow = 0;
    for (const std::u16string& name : mapNames) {
        std::u16string name1, name2;
        readMapDisplayNames(name, name1, name2);
        // Getting the name itself back as the display name is taken as a sign that the copy has no
        // names of its own.
        if (isOutsideCopy(name) && name1 == name) {
            // A copy without names of its own (no companion file beside it) shows its map's.
            name1.clear();
            name2.clear();
            readMapDisplayNames(treeNameOfCopy(name), name1, name2);
        }
        adapter.append(std::move(name1), std::move(name2));
        // Without a current map the first listed one is shown, and it becomes current so that the
        // cursor row below settles on it.
        if (current.empty()) {
            current = name;
            selectMap(name);
        }
        if (name == current) cursorRow = adapter.getCount() - 1;
    }
    mapList->resetScroll();
    mapList->cursorIndex = mapNames.empty() ? 0 : cursorRow;
    // The map was laid out before the names were all in the list, so the room they need is worked
    // out again now.
    fitListToNames();
    if (hasPlayEventSink()) {
        std::vector<std::u16string> rows;
        for (int i = 0; i < adapter.getCount(); ++i) rows.push_back(adapter.getItemText(i));
        reportPlayEvent("rows", joinStrings(rows, u"|"));
    }
    // With no map to show, selectMap has not run and the pane has no size yet, so it gets the
    // whole screen here.
    if (mapName.empty()) setBounds(0, 0, layoutMetrics().screenWidth, layoutMetrics().screenHeight);
}

MapHistoryPane::~MapHistoryPane() {
    // Covers a pane destroyed while still open. After giveUpFocus the close has been reported
    // already and is not reported twice.
    if (!closeReported) reportClose(u"MapHistoryPane");
}

// Fills mapNames and the title. Mode 2 takes the whole tree and falls through to the folder search
// if that is empty. The other modes take the folder of the current map, or without one the folder
// of the first record found in the tree, and keep the entries for which listKey finds a name.
void MapHistoryPane::buildMapNames(const std::u16string& currentMap, std::u16string& shownFirst) {
    // The constructor passes one string as both parameters, so the search below changes a copy.
    std::u16string current = currentMap;
    if (mode == 2) {
        mapNames = collectHierarchyMapNames();
        paneTitle = u"DEBUG";
        if (!mapNames.empty()) return;
    }
    std::vector<std::u16string> group = getFolderMaps(current);
    // A copy from outside the project shows in its map's folder, or alone when the tree does not
    // hold its map (yet).
    if (group.empty() && isOutsideCopy(current)) {
        group = getFolderMaps(treeNameOfCopy(current));
        if (group.empty()) group = {std::u16string(), treeNameOfCopy(current)};
    }
    if (!group.empty()) {
        // The first element of a group is the title and the maps follow from index 1. This is why
        // the groups made by hand here start with an empty string.
        paneTitle = group.front();
    } else if (current.empty()) {
        MapHistoryList& records = MapHistoryList::getInstance();
        for (int i = 0; i < records.getCount() && group.empty(); ++i) {
            current = bareMapName(records.get(i)->getName());
            group = getFolderMaps(current);
        }
        // No record's map is in the tree: the last one tried stands alone, with no title.
        if (group.empty() && !current.empty()) group = {std::u16string(), current};
    }
    for (size_t i = 1; i < group.size(); ++i) {
        std::u16string key = listKey(group[i], current);
        if (!key.empty()) mapNames.push_back(std::move(key));
    }
    shownFirst = currentMap;
}

// The name under which an entry of the tree is listed and later loaded: the current outside copy
// if it stands for this entry, else the entry itself if it has a record, else a recorded copy such
// as "/tmp/kit/B1". Empty means there is no record, and buildMapNames leaves the map out.
std::u16string MapHistoryPane::listKey(const std::u16string& entry, const std::u16string& current) const {
    if (isOutsideCopy(current) && treeNameOfCopy(current) == entry) return current;
    if (findRecord(entry)) return entry;
    MapHistoryList& records = MapHistoryList::getInstance();
    for (int i = 0; i < records.getCount(); ++i) {
        const std::u16string& name = records.get(i)->getName();
        if (isOutsideCopy(name) && treeNameOfCopy(name) == entry)
            return name.ends_with(u".map") ? name.substr(0, name.size() - 4) : name;
    }
    return {};
}

// Records may be stored with or without ".map"; the name with the ending is tried first. Returns
// null when neither is there.
const MapHistory* MapHistoryPane::findRecord(const std::u16string& name) const {
    if (name.empty()) return nullptr;
    MapHistoryList& records = MapHistoryList::getInstance();
    int index = records.indexOfName(name + u".map");
    if (index < 0) index = records.indexOfName(name);
    return index < 0 ? nullptr : records.get(index);
}

// Bit 0 of a recorded cell is the visited flag. Mode 2 needs no record, and in the other modes a
// missing one makes the whole floor unvisited.
bool MapHistoryPane::isVisited(const MapHistory* record, int column, int row) const {
    return mode == 2 || (record && (record->getCell(column, row) & 1) != 0);
}

// One side over 20 cells is enough. Only such a floor can be zoomed out to the 40-cell view.
bool MapHistoryPane::isLarge() const { return floor->getWidth() > kViewSmall || floor->getHeight() > kViewSmall; }

void MapHistoryPane::selectMap(const std::u16string& name) {
    // The pointer comes from the floor's own images, so it is dropped before another map is loaded
    // and stays null if the load fails.
    background = nullptr;
    // Set before the load, so a map that fails to load still counts as the selected one. update
    // compares against this name and would otherwise try again, and start the error message again,
    // on each call.
    mapName = name;
    try {
        floor->load(toMultiByte(name + u".map"));
    } catch (const std::exception& error) {
        // The text is quoted as a script string, so a quote, backslash or line break in it is
        // shown as it is and never ends the statement.
        showLoadError(u"msg(" + scriptStringLiteral(toWide(error.what())) + u");");
        setBounds(0, 0, layoutMetrics().screenWidth, layoutMetrics().screenHeight);
        return;
    }
    Image* picture = floor->getImage(MyrMapImage::Background2D);
    if (picture && picture->getWidth() > 0) background = picture;
    // Worked out again because the new floor may be too small for the zoomed-out view.
    setScale(0);
    FieldServices& field = fieldServices();
    originColumn = field.getX() - viewColumns / 2;
    originRow = field.getY() - viewRows / 2;
    // The picture is drawn once below, not also for the scroll.
    placeCursor(0, 0);
    // The bounds come before the drawing: layout, reached through onBoundsChanged, sizes
    // mapPicture and sets gridLeft and gridTop, which drawMap uses.
    setBounds(0, 0, layoutMetrics().screenWidth, layoutMetrics().screenHeight);
    drawMap();
}

void MapHistoryPane::showLoadError(const std::u16string& scriptSource) { startScript(scriptSource); }

// With 8 or 16 it sets the sizes and selects the map again, which calls back here with 0. With 0
// it takes the sizes from zoomedOut, the floor and the screen scale and redraws nothing, so the
// recursion ends there. zoomedOut has to be set before the call, since the second pass goes by it.
void MapHistoryPane::setScale(int pixels) {
    if (pixels != 0) {
        viewColumns = viewRows = pixels == 8 ? kViewLarge : kViewSmall;
        cellSize = pixels == 8 ? 8 : 16;
        lineWidth = pixels == 8 ? 1 : 2;
        labelFontHeight = cellSize - 2 * lineWidth;
        // The view's size changed: with no map to select again, the origin is brought back
        // within the floor for the new size here.
        if (!mapName.empty()) selectMap(mapName);
        else placeCursor(0, 0);
        return;
    }
    if (!zoomedOut || !isLarge()) {
        viewColumns = viewRows = kViewSmall;
        // The screen's scale to the nearest integer, halves going down.
        lineWidth = std::max(1, static_cast<int>(std::ceil(layoutMetrics().uiScale - 0.5f)));
        // A screen scale of 1.5 gives lines of 1 and cells of 8, while 1.6 gives lines of 2 and
        // cells of 16.
        cellSize = 8 * lineWidth;
    } else {
        viewColumns = viewRows = kViewLarge;
        cellSize = 8;
        lineWidth = 1;
    }
    labelFontHeight = cellSize - 2 * lineWidth;
}

// The cursor is painted as an overlay, so a step that leaves the origin in place needs no new
// picture.
void MapHistoryPane::moveCursor(int dx, int dy) {
    if (placeCursor(dx, dy)) drawMap();
}

// Moves the cursor within the floor and makes the view follow it, with the cursor in the middle
// except near the edges. On a floor 30 wide with a view of 20, column 27 asks for origin 17 and
// gets 10, the last that fills the view. Returns true only if the origin changed.
bool MapHistoryPane::placeCursor(int dx, int dy) {
    const int columns = floor->getWidth(), rows = floor->getHeight();
    // The inner max keeps the upper bound from going below 0 on a floor without cells, as
    // std::clamp needs its bounds in order.
    locationCursor.column = std::clamp(locationCursor.column + dx, 0, std::max(0, columns - 1));
    locationCursor.row = std::clamp(locationCursor.row + dy, 0, std::max(0, rows - 1));
    // A floor narrower than the view does not scroll; the clamp below brings its origin to 0.
    int column = columns < viewColumns ? originColumn : locationCursor.column - viewColumns / 2;
    int row = rows < viewRows ? originRow : locationCursor.row - viewRows / 2;
    column = std::clamp(column, 0, std::max(0, columns - viewColumns));
    row = std::clamp(row, 0, std::max(0, rows - viewRows));
    if (column == originColumn && row == originRow) return false;
    originColumn = column;
    originRow = row;
    return true;
}

void MapHistoryPane::onBoundsChanged(int newWidth, int newHeight) { layout(newWidth, newHeight); }

// Texts in another language can be wider or narrower, which changes the room the list needs.
void MapHistoryPane::refreshTexts() { fitListToNames(); }

void MapHistoryPane::fitListToNames() {
    // Nothing is done when the shift would stay the same, which saves a redraw. Without a map or a
    // size there is nothing to lay out.
    if (mapName.empty() || width <= 0 || blockShiftFor(width) == blockShift) return;
    layout(width, height);
    // layout may have moved the grid, and the old picture still has it in the former place.
    drawMap();
}

// How many pixels the grid block moves left of the centre so that the longest name fits. With w
// 640, 20 columns of 16 and marginTop 8, the block is 356 wide, starts at 142 and puts the list at
// 474. Names needing 200 want the list at 440, so the shift is 34; names needing 150 already fit
// and give 0. The upper limit keeps one cell free at the left edge.
int MapHistoryPane::blockShiftFor(int w) {
    const int blockWidth = cellSize * (viewColumns + 2) + 4;
    const int centredLeft = (w - blockWidth) / 2;
    const int listX = centredLeft + blockWidth - layoutMetrics().marginTop - cellSize;
    const int needed = mapList->widthForNames();
    return std::clamp(listX - (w - needed), 0, std::max(0, centredLeft - cellSize));
}

// Sets the grid's place, the picture's size and font and the list's bounds for a pane of w by h.
// It does not draw the map, so callers follow it with drawMap.
void MapHistoryPane::layout(int w, int h) {
    const int columns = floor->getWidth(), rows = floor->getHeight();
    const int blockWidth = cellSize * (viewColumns + 2) + 4;
    blockShift = blockShiftFor(w);
    const int blockLeft = (w - blockWidth) / 2 - blockShift;
    gridLeft = blockLeft + cellSize + 2 - (cellSize == 8 ? 8 : 0);
    // A small floor is centred in the view: 10 columns of 16 in a view of 20 move the grid 80
    // pixels to the right. The rows below do the same.
    if (columns < viewColumns) gridLeft += cellSize * (viewColumns - columns) / 2;
    gridTop = (h - cellSize * (viewRows + 2) - 4) / 2 + cellSize / 2 + cellSize + 2;
    if (rows < viewRows) gridTop += cellSize * (viewRows - rows) / 2;
    if (mapPicture.getWidth() != w || mapPicture.getHeight() != h) mapPicture.createImage(std::max(1, w), std::max(1, h));
    mapPicture.setBackgroundMode(Transparent);
    // drawLabels measures and draws with the font left in the picture here.
    LogFont font = getFont();
    font.height = labelFontHeight;
    mapPicture.setFont(font);
    mapPicture.setTextColor(kWhite);
    const LayoutMetrics& m = layoutMetrics();
    // The same sum as in blockShiftFor, less the shift. The two must stay equal, or the names are
    // fitted to a different place from where the list stands.
    const int listX = blockLeft + blockWidth - m.marginTop - cellSize;
    mapList->setBounds(listX, 3 * m.fontSize, std::max(0, w - listX), std::max(0, m.screenHeight - 3 * m.fontSize));
}

void MapHistoryPane::drawMap() {
    ++drawCount;
    mapPicture.clear();
    const MapHistory* record = mode == 2 ? nullptr : findRecord(mapName);
    // A map without a record leaves the picture empty, apart from mode 2, which needs none.
    if (mode != 2 && !record) return;
    mapPicture.setPen(PenDot, 1, kGridPen);
    mapPicture.setTextColor(kWhite);
    mapPicture.setFillColor(kGridFill);
    // The columns really on the floor from the origin on, at most the view's: a floor 12 wide
    // gives 12, not 20. The outer max covers an origin past the floor's end.
    const int columns = std::max(0, std::min(floor->getWidth(), originColumn + viewColumns) - originColumn);
    const int rows = std::max(0, std::min(floor->getHeight(), originRow + viewRows) - originRow);
    if (background) {
        mapPicture.drawImage(*background, Rect(0, 0, mapPicture.getWidth(), mapPicture.getHeight()),
                             Rect(0, 0, background->getWidth(), background->getHeight()));
    } else {
        // With cells of 16 the fill reaches 4 pixels past the grid on both sides: 20 columns give
        // 16 * 21 - 8 = 328 for a grid 320 wide, starting 4 to the left.
        mapPicture.fillRect(gridLeft - 4, gridTop - 4, cellSize * (columns + 1) - cellSize / 2,
                            cellSize * (rows + 1) - cellSize / 2);
    }
    // Grid lines are left out over a background picture. The labels come before the cells, so the
    // cells' pictures lie over the lines.
    drawLabels(!background, columns, rows);
    drawCells(record, columns, rows);
}

void MapHistoryPane::drawLabels(bool withLines, int columns, int rows) {
    const int halfDigit = mapPicture.getStringWidth(u"0") / 2;
    const int labelX = gridLeft - cellSize - lineWidth;
    const int across = cellSize + lineWidth + cellSize * std::min(floor->getWidth(), viewColumns);
    // Runs one step past the last row to draw the closing line, and stops before writing a number
    // for it.
    for (int i = 0; i <= rows; ++i) {
        const int y = gridTop + lineWidth + i * cellSize;
        if (withLines) mapPicture.drawLine(labelX, y - 2, labelX + across, y - 2, kPenColor);
        if (i == rows) break;
        const int r = originRow + i;
        // A one-digit number moves right by half a digit, so it stands centred over the two-digit
        // ones.
        mapPicture.drawBorderString(toWide(std::to_string(r)), labelX + (r < 10 ? halfDigit : 0), y, kWhite, kOutline);
    }
    const int labelY = gridTop - cellSize;
    const int down = cellSize + cellSize * std::min(floor->getHeight(), viewRows);
    // Two-digit column numbers stand side by side: a font narrow enough to leave a gap between them.
    const LogFont labelFont = mapPicture.getFont();
    LogFont narrowFont = labelFont;
    mapPicture.shrinkFontToFit(narrowFont, u"88", cellSize - 2 * lineWidth);
    // Sets the full label font again after the fitting; the narrow one is used just for numbers
    // from 10 on.
    mapPicture.setFont(labelFont);
    for (int i = 0; i <= columns; ++i) {
        const int x = gridLeft + lineWidth + i * cellSize;
        if (withLines) mapPicture.drawLine(x - 2, labelY, x - 2, labelY + down, kPenColor);
        if (i == columns) break;
        const int c = originColumn + i;
        if (c >= 10) mapPicture.setFont(narrowFont);
        mapPicture.drawBorderString(toWide(std::to_string(c)), x + (c < 10 ? halfDigit : 0), labelY, kWhite, kOutline);
        mapPicture.setFont(labelFont);
    }
}

// Draws the visited cells in three passes, floors, then events, then walls. With a single pass,
// the floor of a later cell could cover a wall drawn at the shared edge before it.
void MapHistoryPane::drawCells(const MapHistory* record, int columns, int rows) {
    const int width = floor->getWidth(), height = floor->getHeight();
    // Calls draw for each visited cell in view, with its place on the floor and the pixel of its
    // top left corner.
    auto each = [&](auto&& draw) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                const int c = originColumn + j, r = originRow + i;
                if (isVisited(record, c, r)) draw(c, r, gridLeft + j * cellSize, gridTop + i * cellSize);
            }
    };
    each([&](int c, int r, int x, int y) {
        const FloorCell& cell = floor->getCell(c, r);
        floor->drawFloor2D(cell.attribute, mapPicture, x, y, cellSize);
        // The open sides are drawn here and just for cells with attribute 0; the wall pass below
        // skips WallNone.
        if (cell.attribute != 0) return;
        for (int side : kSides)
            if (floor->getWall(c, r, side) == WallNone) floor->drawWall2D(WallNone, mapPicture, x, y, cellSize, side);
    });
    each([&](int c, int r, int x, int y) { floor->drawEvents2D(mapPicture, x, y, c, r, cellSize, true, false); });
    each([&](int c, int r, int x, int y) {
        const uint8_t bits = record ? record->getCell(c, r) : 0;
        for (int side : kSides) {
            const int kind = floor->getWall(c, r, side);
            if (kind == WallNone) continue;
            // The neighbour across the floor's edge is the cell on the opposite side. Adding the
            // width is needed because % keeps the sign: column -1 on a floor 20 wide gives -1,
            // then 19.
            const int nc = ((c + sideDx(side)) % width + width) % width;
            const int nr = ((r + sideDy(side)) % height + height) % height;
            // The found flag of a side is the side's value times two, which leaves bit 0 to the
            // visited flag. Each visited cell draws its own sides, so a wall between two visited
            // cells is judged once from either side.
            const int shown = automapWallKind(mode, kind, side, (bits & (side * 2)) != 0, isVisited(record, nc, nr));
            floor->drawWall2D(static_cast<uint8_t>(shown), mapPicture, x, y, cellSize, side);
        }
    });
}

// The event whose details the pane shows for the cursor's cell, or null on an unvisited cell
// outside mode 2, so that the map does not give away what is there.
GameEvent* MapHistoryPane::findEventAtCursor() {
    const int column = locationCursor.column, row = locationCursor.row;
    if (mode != 2 && !isVisited(findRecord(mapName), column, row)) return nullptr;
    std::vector<GameEvent*> found;
    if (!floor->getEventManager().getEventsAt(column, row, found)) return nullptr;
    const MyrFloorList& kinds = MyrFloorList::getInstance();
    // Goes from the last event to the first and takes one whose kind shows details; an unknown
    // kind counts as showing them. If none does, the first event is returned, and eventText gives
    // no text for it.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const MyrFloorData* kind = kinds.get((*it)->getType());
        if (!kind || kind->isShowingDetails()) return *it;
    }
    return found.front();
}

bool MapHistoryPane::isTeleportBlocked(int column, int row) {
    AreaManager& areas = floor->getAreaManager();
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        const AreaModel* area = areas.getArea(i);
        if (area && area->getTeleportIntrusionBlock() && area->contains(column, row)) return true;
    }
    return false;
}

// Not just a test: when it returns true, the party has been moved to the cursor's cell, the maze
// scene requested and the pane closed. All checks come before the first change, so false leaves
// the party where it was. A blocking area refuses in each mode, while an unvisited cell or a floor
// that forbids teleporting refuses in mode 1 only.
bool MapHistoryPane::canChoose() {
    const int column = locationCursor.column, row = locationCursor.row;
    if (isTeleportBlocked(column, row)) return false;
    if (mode == 0) return false;
    if (mode == 1 && (!floor->isTeleportable() || !isVisited(findRecord(mapName), column, row))) return false;
    MyrParty* party = fieldServices().getParty();
    if (!party || mapName.empty()) return false;
    party->setLocation(mapName + u".map");
    party->setPosition(column, row);
    fieldServices().setPendingEvent(kPendingTeleported);
    fieldServices().requestScene(kMazeScene);
    if (hasPlayEventSink())
        reportPlayEvent("teleport", mapName + u".map " + formatText("%d,%d", column, row));
    giveUpFocus();
    return true;
}

// Losing the focus is the sign that the pane is done: showAutomapChild then deletes it. The flag
// keeps the destructor from reporting the close again.
void MapHistoryPane::giveUpFocus() {
    setFocused(false);
    if (!closeReported) reportClose(u"MapHistoryPane");
    closeReported = true;
}

// Handles one kind of input per call: zoom first, then button B, then the list or the cursor. Each
// branch returns, so a press is not used twice in one call.
void MapHistoryPane::update() {
    if (!isFocused()) return;
    ScriptInputState& input = scriptInputState();
    if (isLarge() && input.isKeyTyped(input.getActionKey(kZoomAction))) {
        const bool wasZoomedOut = zoomedOut;
        // Switched before setScale, because the map selected again there takes its size from
        // zoomedOut.
        zoomedOut = !zoomedOut;
        setScale(wasZoomedOut ? 16 : 8);
        return;
    }
    if (input.isButtonBTyped()) {
        // Button B goes back one level: from the cursor to the list, and from the list out of the
        // pane.
        if (mapList->isFocused()) {
            giveUpFocus();
        } else if (locationCursor.enabled) {
            locationCursor.enabled = false;
            mapList->setFocused(true);
            setFocusedComponent(mapList);
        }
        return;
    }
    if (mapList->isFocused()) {
        mapList->update();
        const int index = mapList->cursorIndex;
        const bool selected = index >= 0 && index < static_cast<int>(mapNames.size());
        if (!mapList->hasChoice() || !selected) {
            // The map follows the highlighted row before it is chosen. It is loaded only when the
            // name differs, not on each call.
            if (selected && mapNames[size_t(index)] != mapName) selectMap(mapNames[size_t(index)]);
            return;
        }
        // The choice is cleared so that it does not count again when button B brings the focus
        // back to the list.
        mapList->resetState();
        locationCursor.enabled = true;
        moveCursor(0, 0);
        mapList->setFocused(false);
        setFocusedComponent(nullptr);
        // The cursor is first updated in the next call, so the press that chose the map does not
        // also choose a cell.
        return;
    }
    locationCursor.update();
}

// The first letter of the facing's translated name, then the position with two digits: column 5,
// row 12 and a name starting with N give "N(05,12)". While the list has the focus it is the
// party's position, otherwise the cursor's.
std::u16string MapHistoryPane::positionText() {
    FieldServices& field = fieldServices();
    const std::u16string facing = tr(getDirectionName(field.getFacing()));
    const char16_t first = facing.empty() ? u' ' : facing.front();
    const bool atParty = mapList->isFocused() || !locationCursor.enabled;
    const int column = atParty ? field.getX() : locationCursor.column;
    const int row = atParty ? field.getY() : locationCursor.row;
    return std::u16string(1, first) + formatText("(%02d,%02d)", column, row);
}

// The line at the bottom for the event under the cursor, empty without one or if its kind hides
// details. A warp whose script can be read shows both ends instead of its name, as "(3, 4)", an
// arrow and "(10, 2)".
std::u16string MapHistoryPane::eventText() {
    if (!locationCursor.enabled) return {};
    const GameEvent* event = findEventAtCursor();
    if (!event) return {};
    const MyrFloorData* kind = MyrFloorList::getInstance().get(event->getType());
    if (kind && !kind->isShowingDetails()) return {};
    std::u16string text = event->getName(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
    int toColumn = 0, toRow = 0;
    if (kind && kind->isWarp() && parseWarpScript(*event, toColumn, toRow))
        text = formatText("(%d, %d) ", event->getColumn(), event->getRow()) + u"\u25B6" +
               formatText(" (%d, %d)", toColumn, toRow);
    return text;
}

void MapHistoryPane::paint(Graphics& g) {
    if (!isVisible()) return;
    const int left = getAbsoluteX(), top = getAbsoluteY();
    g.setFillColor(0);
    // Black goes under the map when there is no background picture, as drawMap leaves the area
    // around the grid empty then.
    if (!background) g.fillRect(left, top, width, height);
    // A floor may forbid its display; mode 2 ignores that. The overlays below are painted in
    // either case.
    if (mode == 2 || floor->isDisplayable()) {
        mapPicture.drawTo(g, left, top, width, height);
    } else {
        const std::u16string text = tr(u"Display is prohibited");
        g.setFont(getFont());
        g.setTextColor(getTextColor());
        g.drawString(text, left + (width - g.getStringWidth(text)) / 2, top + (height - g.getFontHeight()) / 2);
    }
    paintOverlays(g, left, top);
}

void MapHistoryPane::paintOverlays(Graphics& g, int left, int top) {
    FieldServices& field = fieldServices();
    const uint32_t now = platform::currentClock().nowMs();
    const int gx = left + gridLeft, gy = top + gridTop;
    const MyrParty* party = field.getParty();
    // The marker belongs to the party's own map; on another listed map the same coordinates would
    // point at an unrelated cell.
    if (party && !mapName.empty() && party->getMapName() == mapName) {
        field.drawPartyMarker(g, originColumn, originRow, cellSize, gx, gy);
        const int px = gx + (field.getX() - originColumn) * cellSize, py = gy + (field.getY() - originRow) * cellSize;
        g.fillRectAlpha(Rect(px + 1, py + 1, cellSize - 1, cellSize - 1), makeColor(0, 0, 255), pulseOpacity(now));
    }
    const int cx = gx + (locationCursor.column - originColumn) * cellSize;
    const int cy = gy + (locationCursor.row - originRow) * cellSize;
    // The cursor's cell is found from the same origin as the picture, which placeCursor keeps in
    // step with it.
    if (locationCursor.enabled) g.fillRectAlpha(Rect(cx, cy, cellSize, cellSize), makeColor(255, 255, 0), 128);
    paintComponents(g);

    const LayoutMetrics& m = layoutMetrics();
    g.setFont(getFont());
    if (!paneTitle.empty())
        g.drawBorderString(paneTitle, left + (width - g.getStringWidth(paneTitle)) / 2, top + m.fontSize, getTextColor(), kOutline);
    const int textX = mapList->getAbsoluteX() + 2 * m.marginTop;
    g.drawBorderString(positionText(), textX, top + m.fontSize, getTextColor(), kOutline);

    std::u16string text = eventText();
    // Looked up just when there is a text, so an event with hidden details does not show its warp
    // target either.
    const GameEvent* event = locationCursor.enabled && !text.empty() ? findEventAtCursor() : nullptr;
    const MyrFloorData* kind = event ? MyrFloorList::getInstance().get(event->getType()) : nullptr;
    int toColumn = 0, toRow = 0;
    if (kind && kind->isWarp() && parseWarpScript(*event, toColumn, toRow)) {
        const int dx = gx + (toColumn - originColumn) * cellSize, dy = gy + (toRow - originRow) * cellSize;
        g.setPen(PenSolid, 1, makeColor(0, 255, 0));
        g.setHollowBrush();
        for (int i = 0; i < 3; ++i) {
            // Three rings a third of a second apart grow from 0 to the size of a cell and shrink
            // again, once per second. A diameter of 0 is not drawn.
            const int d = static_cast<int>(std::sin(std::numbers::pi * double((now + 333u * i) % 1000) / 1000.0) * cellSize);
            if (d > 0) g.drawEllipse(dx + (cellSize - d) / 2, dy + (cellSize - d) / 2, d, d);
        }
        g.setFillColor(0);
        g.fillRectAlpha(Rect(dx + 1, dy + 1, cellSize - 1, cellSize - 1), makeColor(0, 255, 0), 128);
    }
    if (!text.empty())
        g.drawBorderString(text, left + (width - g.getStringWidth(text)) / 2, top + height - 2 * m.fontSize, getTextColor(), kOutline);
    // Shown under the condition on which update accepts the zoom key.
    if (isLarge()) paintZoomHint(g, textX, top + height - 2 * m.fontSize);
}

void MapHistoryPane::paintZoomHint(Graphics& g, int hintX, int hintY) {
    LogFont font = getFont();
    font.height = std::min(layoutMetrics().fontSize, 16);
    g.setFont(font);
    int x = hintX;
    if (const std::shared_ptr<Image> icon = getControllerIcon(2)) {
        g.drawImage(*icon, Rect(x, hintY, icon->getWidth(), icon->getHeight()), Rect(0, 0, icon->getWidth(), icon->getHeight()));
        x += icon->getWidth();
    } else {
        // Without a controller icon a triangle replaces the "%c" of the translated text. A
        // translation that lacks it is drawn as it stands.
        std::u16string mark = tr(u"%c");
        if (const size_t at = mark.find(u"%c"); at != std::u16string::npos) mark.replace(at, 2, u"\u25B3");
        g.drawBorderString(mark, x, hintY, kZoomMark, kOutline);
        x += g.getStringWidth(mark);
    }
    g.drawBorderString(tr(u":Scaling"), x, hintY, getTextColor(), kOutline);
}

// Meant to be called repeatedly by the owner. The first call builds the pane and gives it the
// focus, later ones return false while it stays focused, and the call after it gave up the focus
// deletes it and returns true once. The pointer is then null, so another call would open a new
// pane.
bool showAutomapChild(GameWindow& owner, MapHistoryPane*& pane, int specialType, const std::function<void()>& apply) {
    if (!pane) {
        // Runs before the pane is built, because the constructor reads the party's map and
        // position at once.
        apply();
        // Type 4 opens the map for viewing only (mode 0); other types allow teleporting (mode 1).
        pane = new MapHistoryPane(specialType == 4 ? 0 : 1);
        owner.addComponent(pane, MapHistoryPane::kChildId);
        owner.setFocusedComponent(pane);
        return false;
    }
    if (pane->isFocused()) return false;
    owner.deleteComponent(pane);
    pane = nullptr;
    return true;
}

}  // namespace game
