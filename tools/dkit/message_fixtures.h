#pragma once
// The message editors' fixture project (tests/fixtures/editor/messages): a message table with
// quotes, backslashes and a record without texts, two novel scripts, scripts whose ids differ
// from their positions, formulas, string tables and sound folders.
#include <filesystem>

namespace dkit {

bool writeMessagesProject(const std::filesystem::path& folder);

}  // namespace dkit
