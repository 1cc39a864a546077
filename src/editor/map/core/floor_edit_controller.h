#pragma once
// The dungeon floor editor's logic without widgets: the floor being edited, its committed copy
// and undo history, the viewpoint of the preview, the layer, tool and current value, the
// scroll position, cell size and origin, and the pointer. It takes mouse events in client
// pixels, keys and the frame's commands, and tells a FloorEditView what to repaint, render,
// show and ask; the pane (MyrDedOzozor), dkit and the tests drive the same object.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/frame/editor_extensions.h"
#include "editor/grid/map_cursor.h"
#include "editor/grid/mouse_button_state_machine.h"
#include "editor/map/core/dungeon_preview.h"
#include "editor/map/core/undo_manager.h"
#include "editor/map/core/working_copies.h"
#include "map/floor_transform.h"
#include "map/myr_map.h"
#include "script/key_state_table.h"

class Element;

namespace editor {

struct FloorMenuEntry {
    int id = 0;
    std::string text;  // empty: a separator
    bool enabled = false;
};

// What the controller asks of the pane. Every operation has a do-nothing default.
class FloorEditView {
public:
    virtual ~FloorEditView() = default;
    // The client rectangle left, top, right (exclusive), bottom (exclusive) must be repainted.
    virtual void invalidate(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
    }
    // The whole pane is repainted (which re-renders the preview).
    virtual void refreshAll() {}
    // The preview renders the viewpoint now.
    virtual void renderPreview(const DungeonViewpoint& viewpoint) { (void)viewpoint; }
    virtual void showScript(const std::u16string& script) { (void)script; }
    // Notification codes to the frame: 100 pointer moved, 101 status changed, 102 areas changed.
    virtual void notify(int code) { (void)code; }
    // Shows the pop-up menu at the pointer; the chosen id, 0 when dismissed.
    virtual int chooseFromMenu(const std::vector<FloorMenuEntry>& entries) {
        (void)entries;
        return 0;
    }
    // A warp event's line from its cell to its destination on this floor.
    virtual void drawWarpLine(int fromColumn, int fromRow, int toColumn, int toRow) {
        (void)fromColumn, (void)fromRow, (void)toColumn, (void)toRow;
    }
    // The scroll bars take the positions (in cells).
    virtual void setScrollPosition(int column, int row) { (void)column, (void)row; }
    virtual bool hasFocus() const { return true; }
    virtual void takeFocus() {}
    // The editor's layout changed (cell size, floor size).
    virtual void layoutChanged() {}
};

class FloorEditController : private AbstractUndoableEdit<FloorCell>, private MouseButtonHandler {
public:
    enum Mode { CellLayers = 0, EventLayer = 1, AreaLayer = 2 };
    enum Tool { PencilTool = 3, LineTool = 4, PaintTool = 5 };
    static constexpr int kUndoLimit = 10;
    static constexpr int kMinCellSize = 16;
    static constexpr int kMaxCellSize = 64;
    static constexpr int kGridCells = 50;

    // The working copies live in tempFolder (the editor's private temporary folder).
    explicit FloorEditController(std::filesystem::path tempFolder, int undoLimit = kUndoLimit);
    ~FloorEditController() override;

    void setView(FloorEditView* value) { view = value ? value : &silentView; }
    void setListener(DedOzozorListener* value) { listener = value; }
    WorkingCopies& workingCopies() { return copies; }
    void setMapFolder(const std::filesystem::path& folder) { copies.setMapFolder(folder); }
    const std::filesystem::path& getMapFolder() const { return copies.getMapFolder(); }

    // The floor.
    MyrMap& getMapData() { return floor; }
    const MyrMap& getMapData() const { return floor; }
    const MyrMap::CellGrid& getCommittedCells() const { return committed; }
    const std::string& getMapName() const { return mapName; }
    std::filesystem::path getTempMapPath() const;

    // Geometry (client pixels; scroll positions in cells).
    void setClientSize(int width, int height);
    int getClientWidth() const { return clientWidth; }
    int getClientHeight() const { return clientHeight; }
    int getCellSize() const { return cellSize; }
    int getOriginX() const { return originX; }
    int getOriginY() const { return originY; }
    int getFirstVisibleColumn() const { return firstColumn; }
    int getFirstVisibleRow() const { return firstRow; }
    // Clamped to 0 .. the scroll maximum; a full repaint when it moved.
    void setScrollPosition(int column, int row);
    int getScrollMaxColumn() const;
    int getScrollMaxRow() const;
    int getPageColumns() const;
    int getPageRows() const;
    // Whether the grid leaves room right of it for the preview.
    bool isGridNarrowerThanClient() const;
    // The preview's width beside the grid (0: none): a floor wider than the client gives up
    // columns so that the preview shows whole.
    void setPreviewWidth(int width) { previewWidth = std::max(width, 0); }
    // The right edge the grid's page columns end at.
    int getGridRightLimit() const;
    int getPointerX() const { return pointerX; }
    int getPointerY() const { return pointerY; }
    int getColumnUnderPointer() const;
    int getRowUnderPointer() const;
    // Whether the client point lies on the floor's cells shown.
    bool isOverGrid(int x, int y) const;

