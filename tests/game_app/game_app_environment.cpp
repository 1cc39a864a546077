// One offscreen QApplication for the game program's tests.
#include "support/widget_environment.h"

namespace {
[[maybe_unused]] auto* const environment = test_support::addWidgetEnvironment("test_game_app");
}  // namespace
