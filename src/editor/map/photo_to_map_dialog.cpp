/*
 * Turns a picture into a dungeon floor: the left pane shows the picture under a tile grid, where
 * clicks remove or restore colours, and the right pane shows the converted floor. The fields feed
 * the picture pane's grid and background, and Execute converts the pixels with that grid into the
 * preview's own copy of the floor. The editor's floor changes only after OK, when runPhotoToMap
 * copies the preview's cells into it as one whole-floor edit.
 */
#include "editor/map/photo_to_map_dialog.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdio>

#include "editor/frame/app_frame.h"
#include "editor/map/myr_ded_ozozor.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "toolkit/file_chooser.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr COLORREF kGridColor = 0x4040FF;  // RGB(255, 64, 64)
constexpr int kDialogWidth = 760;
constexpr int kDialogHeight = 540;
// The strip of settings above the two panes.
constexpr int kSettingsHeight = 70 + 20 + 2;

// The width that shows a caption whole in the stock font.
int captionWidth(const std::string& caption) { return measureStringWidth(toWide(caption), LogFont{}) + 4; }

// Swaps red and blue, since picture colours are 0xRRGGBB and a COLORREF is 0xBBGGRR: 0xFF8000
// becomes 0x0080FF.
COLORREF toColorRef(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

}  // namespace

// ---- the picture pane ----

PhotoImageWindow::PhotoImageWindow() { registerWindowClass("PhotoImageWindow", "", 0, IDC_CROSS); }
PhotoImageWindow::~PhotoImageWindow() = default;

bool PhotoImageWindow::onCreate() {
    Component::onCreate();
    // The cross marks the pixel whose colour a click removes or restores.
    setCursor(getHWND(), IDC_CROSS);
    return true;
}

// On failure the previous picture, its grid counts and its removed colours stay as they were, and
// loadError holds the reason. On success the removed colours are cleared, because they were picked
// from the earlier picture.
bool PhotoImageWindow::loadPicture(const std::u16string& path) {
    std::optional<PhotoPixels> picture = PhotoPixels::load(path, loadError);
    if (!picture) return false;
    pixels = std::move(*picture);
    loaded = true;
    loadError.clear();
    updateGrid();
    removed.clear();
    return true;
}

void PhotoImageWindow::setTileSize(int size) {
    // At least 1, because paint divides by the tile size.
    grid.tileSize = std::max(size, 1);
    if (loaded) updateGrid();
}

void PhotoImageWindow::setOffsets(int x, int y) {
    // Negative offsets are cut to 0, since paint adds them to the row and column it reads and
    // would otherwise start before the first pixel.
    grid.offsetX = std::max(x, 0);
    grid.offsetY = std::max(y, 0);
    updateGrid();
}

void PhotoImageWindow::setPhotoBackground(int red, int green, int blue) {
    // Packed as 0xRRGGBB like the picture's pixels, so 255, 128, 0 gives 0xFF8000; paint converts
    // it to a COLORREF.
    removed.setBackground(static_cast<uint32_t>(red & 0xFF) << 16 | static_cast<uint32_t>(green & 0xFF) << 8 |
                          static_cast<uint32_t>(blue & 0xFF));
    if (getHWND()) repaint(nullptr, false);
}

void PhotoImageWindow::updateGrid() {
    columnCount = grid.columnCount(pixels);
    rowCount = grid.rowCount(pixels);
}

std::string PhotoImageWindow::getStatusText() const {
    char text[96];
    std::snprintf(text, sizeof text, "Col:%d, Row:%d   RGB(%u, %u, %u)", columnCount, rowCount, (pickedColor >> 16) & 0xFF,
                  (pickedColor >> 8) & 0xFF, pickedColor & 0xFF);
    return text;
}

