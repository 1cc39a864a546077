#pragma once
// The tile palettes: small grid panes showing tiles of a sheet (or, for the area layer, the
// numbers 0 to 160) on a checkerboard, with a cursor on the chosen tile. A press chooses the
// tile under it (the listener hears it on the press and again on the release); one wheel notch
// scrolls one row; scrolling keeps the choice and reports nothing.
#include "editor/frame/editor_extensions.h"
#include "editor/grid/tile_palette_layout.h"
#include "toolkit/component.h"

class Image;

namespace editor {

class AbstractTilePane : public toolkit::Component, public PanePort {
public:
    AbstractTilePane();
    ~AbstractTilePane() override;

    // PanePort
    bool create(toolkit::HWND parent) override { return toolkit::Component::create(parent); }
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
    TilePaletteLayout& getLayout() { return layout; }

    // Component
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;

protected:
    // Draws the visible tiles (from the first visible one, stopping below the pane).
    virtual void drawTiles(Graphics& g) = 0;
    void commitCursor();
    int pageColumns() const;
    int pageRows() const;

    TilePaletteLayout layout;
    MapTilePaneListener* listener = nullptr;
    Image* image = nullptr;
};

// The palettes that show pictures cut from a sheet of square tiles.
class BaseMapTilePane : public AbstractTilePane {
public:
    int getPreferredWidth() const override;
    int getSourceTileSize() const { return sourceTileSize; }

protected:
    // Sheet tile i scaled into the cells, re-flowed into the palette's columns.
    void drawTiles(Graphics& g) override;
    int sourceTileSize = 16;
};

}  // namespace editor
