#pragma once
// The picture-to-floor settings the editor keeps in [PhotoTo3DMap]: tile size (8 to 32),
// offsets (0 to 256) and wall thickness (0 to 8), clamped into those ranges when read.
namespace editor {

struct PhotoSettings {
    static constexpr int kMinTile = 8, kMaxTile = 32;
    static constexpr int kMaxOffset = 256;
    static constexpr int kMaxThickness = 8;

    int tileSize = 16;
    int offsetX = 0;
    int offsetY = 0;
    int thickness = 2;

    // Every value inside its field's range.
    PhotoSettings clamped() const;
    bool isInRange() const;
    // The stored values (defaults for missing keys), clamped.
    static PhotoSettings read();
    // False when a write failed.
    bool write() const;
};

}  // namespace editor
