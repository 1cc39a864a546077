#pragma once
// The item tables, traps, enemies, catalogue and pictures of the races-enemies fixture project:
// the lists built by the landed list classes, padded to the sheet's minimum counts, saved, read
// and saved again (the form a load keeps); the catalogue written by the catalogue writer; solid
// pictures written as PNG; the files the resource manager's checks import.
#include <filesystem>

namespace dkit {

// Writes them under folder (the data folder is folder/Data); false when a write failed. The
// command that writes the rest of the project calls this.
bool writeItemTableEnemyFixtures(const std::filesystem::path& folder);

}  // namespace dkit
