#pragma once
// A small scrolling overview of a copy of the edited floor, cell by cell, with a marker square
// on one cell and optional row and column numbers in a left and top margin. The warp, generator
// and photo dialogs embed it; it never touches the editor's floor: its copy comes from the
// working copy the editor writes just before. When that write or the read fails the pane is
// not loaded and says why; the dialogs then offer Cancel only, so nothing of it is used.
#include <string>

#include "editor/grid/base_ded_ozozor.h"
#include "map/myr_map.h"
#include "map/sprite.h"

namespace editor {

class AbstractDedOzozor;

class MyrMap2DPane : public BaseDedOzozor {
public:
    static constexpr int kCellSize = 16;

    // Copies the editor's floor; opens scrolled to (column, row), clamped once its size is known.
    MyrMap2DPane(AbstractDedOzozor& editor, int column, int row);
    ~MyrMap2DPane() override;

    // False when the floor could not be copied; getLoadError tells why.
    bool isLoaded() const { return loaded; }
    const std::string& getLoadError() const { return loadError; }
    MyrMap* getMap() { return &floor; }

    void setMarkerPosition(int column, int row);
    int getMarkerColumn() const { return marker.getColumn(); }
    int getMarkerRow() const { return marker.getRow(); }
    void setMarkerVisible(bool visible) { markerVisible = visible; }
    bool isMarkerVisible() const { return markerVisible; }
    void setMargins(int left, int top);
    int getMarginLeft() const { return originX; }
    int getMarginTop() const { return originY; }
    void setFontHeight(int height) override { fontHeight = height; }
    void setColors(COLORREF text, COLORREF background) { textColor = text, backgroundColor = background; }

    // BaseDedOzozor: the grid is the floor; the margins widen the scroll range.
    int getColumnCount() const override { return floor.getWidth(); }
    int getRowCount() const override { return floor.getHeight(); }
    int getScrollColumns() override { return floor.getWidth() + originX / (cellSize + 4); }
    int getScrollRows() override { return floor.getHeight() + originY / (cellSize + 4); }
    bool onCreate() override;
    void paint(Graphics& g) override;
    // Mouse messages go on to the parent after the pane handled them; a left press marks the
    // cell under it (nothing in the margins).
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    // The row and column numbers drawn for an update rectangle (at most 50 each way).
    void drawCoordinates(Graphics& g, const Rect& update);

private:
    MyrMap floor;
    Sprite marker;
    bool markerVisible = true;
    bool loaded = false;
    std::string loadError;
    int fontHeight = 16;
    int startColumn = 0;
    int startRow = 0;
    bool startApplied = false;
    COLORREF textColor = 0xFFFFFF;
    COLORREF backgroundColor = 0x0F0F0F;
};

}  // namespace editor
