#pragma once
// The fixture project of `dkit editor fixtures` and the editor frame's tests: the floor
// fixtures' project with a map folder "Project" (MapHierarchy.ini with a root, Town, the folder
// Cave holding B1 and B2, and "My Map"; B2.map missing), two language files with menus, a menu
// file for `url=""`, and two more language files in Extra/ (one without Menu, one with url);
// beside them the map management and record dialog projects in maps/ and record-dialog/
// (editor_map_fixtures.h).
#include <filesystem>

namespace editor_fixtures {

bool writeProject(const std::filesystem::path& folder);

}  // namespace editor_fixtures
