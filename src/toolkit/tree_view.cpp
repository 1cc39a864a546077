#include "toolkit/tree_view.h"

namespace toolkit {

TreeView::~TreeView() = default;

}  // namespace toolkit
