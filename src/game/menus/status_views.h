#pragma once
// Texts of the character and item views shared by the menus.
#include <cstdint>
#include <string>

namespace game {

// The string table's name of an item type (0 weapon .. 8 event); "??" for any other type.
std::u16string getItemTypeName(int32_t type);

}  // namespace game
