#pragma once
// Registers the town's facility windows in the facility registry ("Shop", "Inn", "Temple",
// "TrainingGrounds"), for the town's openers. Calling it again changes nothing.
namespace game {

void registerFacilityWindows();

}  // namespace game
