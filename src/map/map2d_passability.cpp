// Map2D: tile settings of the layers, passability, collision and the covered state.
#include "database/tile_setting_list.h"
#include "map/cell_wrap.h"
#include "map/map2d.h"
#include "map/tile_rules.h"

// Null when the layer has no loaded image, so callers test the result. The setting is looked up by
// the image's file name on each call; nothing is cached here.
TileSettingData* Map2D::getTileSettingOfLayer(int layer) const {
    const Image* image = getLayerImage(layer);
    if (!image || !image->isLoaded()) return nullptr;
    return TileSettingList::getInstance().get(findTileSettingIndex(image->getFileName()));
}

void Map2D::applyTileSettings() {
    for (int layer = 0; layer < layers; ++layer) {
        const TileSettingData* setting = getTileSettingOfLayer(layer);
        if (!setting) continue;
        Image& image = layerImages[static_cast<size_t>(layer)];
        image.getBitmap().setColorKey(setting->getColorKey());
        image.setCellSize(setting->getTileWidth(), setting->getTileHeight());
    }
    eventFloorImage.setCellSize(16, 16);
}

// Only looping axes are wrapped; on the others an outside coordinate stays and gives false. The
// arguments are changed in place, so callers go on with the wrapped cell.
bool Map2D::wrapCellPosition(int& x, int& y) const {
    if (wrapsColumns()) x = wrapCell(x, columns);
    if (wrapsRows()) y = wrapCell(y, rows);
    return x >= 0 && y >= 0 && x < columns && y < rows;
}

// Searches from the top layer down, and the first layer with a setting and a tile that is neither
// empty nor covering decides alone. A passable bridge on layer 1 therefore opens a blocking tile
// on layer 0. Tile 0 means empty on upper layers but is a real tile on layer 0.
bool Map2D::isBlocked(int x, int y, int /*unused*/, bool pixel) const {
    if (pixel) {
        x /= 16;
        y /= 16;
    }
    // One wrap: a cell still outside the map is blocked.
    if (wrapsColumns()) x = (x + columns) % columns;
    if (wrapsRows()) y = (y + rows) % rows;
    // On a looping map of 15 rows, y = -1 has become 14 and 15 has become 0, while -16 has become
    // -1 and is refused here.
    if (x < 0 || y < 0 || x >= columns || y >= rows || cells.empty()) return true;
    for (int layer = layers - 1; layer >= 0; --layer) {
        const TileSettingData* setting = getTileSettingOfLayer(layer);
        if (!setting) continue;
        const int tile = getTile(x, y, layer);
        if (tile == 0 && layer != 0) continue;
        if (setting->isCovering(tile)) continue;
        return setting->isBlocking(tile);
    }
    return false;
}

// One covering tile on any layer is enough. Tile 0 of an upper layer is asked too, unlike in
// isCounterCell.
bool Map2D::isCoveredCell(int x, int y) const {
    if (cells.empty() || !wrapCellPosition(x, y)) return false;
    for (int layer = 0; layer < layers; ++layer) {
        const TileSettingData* setting = getTileSettingOfLayer(layer);
        if (setting && setting->isCovering(getTile(x, y, layer))) return true;
    }
    return false;
}

bool Map2D::isCounterCell(int x, int y) const {
    if (cells.empty() || !wrapCellPosition(x, y)) return false;
    for (int layer = 0; layer < layers; ++layer) {
        const int tile = getTile(x, y, layer);
        if (layer != 0 && tile == 0) continue;
        const TileSettingData* setting = getTileSettingOfLayer(layer);
        if (setting && setting->isCounter(tile)) return true;
    }
    return false;
}

// Only a change starts the transition; restarting it for an equal value would put the counter that
// update() runs down back to its start.
void Map2D::setPlayerCovered(bool value) {
    if (value == covered) return;
    covered = value;
    transitionCounter = kTransitionStart;
}

// Tests the neighbouring cell given by the signs of the velocity, so its size does not matter: dx
// = 1 and dx = 4 look at the same column. With both parts set, only the diagonal cell is tested. A
// hit also stops the object.
bool Map2D::checkCollision(GameObject& object) {
    int x = object.getColumn() + (object.getDx() < 0 ? -1 : object.getDx() > 0 ? 1 : 0);
    int y = object.getRow() + (object.getDy() < 0 ? -1 : object.getDy() > 0 ? 1 : 0);
    if (wrapsColumns() && columns > 0) x = (x + columns) % columns;
    if (wrapsRows() && rows > 0) y = (y + rows) % rows;
    if (isBlocked(x, y, 0, false)) {
        object.setVelocity(0, 0);
        return true;
    }
    const auto solid = [](const GameObject& other) { return other.getHitbox() == 1 || other.getHitbox() == 3; };
    // The terrain check above applies to every object, but only hitboxes 1 and 3 collide with each
    // other.
    if (!solid(object)) return false;
    auto standsThere = [&](const GameObject& other) {
        return &other != &object && solid(other) && other.getColumn() == x && other.getRow() == y;
    };
    for (const auto& event : events.getEvents())
        if (standsThere(*event)) {
            object.setVelocity(0, 0);
            return true;
        }
    if (player && standsThere(*player)) {
        object.setVelocity(0, 0);
        return true;
    }
    return false;
}
