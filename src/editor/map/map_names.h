#pragma once
// The names of maps: what the hierarchy file can hold, and the name proposed for a new map.
#include <functional>
#include <string>
#include <string_view>

namespace editor {

// The name's trailing number plus one, printed with at least two digits ("Map05" -> "Map06",
// "B9" -> "B10", "Map" and "123" -> "Map01", "12301"), raised while `exists` names a map file;
// from 1000 on the candidate is returned untested. Trailing numbers saturate at 10^9.
// A label the map hierarchy file can hold: CP932 without loss, at most 259 bytes.
bool fitsHierarchyFile(std::u16string_view name);

std::string makeUniqueMapName(const std::string& name, const std::function<bool(const std::string&)>& exists);

}  // namespace editor
