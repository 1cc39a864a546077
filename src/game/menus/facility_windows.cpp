/*
 * Gives the registry one factory for each town facility under the name openers ask for; a window
 * is built only when its factory is called, not on registration.
 */
#include "game/menus/facility_windows.h"

#include "game/menus/inn_window.h"
#include "game/menus/shop_window.h"
#include "game/menus/temple_window.h"
#include "game/menus/training_grounds_window.h"
#include "game/windows/facility_registry.h"

namespace game {

void registerFacilityWindows() {
    registerFacility(u"Shop", [] { return new ShopWindow(); });
    registerFacility(u"Inn", [] { return new InnWindow(); });
    registerFacility(u"Temple", [] { return new TempleWindow(); });
    registerFacility(u"TrainingGrounds", [] { return new TrainingGroundsWindow(); });
}

}  // namespace game
