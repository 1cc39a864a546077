/*
 * Shows one loaded map as an overhead picture below a caption line, together with its zoom,
 * colours and status text. openMap replaces the map, its name and its colours together and then
 * asks for a repaint. paint and onMouseMove read that state and must agree on the geometry: cell
 * row 0 starts kCaptionHeight pixels down. The map folder should be set first, since opening and
 * saving build their paths from it.
 */
#include "editor/frame/map_preview_pane.h"

#include <cstdio>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "map/map_colours.h"
#include "map/myr_map.h"
#include "media/graphics.h"
#include "platform/temp_folder.h"

namespace editor {

// Constructor and destructor are defined here because the header only forward-declares MyrMap, and
// unique_ptr needs the complete type to delete it.
MapPreviewPane::MapPreviewPane() = default;
MapPreviewPane::~MapPreviewPane() = default;

bool MapPreviewPane::create(toolkit::HWND parent) { return toolkit::Component::create(parent); }

std::filesystem::path MapPreviewPane::resolveMapFilePath(const std::string& name) const {
    std::error_code error;
    const std::string temp = platform::hasTempFolder() ? platform::getTempFolder() : std::string();
    if (!temp.empty()) {
        const std::filesystem::path copy = std::filesystem::path(temp) / (name + ".map");
        if (std::filesystem::is_regular_file(copy, error)) return copy;
    }
    return mapFolder / (name + ".map");
}

bool MapPreviewPane::openMap(const std::string& name) {
    // Loading goes into a separate object, so a failed load leaves the open map, its name and its
    // colours as they were.
    auto next = std::make_unique<MyrMap>();
    try {
        next->load(resolveMapFilePath(name).string());
    } catch (const std::exception&) {
        return false;
    }
    map = std::move(next);
    mapName = name;
    backgroundColour = kDefaultBackground;
    textColour = kDefaultText;
    floorPictureColours(*map, backgroundColour, textColour);
    refresh();
    return true;
}

bool MapPreviewPane::zoomIn() {
    // The limits are whole steps apart, so the check cannot overshoot: 56 grows to 64, and the
    // next call returns false.
    if (cellSize >= kMaxCell) return false;
    cellSize += kCellStep;
    refresh();
    return true;
}

bool MapPreviewPane::zoomOut() {
    if (cellSize <= kMinCell) return false;
    cellSize -= kCellStep;
    refresh();
    return true;
}

bool MapPreviewPane::saveMapImage(const std::string& path) {
    return map && map->saveAsImage(path, backgroundColour, textColour);
}

bool MapPreviewPane::saveMapToTemp(std::string* error) {
    if (!map) return true;
    const std::string temp = platform::getTempFolder();
    if (temp.empty()) {
        if (error) *error = "no temporary folder";
        return false;
    }
    std::error_code failure;
    for (const char* extension : {".map", ".xml"}) {
        const std::filesystem::path source = mapFolder / (mapName + extension);
        const std::filesystem::path copy = std::filesystem::path(temp) / (mapName + extension);
        // A copy already in the temporary folder is kept, because resolveMapFilePath prefers it to
        // the original; a missing source file is skipped without an error.
        if (std::filesystem::exists(copy, failure) || !std::filesystem::exists(source, failure)) continue;
        if (!std::filesystem::copy_file(source, copy, failure)) {
            if (error) *error = copy.string() + ": " + failure.message();
            return false;
        }
    }
    return true;
}

void MapPreviewPane::paint(Graphics& g) {
    g.setFillColor(backgroundColour);
    g.fillRect(0, 0, g.getWidth(), g.getHeight());
    g.setTextColor(textColour);
    g.setBackgroundMode(Transparent);
    g.drawString(u"Map editor: not available yet (preview)", 4, 3);
    if (!map) return;
    // Rounds up so that a partly visible cell is drawn too: width 100 at cell size 16 gives 115 /
    // 16 = 7 columns.
    const int columns = std::min(map->getWidth(), (g.getWidth() + cellSize - 1) / cellSize);
    const int rows = std::min(map->getHeight(), (g.getHeight() - kCaptionHeight + cellSize - 1) / cellSize);
    map->drawOverhead(g, 0, 0, columns, rows, 0, kCaptionHeight, cellSize, true);
}

bool MapPreviewPane::onMouseMove(int x, int y) {
    if (map && y >= kCaptionHeight) {
        char text[64];
        // At cell size 16, y = 52 is row (52 - 20) / 16 = 2, printed as 002.
        std::snprintf(text, sizeof text, "[x:%.3d y:%.3d size(%d, %d)]", x / cellSize, (y - kCaptionHeight) / cellSize,
                      map->getWidth(), map->getHeight());
        // Moving within one cell gives the same text, so the listener is not called again.
        if (statusText != text) {
            statusText = text;
            if (listener) listener->statusChanged();
        }
    }
    return toolkit::Component::onMouseMove(x, y);
}

}  // namespace editor
