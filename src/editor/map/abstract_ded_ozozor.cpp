/*
 * Anchors the map editor base's virtual destructor in one translation unit.
 */
#include "editor/map/abstract_ded_ozozor.h"

namespace editor {

AbstractDedOzozor::~AbstractDedOzozor() = default;

}  // namespace editor
