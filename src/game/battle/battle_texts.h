#pragma once
// The string-table lookups of the battle's texts: a text by its own key, a built-in default
// text by id, the expanded form, and the variables set just before a text is shown.
#include <string>
#include <string_view>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace game::battle_text {

inline std::u16string get(std::u16string_view key) { return StringTable::getInstance().get(key); }

// The table's text of the built-in default text of the id.
inline std::u16string byId(unsigned id) { return get(toWide(StringTable::getDefaultText(id))); }

inline std::u16string expand(std::u16string text) {
    StringTable::getInstance().expand(text);
    return text;
}

inline std::u16string expanded(std::u16string_view key) { return expand(get(key)); }

inline void setVariable(std::u16string_view key, std::u16string_view value) { StringTable::getInstance().set(key, value); }

inline void setNumber(std::u16string_view key, long long value) { StringTable::getInstance().setNumber(key, value); }

}  // namespace game::battle_text
