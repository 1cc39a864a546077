#pragma once
// Where the game finds a map named by a party's location ("B1F.map"): a 2D map as the name or
// under "Project2D/", else a floor as the name, under "Project/", or the archive's
// "Dungeon/<title>.map".
#include <string>

// Whether either loader would find a file for the name; reads nothing.
bool findMapFile(const std::u16string& name);

// The names of a map from "<mapName>.xml" (found as the loaders find maps): the first line
// holding `<Map name="`, its "name" and "name2" attributes. A missing file or attribute leaves
// name as mapName and name2 as name.
void readMapDisplayNames(const std::u16string& mapName, std::u16string& name, std::u16string& name2);