// The order matters: background first, then the grid, then the pixels that are not removed, and
// the status strip last, where it covers grid lines that ran below the picture area.
void PhotoImageWindow::paint(Graphics& g) {
    const int width = g.getWidth();
    const int height = g.getHeight();
    const int pictureHeight = std::max(height - kStatusHeight, 0);
    g.setFillColor(toColorRef(removed.getBackground()));
    g.fillRect(0, 0, width, pictureHeight);
    if (loaded) {
        // Negative when the offset lies beyond the picture: 100 pixels wide with offset 120 gives
        // -20, and the pixel loop below then draws nothing.
        const int visibleWidth = std::min(width, pixels.width - grid.offsetX);
        const int visibleHeight = std::min(pictureHeight, pixels.height - grid.offsetY);
        for (int i = 0, p = 0; i < width / grid.tileSize; ++i, p += grid.tileSize) {
            g.drawLine(0, p, width, p, kGridColor);
            if (visibleHeight > 0) g.drawLine(p, 0, p, visibleHeight, kGridColor);
        }
        // The picture's pixels straight into the surface, row by row; removed colours leave
        // the background and the grid showing.
        QImage& surface = g.getImage().getBitmap().getImage();
        for (int sy = 0; sy < visibleHeight && sy < surface.height(); ++sy) {
            auto* line = reinterpret_cast<uint32_t*>(surface.scanLine(sy));
            // The first visible pixel of this row: in a picture 100 wide with offsets 5 and 3, row
            // 2 starts at index (2 + 3) * 100 + 5 = 505.
            const uint32_t* source = pixels.data() + static_cast<size_t>(sy + grid.offsetY) * static_cast<size_t>(pixels.width) +
                                     static_cast<size_t>(grid.offsetX);
            for (int sx = 0; sx < visibleWidth && sx < surface.width(); ++sx) {
                // The top byte is set so that the pixel is opaque in the surface.
                if (!removed.isRemoved(source[sx])) line[sx] = 0xFF000000u | source[sx];
            }
        }
    }
    g.setFillColor(0);
    g.fillRect(0, pictureHeight, width, height - pictureHeight);
    LogFont font;
    font.height = 12;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(0xFFFFFF);
    g.drawString(toWide(getStatusText()), 8, height - 15);
}

// Takes the colour under the pointer for the status line; a left press then restores that colour
// and a right press removes it. A plain move passes WM_MOUSEMOVE and so only picks.
void PhotoImageWindow::pick(UINT message, int x, int y) {
    if (!loaded) return;
    // The cast to 16 bits turns a negative position into a large one: -1 becomes 65535 instead of
    // landing on a pixel through the offset. Where contains fails, pickedColor keeps its last
    // value.
    const int px = static_cast<uint16_t>(x) + grid.offsetX;
    const int py = static_cast<uint16_t>(y) + grid.offsetY;
    if (pixels.contains(px, py)) pickedColor = pixels.at(px, py);
    if (message == WM_LBUTTONDOWN) restoreColor(pickedColor);
    if (message == WM_RBUTTONDOWN) removeColor(pickedColor);
    if (getHWND()) repaint(nullptr, false);
}

bool PhotoImageWindow::onMouseButton(UINT message, int x, int y, WPARAM wParam) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) pick(message, x, y);
    return Component::onMouseButton(message, x, y, wParam);
}

bool PhotoImageWindow::onMouseMove(int x, int y) {
    pick(WM_MOUSEMOVE, x, y);
    return Component::onMouseMove(x, y);
}

// ---- the dialog ----

PhotoToMapDialog::PhotoToMapDialog(AbstractDedOzozor& editor) : preview(editor, 0, 0) {
    // The preview's constructor has already tried to copy the editor's floor; onInitDialog checks
    // the outcome. No cell is chosen in this dialog, so the marker is hidden.
    preview.setMarkerVisible(false);
    preview.setFontHeight(12);
}

PhotoToMapDialog::~PhotoToMapDialog() = default;

