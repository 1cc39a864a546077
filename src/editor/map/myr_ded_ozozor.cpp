/*
 * Shows the floor of a FloorEditController in a window, passes mouse, key and scroll input to it,
 * and serves as its view. Drawing goes through two bitmaps: `back` holds the floor, and `overlay`
 * is made from it with the cursor and player marker and is what paint() copies to the window.
 * While needsFullRedraw is set, partial updates are skipped and the next paint rebuilds both. The
 * controller has the final say on geometry, which syncGeometry() copies into the window's fields
 * and scroll bars. The tile palette is a separate pane, refilled by updatePalette() when the map
 * or the layer changes.
 */
#include "editor/map/myr_ded_ozozor.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "editor/grid/myr_map_tile_pane2.h"
#include "editor/map/core/floor_drawing.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/menu.h"
#include "toolkit/messages.h"
#include "toolkit/window_registry.h"

namespace editor {

namespace {

// Ids from 9 to 13 go to the controller as layer commands: 9 and 10 are the two tile layers, 12
// the event layer and 13 the area layer.
constexpr int kLayerFirst = 9;
constexpr int kLayerLast = 13;
constexpr int kUndo = 208;
constexpr int kRedo = 209;

// The smallest rectangle holding both: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}. An
// empty rectangle is not skipped; its corner still stretches the result.
Rect unite(const Rect& a, const Rect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

MyrDedOzozor::MyrDedOzozor(std::filesystem::path tempFolder) : controller(std::move(tempFolder)) {
    controller.setView(this);
    controller.setPreviewWidth(kPreviewWidth);
    controller.setPlaceEventHandler([this](int column, int row) { placeEvent(column, row); });
    cellSize = controller.getCellSize();
    originX = controller.getOriginX();
    originY = controller.getOriginY();
    previewPane.setClickHandler([this] {
        takeFocus();
        refreshAll();
    });
}

MyrDedOzozor::~MyrDedOzozor() {
    // The pad and the controller hold a pointer to this object and are destroyed after this body,
    // so both have to drop it first.
    pad.setListener(nullptr);
    controller.setView(nullptr);
}

bool MyrDedOzozor::create(toolkit::HWND parent) {
    if (!BaseDedOzozor::create(parent)) return false;
    if (createChildren()) return true;
    // Removes the window already made, so a failed create() leaves no half-built pane behind.
    destroy();
    return false;
}

// Only the script view is required. A preview or pad without a window does not fail the pane, and
// placeChildren() passes over it.
bool MyrDedOzozor::createChildren() {
    // Created bottom first: the preview and the pad lie over the script view's top margin.
    if (!scriptView.create(getHWND())) return false;
    scriptView.setTopMargin(kPreviewHeight, true);
    scriptView.setReadOnly(true);
    scriptView.setColor(COLOR_BACKGROUND, 0x211F1D);
    previewPane.create(getHWND());
    pad.setFullLayout(false);
    pad.setListener(this);
    if (pad.create(getHWND())) pad.setBounds(0, 0, kPadWidth, kPadHeight);
    loadPlayerPicture();
    placeChildren();
    return true;
}

void MyrDedOzozor::loadPlayerPicture() {
    // Makes repeated calls cheap: openMap() calls this for each map, which gives a picture that
    // failed to load another try.
    if (player.isLoaded()) return;
    try {
        player.load(u"Graphics/System/player.png");
    } catch (...) {
        // A picture that does not decode leaves the marker drawn as a square with an arrow.
        player.release();
    }
}

void MyrDedOzozor::setListener(DedOzozorListener* value) {
    listener = value;
    controller.setListener(value);
}

bool MyrDedOzozor::openMap(const std::string& name) {
    if (!controller.openMap(name)) return false;
    loadPlayerPicture();
    updatePalette();
    if (onFloorChanged) onFloorChanged();
    // updatePalette() does nothing on the area layer when that is the layer command in force, so
    // the area pane is told separately.
    if (controller.getMode() == FloorEditController::AreaLayer && onAreaLayerShown) onAreaLayerShown();
    return true;
}

void MyrDedOzozor::attachPalette(MyrMapTilePane2& value) {
    // The handle does not keep the palette alive: each use locks it first and does nothing when
    // the pane is gone.
    palette = value.handle();
    value.setListener(this);
    updatePalette();
}

// Null for commands without a tile picture and for a floor that has no image of the kind, so
// callers must test the result.
Image* MyrDedOzozor::getLayerImage(int command) {
    MyrMap& floor = controller.getMapData();
    const int kind = command == 9 ? MyrMapImage::Floor2D : command == 10 ? MyrMapImage::Wall2D
                   : command == 12 ? MyrMapImage::EventFloor : 0;
    if (kind == 0 || !floor.hasImage(kind)) return nullptr;
    return floor.getImage(kind);
}

void MyrDedOzozor::updatePalette() {
    const auto held = palette.lock();
    if (!held) return;
    MyrMapTilePane2& tiles = **held;
    // The area layer has no tile sheet, so the palette keeps what it showed last.
    if (layerCommand == 13) return;
    // The width comes from the widest of the three sheets and not from the one shown, so switching
    // layers does not resize the palette. Sheets of 8, 16 and 8 columns give 16 on each of these
    // layers.
    int widest = 0;
    for (const int layer : {9, 10, 12})  // layer 1, layer 2, the event layer
        if (const Image* picture = getLayerImage(layer))
            widest = std::max(widest, reflowSheet(picture->getWidth(), picture->getHeight()).columns);
    tiles.setWidthColumns(widest);
    // A change of selection caused by the new image must not come back through onTileChosen()
    // halfway; the index that results is read once, below.
    tiles.setListener(nullptr);
    tiles.setImage(getLayerImage(layerCommand));
    tiles.setListener(this);
    controller.setCurrentTile(tiles.getSelectedIndex());
}

// The way in for a tile picked outside the palette: the controller takes it first, then the
// palette is moved to match. onTileChosen() handles the other direction and leaves the palette
// alone.
void MyrDedOzozor::setCurrentTile(int tile) {
    controller.setCurrentTile(tile);
    // On the area layer the number is an area's: the area pane shows and chooses it.
    if (controller.getMode() == FloorEditController::AreaLayer) {
        if (onAreaNumberChosen) onAreaNumberChosen(tile);
        return;
    }
    if (const auto held = palette.lock()) {
        MyrMapTilePane2& tiles = **held;
        tiles.getLayout().setSelectedIndex(tile);
        tiles.selectTile(tile, false);
    }
}

void MyrDedOzozor::onTileChosen(int index) {
    controller.setCurrentTile(index);
    if (listener) listener->statusChanged();
}

void MyrDedOzozor::setCoordinateMode(int mode) {
    controller.setBottomUpNumbering(mode != 0);
    refreshAll();
}

void MyrDedOzozor::onCommand(toolkit::WPARAM wParam, toolkit::LPARAM) {
    // The low word of WM_COMMAND's wParam is the command id; the high word says where the command
    // came from and is dropped.
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id >= kLayerFirst && id <= kLayerLast) {
        controller.layerCommand(id);
        // Command 11 reaches the controller but is not remembered, so the palette keeps the
        // previous sheet: after 10 and then 11 it still shows the sheet of 10.
        if (id != 11) layerCommand = id;
        updatePalette();
        if (id == 13 && onAreaLayerShown) onAreaLayerShown();
    }
    else if (id == kUndo) controller.undo();
    else if (id == kRedo) controller.redo();
}

bool MyrDedOzozor::saveMapImage(const std::string& path) {
    return controller.getMapData().saveAsImage(path, controller.getBackgroundColor(), controller.getTextColor());
}

bool MyrDedOzozor::saveMapToTemp(std::string* error) {
    // With no map open there is nothing to write, which counts as success.
    if (controller.getMapName().empty()) return true;
    if (controller.saveMapToTemp()) return true;
    if (error) *error = "Couldn't save the .map file: " + controller.workingCopies().getTempBase(controller.getMapName()).string();
    return false;
}

bool MyrDedOzozor::saveAll(std::string* error) {
    if (controller.saveAll(false)) return true;
    if (error) *error = controller.getSaveAllMessage();
    return false;
}

bool MyrDedOzozor::rotate() {
    controller.rotate();
    return true;
}

bool MyrDedOzozor::reflect() {
    controller.reflect();
    return true;
}

bool MyrDedOzozor::shiftMap(int columns, int rows) {
    controller.shiftMap(columns, rows);
    return true;
}

void MyrDedOzozor::refresh() { refreshAll(); }

// Layout and scrolling

toolkit::LRESULT MyrDedOzozor::forwardSize(toolkit::WPARAM, toolkit::LPARAM lParam) {
    // WM_SIZE packs the client width into the low word and the height into the high word. The
    // children are not moved here but in layoutChanged().
    controller.setClientSize(toolkit::loWord(static_cast<toolkit::WPARAM>(lParam)),
                             toolkit::hiWord(static_cast<toolkit::WPARAM>(lParam)));
    return 0;
}

void MyrDedOzozor::syncGeometry() {
    cellSize = controller.getCellSize();
    originX = controller.getOriginX();
    originY = controller.getOriginY();
    setScrollPages(controller.getPageColumns(), controller.getPageRows());
    scrollTo(controller.getFirstVisibleColumn(), controller.getFirstVisibleRow());
}

void MyrDedOzozor::placeChildren() {
    const int x0 = previewLeft();
    const int width = controller.getClientWidth();
    const int height = controller.getClientHeight();
    // The limits at 0 keep a small window from producing negative sizes: a client width of 300
    // with x0 at 420 gives a width of 0.
    if (scriptView.getHWND()) scriptView.setBounds(x0, 0, std::max(width - x0, 0), std::max(height - 18, 0));
    if (previewPane.getHWND()) previewPane.setBounds(x0, 0, kPreviewWidth, kPreviewHeight);
    if (pad.getHWND()) pad.setBounds(x0, kPreviewHeight - kPadHeight, kPadWidth, kPadHeight);
}

void MyrDedOzozor::layoutChanged() {
    syncGeometry();
    placeChildren();
}

// Both arguments are ignored, because syncGeometry() reads the position from the controller.
void MyrDedOzozor::setScrollPosition(int, int) { syncGeometry(); }

toolkit::LRESULT MyrDedOzozor::onScroll(toolkit::UINT message, toolkit::WPARAM wParam) {
    const toolkit::LRESULT result = BaseDedOzozor::onScroll(message, wParam);
    // Here the position travels from the window to the controller, the reverse of syncGeometry().
    // The base class has to handle the message first, so that the position read is the new one.
    controller.setScrollPosition(getFirstVisibleColumn(), getFirstVisibleRow());
    refreshAll();
    return result;
}

void MyrDedOzozor::onKey(int virtualKey) { controller.controllerKey(virtualKey); }

// Painting

int MyrDedOzozor::previewLeft() const {
    // The grid is one cell wider than the floor and capped at 51 cells. With 16-pixel cells and an
    // origin of 20, a floor 30 wide ends at 31 * 16 + 20 = 516, and floors of 50 columns or more
    // end at 51 * 16 + 20 = 836.
    const int c = controller.getCellSize();
    const int grid = std::min((controller.getMapData().getWidth() + 1) * c, 51 * c) + controller.getOriginX();
    // A wide floor's grid ends where the preview's reserved width begins.
    if (controller.getGridRightLimit() < controller.getClientWidth())
        return std::min(grid, controller.getPageColumns() * c + controller.getOriginX());
    return grid;
}

void MyrDedOzozor::composeAll() { compose({0, 0, controller.getClientWidth(), controller.getClientHeight()}); }

void MyrDedOzozor::compose(const Rect& region) {
    const int width = std::max(controller.getClientWidth(), 1);
    const int height = std::max(controller.getClientHeight(), 1);
    // The bitmap is replaced only when it is too small, and then made one cell larger than needed,
    // so a slight enlargement of the window needs no new one. For a client area of 640 by 480 and
    // 16-pixel cells it becomes 656 by 496. A new bitmap holds no floor yet, hence the full
    // redraw.
    if (back.getWidth() < width || back.getHeight() < height) {
        const int c = controller.getCellSize();
        back.createImage(width + c, height + c);
        needsFullRedraw = true;
    }
    if (overlay.getWidth() != back.getWidth() || overlay.getHeight() != back.getHeight())
        overlay.createImage(back.getWidth(), back.getHeight());
    // A full redraw ignores `region` and makes the floor, the preview and the whole overlay anew.
    // Otherwise `back` is taken as up to date and only the region of the overlay is drawn again.
    if (needsFullRedraw) {
        drawFloorBackBuffer(back, controller);
        needsFullRedraw = false;
        renderPreview(controller.getViewpoint());
        drawFloorOverlay(overlay, back, controller, {0, 0, overlay.getWidth(), overlay.getHeight()}, hasFocus(),
                         getPlayerPicture());
        return;
    }
    drawFloorOverlay(overlay, back, controller, region, hasFocus(), getPlayerPicture());
}

void MyrDedOzozor::paint(Graphics& g) {
    if (needsFullRedraw || overlay.getWidth() < controller.getClientWidth() ||
        overlay.getHeight() < controller.getClientHeight())
        composeAll();
    // Limited to what both the window and the overlay cover; source and target are the same
    // rectangle, so nothing is scaled.
    const Rect all{0, 0, std::min(g.getWidth(), overlay.getWidth()), std::min(g.getHeight(), overlay.getHeight())};
    g.drawBitmap(overlay.getImage().getBitmap(), all, all);
}

// FloorEditView

void MyrDedOzozor::invalidate(int left, int top, int right, int bottom) {
    // A painted cell is drawn again in the back buffer and the overlay over its own rectangle
    // only; a rectangle reaching the numbers' bands rebuilds everything on the next paint.
    const Rect region{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    // The partial way needs an existing back buffer with no full redraw pending. If
    // drawFloorBackRegion() refuses the region, control falls through to the full redraw below.
    if (!needsFullRedraw && back.getWidth() > 0 && drawFloorBackRegion(back, controller, region)) {
        // What the region's walls draw over its neighbours' edges is drawn again with it.
        const Rect reach{region.x - kFloorWallReach, region.y - kFloorWallReach, region.width + 2 * kFloorWallReach,
                         region.height + 2 * kFloorWallReach};
        compose(reach);
        if (getHWND()) repaint(&reach, false);
        return;
    }
    needsFullRedraw = true;
    if (getHWND()) repaint(nullptr, false);
}

void MyrDedOzozor::refreshAll() {
    // Only marks the bitmaps as outdated; several calls before the next paint cost a single
    // redraw.
    needsFullRedraw = true;
    if (getHWND()) repaint(nullptr, false);
}

void MyrDedOzozor::renderPreview(const DungeonViewpoint& viewpoint) {
    MyrMap& floor = controller.getMapData();
    floor.drawView(viewpoint.getDirection().getValue(), viewpoint.getColumn(), viewpoint.getRow(), viewpoint.getParity());
    floor.blitView(previewPane.getSurface(), 0, 0);
    // The surface is filled in any case; only the repaint needs a window.
    if (previewPane.getHWND()) previewPane.repaint(nullptr, false);
}

void MyrDedOzozor::showScript(const std::u16string& script) {
    if (scriptView.getHWND()) scriptView.setText(script);
}

// Codes 100 and 101 go to the listener alone, while 103 runs onFloorChanged first and then reaches
// the parent window. Codes not tested here have no effect.
void MyrDedOzozor::notify(int code) {
    if (listener && (code == 100 || code == 101)) listener->statusChanged();
    if (code == 102 && onAreasChanged) onAreasChanged();
    // The floor's properties changed (or a new floor was made): the area pane lists its areas
    // under its default enemy table, the frame updates its tool bar and palette.
    if (code == 103 && onFloorChanged) onFloorChanged();
    if (code == 103 && getHWND()) notifyParent(103);
}

int MyrDedOzozor::chooseFromMenu(const std::vector<FloorMenuEntry>& entries) {
    toolkit::PopupMenu menu;
    for (const FloorMenuEntry& entry : entries) {
        // The id 0 marks a separator, so no real entry may use it.
        if (entry.id == 0) menu.addSeparator();
        else menu.addItem(entry.text, entry.id, entry.enabled);
    }
    return menu.showAtCursor(getHWND(), 0);
}

void MyrDedOzozor::drawWarpLine(int fromColumn, int fromRow, int toColumn, int toRow) {
    // The line is drawn straight into `back` and lasts until that part of the floor is drawn
    // again. A pending full redraw therefore has to run first, or the next paint would wipe the
    // line out.
    if (needsFullRedraw) composeAll();
    // The qualifier is needed, because the member of the same name hides the free function.
    editor::drawWarpLine(back, controller, fromColumn, fromRow, toColumn, toRow);
    drawFloorOverlay(overlay, back, controller, {0, 0, overlay.getWidth(), overlay.getHeight()}, hasFocus(),
                     getPlayerPicture());
    if (getHWND()) repaint(nullptr, false);
}

bool MyrDedOzozor::hasFocus() const { return focused; }

void MyrDedOzozor::takeFocus() {
    if (getHWND()) toolkit::setFocus(getHWND());
}

// Input

namespace {

// Whether the keyboard is with a control that takes text (Delete and Ctrl+Z are the text's).
bool textHasFocus() {
    // The focused widget may be an inner child of a control, so the search climbs to the nearest
    // widget with a window record. That first record decides, and its parents are not asked.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (const toolkit::WindowRecord* record = toolkit::findRecord(widget))
            return record->className == "EDIT" || record->className == "TextEditor";
    }
    return false;
}

}  // namespace

// The map keys (Delete, Ctrl+C and Ctrl+V here, Ctrl+Z and Ctrl+Y through the menu) act on the
// floor whenever the pointer is over the grid: the pane takes the keyboard from the other
// panes of its window (a fly-out's table, the map tree) when the pointer comes over the grid.
// A text field or script editor keeps it, so neither Delete nor Ctrl+Z acts on the floor
// while the author types; another window in front keeps it too.
void MyrDedOzozor::takeFocusFromPointer() {
    if (focused || !getHWND() || !getHWND()->isActiveWindow() || textHasFocus()) return;
    setFocus();
}

void MyrDedOzozor::pointerMoved(int x, int y) {
    // Taken before the move, because the place the cursor leaves must be redrawn along with the
    // one it enters; otherwise the old cursor would stay on screen.
    const Rect before = floorCursorBox(controller);
    controller.mouseMove(x, y);
    if (controller.isOverGrid(x, y)) takeFocusFromPointer();
    // The next paint rebuilds everything, the cursor included.
    if (needsFullRedraw) return;
    const Rect box = unite(before, floorCursorBox(controller));
    compose(box);
    if (getHWND()) repaint(&box, false);
}

bool MyrDedOzozor::onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) {
    using namespace toolkit;
    // True only when both other buttons are down: for a left release with just the right button
    // held it is false.
    const auto othersHeld = [wParam](unsigned mask) { return (wParam & mask) == mask; };
    MouseButtonStateMachine::Capture capture = MouseButtonStateMachine::Capture::Keep;
    switch (message) {
    case WM_MOUSEMOVE:
        pointerMoved(x, y);
        return true;
    case WM_LBUTTONDOWN: capture = controller.press(MouseButton::Left, x, y); break;
    case WM_RBUTTONDOWN: capture = controller.press(MouseButton::Right, x, y); break;
    case WM_MBUTTONDOWN: capture = controller.press(MouseButton::Middle, x, y); break;
    case WM_LBUTTONUP: capture = controller.release(MouseButton::Left, x, y, othersHeld(MK_RBUTTON | MK_MBUTTON)); break;
    case WM_RBUTTONUP: capture = controller.release(MouseButton::Right, x, y, othersHeld(MK_LBUTTON | MK_MBUTTON)); break;
    case WM_MBUTTONUP: capture = controller.release(MouseButton::Middle, x, y, othersHeld(MK_LBUTTON | MK_RBUTTON)); break;
    case WM_LBUTTONDBLCLK: controller.doubleClick(MouseButton::Left, x, y); return true;
    default: return toolkit::Component::onMouseButton(message, x, y, wParam);
    }
    // Holding the capture brings the button's release here even when the pointer has left the
    // window. Keep changes nothing, and the remaining answer gives the capture back.
    if (capture == MouseButtonStateMachine::Capture::Take) setCapture(getHWND());
    else if (capture != MouseButtonStateMachine::Capture::Keep) releaseCapture();
    setFocus();
    // A click can change more than the cursor's cell, so the whole overlay is renewed; with a full
    // redraw pending, paint() does that anyway.
    if (!needsFullRedraw) composeAll();
    repaint(nullptr, false);
    return true;
}

bool MyrDedOzozor::onKeyDown(toolkit::WPARAM key, toolkit::LPARAM) {
    // The high bit of the key state marks a held key, which makes the value negative.
    const bool shift = toolkit::getKeyState(toolkit::VK_SHIFT) < 0;
    const bool control = toolkit::getKeyState(toolkit::VK_CONTROL) < 0;
    controller.keyDown(static_cast<int>(key), shift, control);
    return true;
}

bool MyrDedOzozor::onKeyUp(toolkit::WPARAM key, toolkit::LPARAM) {
    controller.keyUp(static_cast<int>(key));
    return true;
}

bool MyrDedOzozor::onKillFocus() {
    // Key releases go to another window from now on, so the controller is told here. The redraw
    // follows because the overlay is drawn according to hasFocus().
    controller.focusLost();
    refreshAll();
    return false;
}

}  // namespace editor
