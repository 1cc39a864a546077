#pragma once
// The tile palettes: small grid panes showing tiles of a sheet (or, for the area layer, the
// numbers 0 to 160) on a checkerboard, with a cursor on the chosen tile. They are grid panes:
// their scroll bars move by whole cells over the palette's columns and rows. A left or right
// press chooses the tile under it (the listener hears it on the press and again on the
// release); one wheel notch scrolls one row; scrolling keeps the choice and reports nothing.
#include "editor/frame/editor_extensions.h"
#include "editor/grid/base_ded_ozozor.h"
#include "editor/grid/tile_palette_layout.h"

class Image;

namespace editor {

class AbstractTilePane : public BaseDedOzozor, public PanePort {
public:
    AbstractTilePane();
    ~AbstractTilePane() override;

    // PanePort and the grid pane
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    int getPreferredWidth() const override;

    virtual int getPanelWidth() const;
    virtual int getSelectedIndex() const { return layout.getSelectedIndex(); }
    virtual void setImage(Image* value) { image = value; }
    Image* getImage() const { return image; }
    void setListener(MapTilePaneListener* value) { listener = value; }
    // Moves the cursor onto the tile; with `commit` the listener hears it.
    void selectTile(int index, bool commit);
    // The eyedropper's pick: the tile becomes the chosen one.
    void showTile(int index);
    // The cell the cursor's selection starts on: its top-left corner in whole cells (truncating
    // toward zero) plus the scroll position. Changes nothing.
    int getSelectedColumn() const;
    int getSelectedRow() const;
    TilePaletteLayout& getLayout() { return layout; }

    // The grid pane: scroll ranges are the palette's columns and rows, one line one cell.
    int getScrollColumns() override { return layout.getColumns(); }
    int getScrollRows() override { return layout.getRows(); }
    int getScrollUnitX() override { return layout.getCellSize(); }
    int getScrollUnitY() override { return layout.getCellSize(); }
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT onScroll(toolkit::UINT message, toolkit::WPARAM wParam) override;
    void onLeftButtonDown(int x, int y) override { choose(x, y); }
    void onRightButtonDown(int x, int y) override { choose(x, y); }
    void onLeftButtonUp(int, int) override { release(); }
    void onRightButtonUp(int, int) override { release(); }
    // A middle press shows the hand cursor until the button is let go.
    void onMiddleButtonDown(int x, int y) override;
    void onMiddleButtonUp(int x, int y) override;
    void onMiddleButtonCancel() override;

    // Component
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;

protected:
    // After a new grid or cell size: the bars take the new ranges, the view keeps its first
    // cell where it still can, and the pane repaints.
    void gridChanged();
    // From now on the vertical bar is hidden while every row fits (the picture palettes once
    // they have a sheet), instead of being shown disabled.
    void hideIdleVerticalBar();
    // The horizontal bar is hidden while it cannot scroll (the number palette, which has a
    // vertical bar only); the picture palettes show it disabled.
    void hideIdleHorizontalBar();
    // Draws the visible tiles (from the first visible one, stopping below the pane).
    virtual void drawTiles(Graphics& g) = 0;
    void commitCursor();
    int pageColumns() const;
    int pageRows() const;

    TilePaletteLayout layout;
    MapTilePaneListener* listener = nullptr;
    Image* image = nullptr;

private:
    void choose(int x, int y);
    void release();
    // The layout follows the bars' positions and the cursor its tile.
    void followScrollBars();
    void applyBarStyle();

    bool hideIdleVertical = false;
    bool hideIdleHorizontal = false;
};

// The palettes that show pictures cut from a sheet of square tiles.
class BaseMapTilePane : public AbstractTilePane {
public:
    // As wide as the widest of the columns shown and the columns asked for (at least two).
    int getPreferredWidth() const override;
    int getSourceTileSize() const { return sourceTileSize; }
    // The columns the pane keeps room for whatever picture it shows (the widest of the floor's
    // layers), so that the pane beside it does not move when the layer changes.
    void setWidthColumns(int columns) { widthColumns = columns; }

protected:
    int widthColumns = 0;
    // Sheet tile i scaled into the cells, re-flowed into the palette's columns.
    void drawTiles(Graphics& g) override;
    int sourceTileSize = 16;
};

}  // namespace editor
