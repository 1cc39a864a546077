#pragma once
// The skills, items and classes fixture project (dkit editor fixtures --kind skills-items DIR):
// the lists the "Database" sheet loads, read and written once by the landed lists, so that
// opening the sheet and pressing OK without edits gives the same bytes.
#include <filesystem>

namespace dkit {

bool writeSkillsItemsProject(const std::filesystem::path& folder);

}  // namespace dkit
