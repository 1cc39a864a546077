/*
 * Keeps the picture-to-floor numbers inside their ranges and moves them to and from the editor's
 * settings store.
 */
#include "editor/map/photo_settings.h"

#include <algorithm>

#include "editor/frame/editor_settings.h"

namespace editor {

namespace {

constexpr const char* kSection = "PhotoTo3DMap";

}  // namespace

PhotoSettings PhotoSettings::clamped() const {
    return {std::clamp(tileSize, kMinTile, kMaxTile), std::clamp(offsetX, 0, kMaxOffset),
            std::clamp(offsetY, 0, kMaxOffset), std::clamp(thickness, 0, kMaxThickness)};
}

// Compares with the clamped copy, so the limits are applied in one place: a tile size of 40 clamps
// to 32 and gives false.
bool PhotoSettings::isInRange() const {
    const PhotoSettings inside = clamped();
    return inside.tileSize == tileSize && inside.offsetX == offsetX && inside.offsetY == offsetY &&
           inside.thickness == thickness;
}

PhotoSettings PhotoSettings::read() {
    return PhotoSettings{getSettingInt(kSection, "TileSize", 16), getSettingInt(kSection, "OffsetX", 0),
                         getSettingInt(kSection, "OffsetY", 0), getSettingInt(kSection, "WallThickness", 2)}
        .clamped();
}

bool PhotoSettings::write() const {
    bool ok = setSettingInt(kSection, "TileSize", tileSize);
    // The &= does not short-circuit, so the remaining keys are still written after one has failed.
    ok &= setSettingInt(kSection, "OffsetX", offsetX);
    ok &= setSettingInt(kSection, "OffsetY", offsetY);
    ok &= setSettingInt(kSection, "WallThickness", thickness);
    return ok;
}

}  // namespace editor
