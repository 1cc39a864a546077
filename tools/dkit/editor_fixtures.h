#pragma once
// The fixture project of `dkit editor fixtures` and the editor frame's tests: the floor
// fixtures' project with a map folder "Project" (MapHierarchy.ini with a root, Town, the folder
// Cave holding B1 and B2, and "My Map"; B2.map missing), two language files with menus, a menu
// file for `url=""`, and two more language files in Extra/ (one without Menu, one with url);
// beside them the map management and record dialog projects in maps/ and record-dialog/
// (editor_map_fixtures.h) and the small record dialogs' project in records/.
#include <filesystem>

namespace editor_fixtures {

bool writeProject(const std::filesystem::path& folder);

// The project of the type sheet, the treasure-box, marker and flag managers and the NPC
// database: four classes, three items, two enemies, two novel scripts, a battle tune, and the
// files those dialogs write, each in the form its writer gives it (so OK without edits leaves
// them byte for byte). Stored values the controls cannot show are among them: classes from
// position 32 on, gold above the field's range, ids of items, enemies and flags that do not
// exist, a tune that is not in the music folder.
bool writeRecordsProject(const std::filesystem::path& folder);

}  // namespace editor_fixtures