bool PhotoToMapDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(StringTable::getNarrow("Generate a map from an image"));
    openButton.create(window, kOpenImageId, StringTable::getNarrow("Open Image"), 4, 4, 80, 20);
    executeButton.create(window, kExecuteId, StringTable::getNarrow("Execute"), 4, 26, 80, 20);
    // There is nothing to convert until openPicture has run.
    executeButton.setEnabled(false);
    const PhotoSettings stored = PhotoSettings::read();
    const struct {
        const char* label;
        UpDownTextField* field;
        int minimum, maximum, value;
    } fields[] = {
        {"Tile Size", &tileSizeField, PhotoSettings::kMinTile, PhotoSettings::kMaxTile, stored.tileSize},
        {"OffsetX", &offsetXField, 0, PhotoSettings::kMaxOffset, stored.offsetX},
        {"OffsetY", &offsetYField, 0, PhotoSettings::kMaxOffset, stored.offsetY},
        {"WallThickness", &thicknessField, 0, PhotoSettings::kMaxThickness, stored.thickness},
    };
    // The captions' column is as wide as its longest caption; the fields follow it.
    int captionsWidth = 80;
    for (const auto& f : fields) captionsWidth = std::max(captionsWidth, captionWidth(StringTable::getNarrow(f.label) + ":"));
    const int fieldX = 84 + captionsWidth;
    int y = 4;
    for (const auto& f : fields) {
        createStaticText(window, StringTable::getNarrow(f.label) + ":", 84, y, captionsWidth, 20);
        f.field->createPane(window, fieldX, y, 46, 20);
        f.field->setRange(f.minimum, f.maximum);
        f.field->setValue(f.value);
        // The rows start at 4, 26, 48 and 70, so the last one ends at 90, inside the settings
        // strip of 92.
        y += 22;
    }
    const int colorX = fieldX + 50;
    const std::string colorCaption = StringTable::getNarrow("BackgroundColor") + ":";
    createStaticText(window, colorCaption, colorX, 4, std::max(captionWidth(colorCaption), 90), 20);
    for (int i = 0; i < 3; ++i) {
        colorFields[i].createPane(window, colorX + 46 * i, 26, 40, 20);
        colorFields[i].setRange(0, 255);
        colorFields[i].setValue(0);
    }
    // The pane's grid is the only copy of the tile size and offsets: it starts from the fields.
    picturePane.setTileSize(tileSizeField.getIntValue());
    picturePane.setOffsets(offsetXField.getIntValue(), offsetYField.getIntValue());
    picturePane.create(window);
    // The instructions wrap in the rest of the settings strip.
    const int hintX = std::max(364, std::max(colorX + 46 * 3, colorX + captionWidth(colorCaption)) + 8);
    if (auto* hint = qobject_cast<QLabel*>(createStaticText(window, StringTable::getNarrow("Photo to map: instruction"),
                                                            hintX, 0, kDialogWidth - hintX - 8, kSettingsHeight - 2)))
        hint->setWordWrap(true);
    preview.create(window);
    // Hidden until execute has run, because until then it holds only the unconverted copy of the
    // floor.
    showWindow(preview.getHWND(), false);
    createButtons(OkId | CancelId);
    centerOn(kDialogWidth, kDialogHeight, nullptr);
    // Execute is already disabled, so without a floor copy only Cancel is left.
    if (!preview.isLoaded()) {
        openButton.setEnabled(false);
        getOkButton().setEnabled(false);
        platform::notifier().showMessage(AppFrame::kCaption, preview.getLoadError(), platform::NotifyIcon::Warning);
    }
    return false;
}

void PhotoToMapDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    const int top = kSettingsHeight;
    // The window tests allow for a size message that comes before the panes exist. A client area
    // of 760 by 540 gives the picture 364 by 400 and the preview 380 by 416, both starting at 92,
    // with the bottom 32 kept free.
    if (picturePane.getHWND())
        picturePane.setBounds(0, top, std::max(width / 2 - 16, 0), std::max(height - 32 - top - 16, 0));
    if (preview.getHWND()) preview.setBounds(width / 2, top, width / 2, std::max(height - 32 - top, 0));
}

