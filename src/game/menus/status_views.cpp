#include "game/menus/status_views.h"

#include "game/menus/menu_texts.h"

namespace game {

std::u16string getItemTypeName(int32_t type) {
    // Built-in text numbers of the types 0..8 (the number 100 is unused).
    static constexpr unsigned kTextIds[] = {95, 96, 97, 98, 99, 101, 102, 103, 104};
    if (type < 0 || type >= static_cast<int32_t>(std::size(kTextIds))) return u"??";
    return builtInText(kTextIds[type]);
}

}  // namespace game
