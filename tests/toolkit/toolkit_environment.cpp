// The toolkit's tests compare pictures: the reference fonts and the fixed look.
#include "support/widget_environment.h"
#include "toolkit_gallery.h"

namespace {
[[maybe_unused]] auto* const environment =
    test_support::addWidgetEnvironment("test_toolkit", toolkit_gallery::pinFonts);
}  // namespace
