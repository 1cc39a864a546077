// One QApplication for the whole test program (offscreen, the toolkit started): the record
// dialogs are real toolkit windows.
#include "support/widget_environment.h"

namespace {

[[maybe_unused]] auto* const environment = test_support::addWidgetEnvironment("test_record_dialogs");

}  // namespace
