#pragma once
// The base of every grid-shaped pane of the map editor: a scrolling window showing a grid of
// square cells. It keeps the cell size, the grid's pixel origin, the first visible column and
// row and the grid's size, drives the two scroll bars in whole cells (one cell more than the
// grid in each direction), and turns raw button messages into down, up, cancel and
// double-click calls through the mouse-button state machine.
#include "editor/grid/mouse_button_state_machine.h"
#include "toolkit/component.h"
#include "toolkit/scrollbar.h"

namespace editor {

class BaseDedOzozor : public toolkit::Component, public toolkit::Scrollbar, private MouseButtonHandler {
public:
    BaseDedOzozor();
    ~BaseDedOzozor() override;

    virtual void setRowCount(int value) { rowCount = value; }
    virtual void setColumnCount(int value) { columnCount = value; }
    virtual int getRowCount() const { return rowCount; }
    virtual int getColumnCount() const { return columnCount; }
    virtual int getScrollColumns() { return getColumnCount() + 1; }
    virtual int getScrollRows() { return getRowCount() + 1; }
    virtual int getScrollUnitX() { return cellSize; }
    virtual int getScrollUnitY() { return cellSize; }
    // Also the state machine's double-click call.
    void onLeftDoubleClick(int x, int y) override { (void)x, (void)y; }
    virtual void onLeftButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void onLeftButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void onLeftButtonCancel() {}
    virtual void onRightButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void onRightButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void onRightButtonCancel() {}
    virtual void onMiddleButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void onMiddleButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void onMiddleButtonCancel() {}

    int getCellSize() const { return cellSize; }
    int getTileWidth() const { return cellSize; }
    int getTileHeight() const { return cellSize; }
    void setCellSize(int size) { cellSize = size; }
    // Cells are square: the width becomes the cell size, the height is ignored.
    void setTileSize(int width, int height) { (void)height, cellSize = width; }
    int getOriginX() const { return originX; }
    int getOriginY() const { return originY; }
    void setOrigin(int x, int y) { originX = x, originY = y; }
    int getFirstVisibleColumn() const { return firstVisibleColumn; }
    int getFirstVisibleRow() const { return firstVisibleRow; }
    // The cell under the pointer (truncating toward zero: up to one cell left of or above the
    // origin still gives the first visible column or row).
    int getColumnUnderPointer() const;
    int getRowUnderPointer() const;
    int columnAt(int x) const;
    int rowAt(int y) const;
    int getMouseState() const { return buttons.getState(); }
    bool isLeftDragging() const { return buttons.getState() == MouseButtonStateMachine::LeftHeld; }
    bool isRightDragging() const { return buttons.getState() == MouseButtonStateMachine::RightHeld; }
    bool isMiddleDragging() const { return buttons.getState() == MouseButtonStateMachine::MiddleHeld; }
    bool getNeedsFullRedraw() const { return needsFullRedraw; }
    // Marks the whole grid for rebuilding and repaints the rectangle (null: the whole pane).
    void refresh(const Rect* rect);

    // Component and Scrollbar
    bool create(toolkit::HWND parent) override;
    void destroy() override;
    bool onCreate() override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;
    toolkit::LRESULT onScroll(toolkit::UINT message, toolkit::WPARAM wParam) override;
    int getContentWidth() override { return getScrollColumns(); }
    int getContentHeight() override { return getScrollRows(); }
    int getLineWidth() override { return getScrollUnitX(); }
    int getLineHeight() override { return getScrollUnitY(); }
    // The grid is redrawn whole from the new position: the pane's children (a preview beside
    // the grid) stay where they are.
    void scrollContent(int dx, int dy) override;
    // A repaint goes to the scroll area's client: updating the area alone leaves what its
    // client shows unchanged (a palette's frame stayed on the old cell after a click).
    void repaint(const Rect* rect = nullptr, bool erase = false) override;

protected:
    // The scroll bars take pages of the given cells; the first visible column and row follow
    // the positions the bars keep.
    void setScrollPages(int pageColumns, int pageRows);
    // The bars' positions become (column, row), clamped to 0 .. maximum.
    void scrollTo(int column, int row);

    bool needsFullRedraw = true;
    int cellSize = 16;
    int originX = 0;
    int originY = 0;
    int firstVisibleColumn = 0;
    int firstVisibleRow = 0;
    int rowCount = 0;
    int columnCount = 0;

private:
    // MouseButtonHandler
    void onButtonDown(MouseButton button, int x, int y) override;
    void onButtonUp(MouseButton button, int x, int y) override;
    void onButtonCancel(MouseButton button) override;
    void readPositions();

    MouseButtonStateMachine buttons;
};

}  // namespace editor
