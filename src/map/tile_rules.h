#pragma once
// The tile settings as the 2D maps use them: where a sheet's picture lives and which setting
// describes it. The rules themselves (what blocks, what is drawn over the characters, what is
// a roof) are TileSettingData's and Map2D's passability.
#include <string>

// "Graphics/Tile" + "/" + name (the folder of the tile resource kind).
std::u16string getTileImagePath(const std::u16string& name);
// Index of the first tile setting whose name equals the file name; -1 when none.
int findTileSettingIndex(const std::u16string& fileName);
// The program's tile settings: "TileSetting.xml" with at least 16 records, without the records
// whose picture does not exist (loose or, in archive mode, as its ".dat" twin). Only when the
// list is empty.
void loadMapTileSettings();
