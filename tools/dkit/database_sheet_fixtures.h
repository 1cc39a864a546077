#pragma once
// The "Database" sheet's fixture project (dkit editor fixtures --kind sheet DIR): hand-written
// UTF-8 lists of attributes, skills, actions, enemies, encounter tables and classes, a Save.xml
// with two characters and no CharacterList.xml, and a 384 x 96 icon sheet drawn here.
#include <filesystem>

namespace dkit {

bool writeSheetProject(const std::filesystem::path& folder);

}  // namespace dkit
