#pragma once
// TreeView: the tree pane that panes and dialogs embed (the editor's map tree, its export
// dialog's folders, the completion list). Everything is BaseTreePane's; the tree's types
// (TreeItemHandle, TVI_ values, TreeViewNotify, TreeViewListener) come with it.
#include "toolkit/base_tree_pane.h"
#include "toolkit/tree_control.h"
#include "toolkit/tree_notify.h"

namespace toolkit {

class TreeView : public BaseTreePane {
public:
    TreeView() = default;
    ~TreeView() override;
};

}  // namespace toolkit
