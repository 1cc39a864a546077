#pragma once
// The project of the race, state, character, item table and enemy pages (dkit editor fixtures
// --kind races-enemies DIR): every list built by the landed list classes from the records of the
// fixture, padded to the sheet's minimum counts, saved, then loaded and saved once more, so that
// opening the sheet and OK without edits gives the same bytes.
#include <filesystem>

namespace dkit {

bool writeRacesEnemiesProject(const std::filesystem::path& folder);

}  // namespace dkit
