// One QApplication for the whole test program (offscreen, the toolkit started): the grid panes
// are real toolkit windows; the floor editor's tests share it.
#include "support/widget_environment.h"

namespace {

[[maybe_unused]] auto* const environment = test_support::addWidgetEnvironment("test_grid_panes");

}  // namespace
