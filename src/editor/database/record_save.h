#pragma once
// The save of a record dialog: the list's writer runs with its own messages held back, and a
// failure shows one message, "Couldn't save " + the project-relative path, then a line with
// the reason (the writer's held-back texts).
#include <functional>
#include <string>

namespace editor {

// True when save answered true; otherwise the one message has been shown (unless
// showFailure is false: a failure already shown for the same save).
bool saveRecordFile(const std::string& relativePath, const std::function<bool()>& save, bool showFailure = true);

}  // namespace editor
