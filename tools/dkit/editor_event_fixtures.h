#pragma once
// The fixture project of the event checks (`dkit editor fixtures --kind events`): the editor
// fixture project with six event-floor kinds (Plain, Warp, Talk, an unnamed one, Chest, Ghost),
// three flags (0 Start, 2 Door open, 5 Boss) and Project/B1 holding four events (Gate, Sign,
// Old, Box) and three areas (3 Hall, 5 Entrance, 7 Pit) on enemy table 12.
#include <filesystem>

namespace dkit {

bool writeEventsProject(const std::filesystem::path& folder);

}  // namespace dkit
