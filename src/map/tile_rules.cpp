/*
 * Finds tile pictures and their settings, and fills the shared settings list once for the maps.
 */
#include "map/tile_rules.h"

#include "database/tile_setting_list.h"
#include "map/game_resource_manager.h"
#include "media/bitmap.h"

std::u16string getTileImagePath(const std::u16string& name) { return getResourceFolder(ResourceTile) + u"/" + name; }

int findTileSettingIndex(const std::u16string& fileName) {
    const TileSettingList& list = TileSettingList::getInstance();
    for (int i = 0; i < list.size(); ++i)
        if (list.get(i)->getName() == fileName) return i;
    return -1;
}

void loadMapTileSettings() {
    TileSettingList& list = TileSettingList::getInstance();
    if (list.size() != 0) return;
    list.load("TileSetting.xml", 16);
    // Removing records can shift the ones behind them, so indexes from findTileSettingIndex should
    // be taken only after this.
    list.removeMissing([](const std::u16string& name) { return imageFileExists(getTileImagePath(name)); });
}