    // Mouse, as the state machine dispatches (client pixels).
    MouseButtonStateMachine::Capture press(MouseButton button, int x, int y);
    MouseButtonStateMachine::Capture release(MouseButton button, int x, int y, bool othersHeld = false);
    void doubleClick(MouseButton button, int x, int y);
    void mouseMove(int x, int y);
    int getMouseState() const { return buttons.getState(); }
    // The cell cursor: its position (client pixels) and, while the Line Tool draws, the line's
    // corners as its selection (pixels from the grid origin).
    const MapCursor& getCursor() const { return cursor; }
    bool isLineActive() const { return cursor.isSelecting(); }
    int getLineStartX() const { return cursor.getSelectionStart().x; }
    int getLineStartY() const { return cursor.getSelectionStart().y; }
    int getLineEndX() const { return cursor.getSelectionEnd().x; }
    int getLineEndY() const { return cursor.getSelectionEnd().y; }
    int getCursorX() const { return cursor.getX(); }
    int getCursorY() const { return cursor.getY(); }

    // Keys (virtual keys; the modifiers of the key event).
    void keyDown(int key, bool shift, bool control);
    void keyUp(int key);
    void focusLost();
    // An on-screen pad button: pressed, handled, released.
    void controllerKey(int key);
    KeyStateTable& getKeys() { return keys; }

    // Commands of the frame.
    void layerCommand(int id);
    int getMode() const { return mode; }
    bool isLayer1Selected() const { return layer1Selected; }
    void setTool(int value) { tool = value; }
    int getTool() const { return tool; }
    void setCurrentTile(int value) { currentTile = value; }
    int getCurrentTile() const { return currentTile; }
    bool isEraseMode() const { return eraseMode; }
    bool zoom(bool in);
    bool undo() { return history.undo(); }
    bool redo() { return history.redo(); }
    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }
    void clearHistory() { history.clear(); }
    void rotate();
    void reflect();
    void shiftMap(int dx, int dy);
    // One whole-floor edit: when it changed the floor it becomes one undo step, the committed
    // copy follows, the preview is rendered and the pane repainted. True when it changed.
    bool applyWholeFloorEdit(const std::function<void(MyrMap&)>& edit);
    void setEventOpacity(int value);
    int getEventOpacity() const { return eventOpacity; }
    void setBottomUpNumbering(bool on) { bottomUp = on; }
    bool isBottomUpNumbering() const { return bottomUp; }
    void selectEvent(int index);
    std::string getStatusText() const;
    const DungeonViewpoint& getViewpoint() const { return viewpoint; }
    COLORREF getBackgroundColor() const { return backgroundColor; }
    COLORREF getTextColor() const { return textColor; }
    // Creating and editing events is the events dialog's; until it is installed the frame's
    // not-available message is shown.
    void setPlaceEventHandler(std::function<void(int column, int row)> handler) { placeEvent = std::move(handler); }
    // An edit of the floor's events made elsewhere (the event and warp dialogs, placing an
    // event): when the events then differ from before, it becomes one undo step that puts them
    // back as they were (redo: as the edit left them). True when it changed them.
    bool recordEventEdit(const std::function<void()>& edit);

    // Files.
    bool openMap(const std::string& name);
    bool saveMapToTemp();
    bool saveMapToTempAs(const std::string& name);
    // The working copy of the open floor, then the project (Faults of the copy are listed in
    // one message, shown unless `show` is false; getSaveAllMessage keeps it).
    bool saveAll(bool show = true);
    const WorkingCopies::SaveReport& getLastSaveReport() const { return lastSaveReport; }
    const std::string& getSaveAllMessage() const { return saveAllMessage; }
    bool prepareMapName(const std::string& name, bool keepMap);
    bool renameOpenMap(const std::string& name);
    bool deleteMapFiles(const std::string& name) { return copies.deleteMapFiles(name); }
    bool mapFileExists(const std::string& name) const { return copies.mapFileExists(name); }

    // The undo history's operations.
    void commitEdits();
    void updateCommitted() { committed = floor.getCells(); }
    void restoreFromCommitted();

    // Cell editing (exposed for the tests and the drawing).
    // Paints the value at a grid position (pixels from the origin).
    void paintAt(int value, int qx, int qy, bool repaint);
    // The side of a cell nearest to a grid position.
    int sideAt(int qx, int qy) const;
    int getValueAt(int qx, int qy);

