#pragma once
// The town's facility windows by name ("Tavern", "Inn", "Temple", "Shop", "TrainingGrounds"):
// the library that builds a facility registers its factory; the town's openers ask for it.
#include <functional>
#include <string>
#include <string_view>

namespace game {

class GameWindow;

using FacilityFactory = std::function<GameWindow*()>;

// Registers (or replaces; an empty factory removes) the facility of that name.
void registerFacility(std::u16string_view name, FacilityFactory factory);
// A new window of the facility, owned by the caller; null when none is registered.
GameWindow* createFacility(std::u16string_view name);

}  // namespace game
