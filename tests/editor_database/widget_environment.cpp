// One QApplication for the whole test program (offscreen, the toolkit started).
#include "support/widget_environment.h"

namespace {

[[maybe_unused]] auto* const environment = test_support::addWidgetEnvironment("test_editor_database");

}  // namespace