    // The map properties dialog's "Data" element applied to the floor: with keepMap the open
    // map is edited (and renamed when the name differs), else the open map is saved and a new
    // empty floor takes the element's properties. The name is checked before anything changes;
    // a failed save answers false with the old name and working files kept (a new map reopens
    // the previous one). Names: see checkNewMapName.
    bool createMap(const Element& data, bool keepMap);
    // Columns, then rows; every side keeps its place relative to its cells (MyrMap::resize).
    void setMapSize(int columns, int rows);

    // The map tree deleted the open map: the controller holds no map any more, so no later
    // save writes it back.
    void forgetMap() {
        mapName.clear();
        history.clear();
    }

private:
    // AbstractUndoableEdit
    FloorCell* getData() override { return committed.data(); }
    int getStride() override { return MyrMap::kMaxSize; }
    void onUndone() override;
    void onRedone() override;
    void swapWhole(Undo<FloorCell>& step, bool undo) override;
    // MouseButtonHandler
    void onButtonDown(MouseButton button, int x, int y) override;
    void onButtonUp(MouseButton button, int x, int y) override;
    void onButtonCancel(MouseButton button) override;
    void onLeftDoubleClick(int x, int y) override;

    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void rightDown(int x, int y);
    void rightUp(int x, int y);
    void cancelStroke();
    // Wall strokes (the pencil on layer 2): the side follows the stroke's direction.
    bool isWallStroke() const;
    void beginStroke(int qx, int qy);
    void followStroke(int qx, int qy);
    // Paints (left button) or erases (right button) the pencil's point.
    void strokePoint(int qx, int qy);
    void finishStroke(int value);
    void drawLine(int value);
    bool paintCell(int value, int column, int row, int side, bool repaint);
    bool paintArea(int number, int x, int y);
    bool pickValueAt(int qx, int qy);
    bool insideFloor(int x, int y) const { return x >= 0 && y >= 0 && x < floor.getWidth() && y < floor.getHeight(); }
    void updatePreviewNear(int x, int y);
    void renderPreview();
    void invalidateCell(int x, int y);
    void onKeyDown(int key, bool shift);
    void arrowKeys();
    void showEventScriptAt(int x, int y);
    void copyEvent(GameEvent* event);
    void pasteEvent(int column, int row);
    void deleteEvent(GameEvent* event);
    // Undo steps of event edits: the event at a place in the list.
    void recordEventMove(int index, int fromColumn, int fromRow, int toColumn, int toRow);
    void insertEventAt(int index, const Element& element);
    void removeEventAt(int index);
    // Replaces the floor's events by new ones made from the elements, in their order.
    void putEvents(const std::vector<std::shared_ptr<const Element>>& elements);
    void contextMenu();
    void requestPlaceEvent(int column, int row);
    void applyTransform(const FloorTransform& transform);
    bool recordWholeFloorEdit(const std::function<void(MyrMap&)>& edit, const FloorTransform& transform);
    void applyMapColors();
    void clampScroll();
    void applyMapProperties(const Element& data);
    // Another floor or a new size: viewpoint, scroll, layout, preview, repaint, event list.
    void floorReshaped();

    MyrMap floor;
    MyrMap::CellGrid committed{};
    UndoManager<FloorCell> history;
    WorkingCopies copies;
    WorkingCopies::SaveReport lastSaveReport;
    std::string saveAllMessage;
    FloorEditView silentView;
    FloorEditView* view = &silentView;
    DedOzozorListener* listener = nullptr;
    MouseButtonStateMachine buttons;
    KeyStateTable keys;
    DungeonViewpoint viewpoint;
    std::function<void(int, int)> placeEvent;
    std::string mapName;

    int mode = CellLayers;
    bool layer1Selected = true;
    int tool = PencilTool;
    int currentTile = 0;
    bool eraseMode = false;
    int eventOpacity = 255;
    bool bottomUp = false;
    int cellSize = kMinCellSize;
    int originX = kMinCellSize + 4;
    int originY = kMinCellSize + 4;
    int firstColumn = 0;
    int firstRow = 0;
    int clientWidth = 0;
    int previewWidth = 0;
    int clientHeight = 0;
    int pointerX = 0;
    int pointerY = 0;
    MapCursor cursor;
    enum StrokeAxis { NoAxis, HorizontalAxis, VerticalAxis };
    StrokeAxis strokeAxis = NoAxis;
    int strokeAnchorX = 0;
    int strokeAnchorY = 0;
    // The points of a wall stroke drawn before its direction was known.
    std::vector<std::pair<int, int>> strokeStart;
    COLORREF backgroundColor = 0x0F0F0F;
    COLORREF textColor = 0xFFFFFF;
};

}  // namespace editor