PhotoSettings PhotoToMapDialog::getSettings() const {
    // The cast is only for reading the grid from a const method; nothing is changed through it.
    // The thickness is not part of the grid and comes straight from its field.
    const PhotoGrid& grid = const_cast<PhotoImageWindow&>(picturePane).getGrid();
    return {grid.tileSize, grid.offsetX, grid.offsetY, thicknessField.getIntValue()};
}

void PhotoToMapDialog::openPicture(const std::u16string& path) {
    if (!picturePane.loadPicture(path)) {
        platform::notifier().showMessage(AppFrame::kCaption, picturePane.getLoadError(), platform::NotifyIcon::Warning);
    }
    if (picturePane.getHWND()) picturePane.repaint(nullptr, false);
    if (preview.isLoaded()) executeButton.setEnabled(true);
}

void PhotoToMapDialog::execute() {
    // Checked here as well, so the conversion does not depend on the button's state.
    if (!picturePane.isLoaded() || !preview.isLoaded()) return;
    const PhotoSettings settings = getSettings();
    // Writes into the preview's own floor, so the editor's floor is untouched and Cancel drops the
    // result.
    convertPhoto(picturePane.getPixels(), picturePane.getRemovedColors(), picturePane.getGrid(), settings.thickness,
                 *preview.getMap());
    showWindow(preview.getHWND(), true);
    preview.refresh(nullptr);
    // Saved on Execute rather than on OK, so the values are kept even if the dialog is then
    // cancelled.
    settings.write();
}

// Each branch first tests control for null, so a command without a control cannot match a field
// whose window does not exist yet. The thickness field has no branch because getSettings reads it
// when Execute runs. The base class gets every command afterwards.
void PhotoToMapDialog::onCommand(HWND control, int id, int code) {
    if (control && control == openButton.getHWND()) {
        FileDialogData request;
        request.owner = getHWND();
        request.filters = {{StringTable::getNarrow("Image File"), "*.png;*.bmp;*.gif;*.jpg;*.jpeg"}};
        request.flags = OFN_FILEMUSTEXIST;
        if (getOpenFileName(request) && !request.results.empty()) openPicture(toWide(request.results.front()));
    } else if (control && control == executeButton.getHWND()) {
        execute();
    } else if (control && control == tileSizeField.getHWND()) {
        picturePane.setTileSize(tileSizeField.getIntValue());
        if (picturePane.getHWND()) picturePane.repaint(nullptr, false);
    } else if (control && (control == offsetXField.getHWND() || control == offsetYField.getHWND())) {
        picturePane.setOffsets(offsetXField.getIntValue(), offsetYField.getIntValue());
        if (picturePane.getHWND()) picturePane.repaint(nullptr, false);
    } else if (control && (control == colorFields[0].getHWND() || control == colorFields[1].getHWND() ||
                           control == colorFields[2].getHWND())) {
        // A change in one field sends all three values, since the background is set as a whole.
        picturePane.setPhotoBackground(colorFields[0].getIntValue(), colorFields[1].getIntValue(),
                                       colorFields[2].getIntValue());
    }
    Dialog::onCommand(control, id, code);
}

bool PhotoToMapDialog::onOk() { return preview.isLoaded(); }

// Returns true only when the dialog ended with OK and the editor accepted the edit. OK without
// Execute copies back the cells of the unconverted copy.
bool runPhotoToMap(MyrDedOzozor& editor, HWND owner) {
    PhotoToMapDialog dialog(editor);
    if (!Dialog::showModal(owner, dialog)) return false;
    const MyrMap& converted = *dialog.getPreview().getMap();
    // The lambda holds a reference into the dialog's preview, so the dialog has to stay alive
    // until the edit has returned.
    return editor.editWholeFloor([&converted](MyrMap& floor) { floor.copyCellsFrom(converted); });
}

}  // namespace editor
