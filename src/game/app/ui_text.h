#pragma once

#include <string>

#include "foundation/string_table.h"

namespace game::app {

// The current language's text of a string-table key, as UTF-8 for the toolkit's captions.
inline std::string text(const char* key) { return StringTable::getNarrow(key); }

}  // namespace game::app
