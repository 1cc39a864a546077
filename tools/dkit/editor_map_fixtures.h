#pragma once
// Two fixture projects of `dkit editor fixtures DIR`, beside the frame's own:
// - DIR/maps: a map folder "Project" whose MapHierarchy.ini (CP932, CR LF) holds Town, Map05,
//   the folder Cave with B1 and B2 (no file), and the folder Attic with 地下室; Map06 has files
//   but no item. B1 (20 x 20) carries display names, level, distance, enemy table 7 (no such
//   table), steps, fog, flags, sounds with a folder part and one picture per slot, one of them
//   outside its kind's folder; the catalogue and two enemy tables go with it.
// - DIR/record-dialog/Data: markers, a message table, scripts and enemy tables for the record
//   dialog template.
#include <filesystem>

namespace dkit {

bool writeMapsProject(const std::filesystem::path& folder);
bool writeRecordDialogProject(const std::filesystem::path& folder);

}  // namespace dkit
