#include "editor/map/abstract_ded_ozozor.h"

#include "foundation/message_box.h"

namespace editor {

AbstractDedOzozor::~AbstractDedOzozor() = default;

bool AbstractDedOzozor::notImplemented() {
    showMessage("Unimplemented");
    return false;
}

}  // namespace editor
