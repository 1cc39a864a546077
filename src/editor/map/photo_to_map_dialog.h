#pragma once
// "Generate a map from an image": the author lays a red grid of square tiles over a drawn
// picture (tile size and offsets), removes by right-click every colour that is neither wall
// nor door (a left click brings one back), and Execute turns the tiles' edges into the walls
// and doors of a preview copy of the edited floor. OK hands the preview to the caller, which
// copies its cells into the edited floor as one undo step; Cancel leaves the floor alone.
#include <memory>
#include <string>

#include "editor/map/myr_map_2d_pane.h"
#include "editor/map/photo_settings.h"
#include "map/photo_conversion.h"
#include "media/bitmap.h"
#include "toolkit/button.h"
#include "toolkit/component.h"
#include "toolkit/dialog.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class AbstractDedOzozor;
class MyrDedOzozor;

// The picture under its grid, with the removed colours showing the background, and a status
// strip at the bottom: "Col:C, Row:R   RGB(r, g, b)" of the colour under the mouse.
class PhotoImageWindow : public toolkit::Component {
public:
    static constexpr int kStatusHeight = 16;

    PhotoImageWindow();
    ~PhotoImageWindow() override;

    // Loads the file (absolute paths too); on success the grid follows it and the removed
    // colours are emptied. On failure everything stays and the loader's message is kept.
    bool loadPicture(const std::u16string& path);
    const std::string& getLoadError() const { return loadError; }
    bool isLoaded() const { return loaded; }
    void setTileSize(int size);
    void setOffsets(int x, int y);
    void setPhotoBackground(int red, int green, int blue);
    void updateGrid();
    int getColumnCount() const { return columnCount; }
    int getRowCount() const { return rowCount; }
    const PhotoGrid& getGrid() const { return grid; }
    const PhotoPixels& getPixels() const { return pixels; }
    RemovedColors& getRemovedColors() { return removed; }
    bool isRemovedColor(uint32_t color) const { return removed.isRemoved(color); }
    void removeColor(uint32_t color) { removed.remove(color); }
    void restoreColor(uint32_t color) { removed.restore(color); }
    uint32_t getPickedColor() const { return pickedColor; }
    std::string getStatusText() const;

    // Component
    bool onCreate() override;
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;
    bool onMouseMove(int x, int y) override;

private:
    void pick(toolkit::UINT message, int x, int y);

    PhotoPixels pixels;
    RemovedColors removed;
    PhotoGrid grid;
    int columnCount = 0;
    int rowCount = 0;
    uint32_t pickedColor = 0;
    bool loaded = false;
    std::string loadError;
};

class PhotoToMapDialog : public toolkit::Dialog {
public:
    enum : int { kOpenImageId = 1001, kExecuteId = 1002 };

    explicit PhotoToMapDialog(AbstractDedOzozor& editor);
    ~PhotoToMapDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onCancel() override { return true; }
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    // "Open Image" without the file chooser: loads the path (a message box says why it failed).
    void openPicture(const std::u16string& path);
    // "Execute": converts the picture into the preview floor and stores the settings.
    void execute();
    // The fields' values (tile size, offsets, thickness).
    PhotoSettings getSettings() const;

    PhotoImageWindow& getPicturePane() { return picturePane; }
    MyrMap2DPane& getPreview() { return preview; }
    toolkit::Button& getOpenButton() { return openButton; }
    toolkit::Button& getExecuteButton() { return executeButton; }
    toolkit::UpDownTextField& getTileSizeField() { return tileSizeField; }
    toolkit::UpDownTextField& getOffsetXField() { return offsetXField; }
    toolkit::UpDownTextField& getOffsetYField() { return offsetYField; }
    toolkit::UpDownTextField& getThicknessField() { return thicknessField; }
    toolkit::UpDownTextField& getColorField(int i) { return colorFields[i]; }

private:
    PhotoImageWindow picturePane;
    toolkit::Button openButton;
    toolkit::Button executeButton;
    toolkit::UpDownTextField tileSizeField;
    toolkit::UpDownTextField offsetXField;
    toolkit::UpDownTextField offsetYField;
    toolkit::UpDownTextField thicknessField;
    toolkit::UpDownTextField colorFields[3];
    MyrMap2DPane preview;
};

// The frame's command 211: the dialog over the editor; on OK the edited floor takes the
// preview's cells as one undo step (none when they are equal). True when the floor changed.
bool runPhotoToMap(MyrDedOzozor& editor, toolkit::HWND owner);

}  // namespace editor
