#pragma once
// The fixture project of the floor editor (`dkit editor floor-fixtures`, tests/editor_map): what
// `dkit floor fixtures` writes, and under Project/ (the default map folder) E1 (8 x 6, empty,
// default settings), E2 (6 x 4: a few walls and floor kinds, the event "Sign" at (1, 1) facing
// east, the treasure box "Chest" at (4, 2) with box record 3, area 2 "Room" on (0, 0) and
// (1, 0)), byte copies of Dungeon/B1 and MapHierarchy.ini listing E1, E2, B1 and Gone.
#include <filesystem>

namespace dkit {

// False when a file could not be written. Needs a QGuiApplication (the floors' pictures);
// leaves the picture reader's project folder on the fixture project.
bool writeFloorEditorFixtures(const std::filesystem::path& folder);

}  // namespace dkit
