#pragma once
// The listener of the tree's finished drags. The item handles and the notify record the tree
// sends its parent are in messages.h, beside the tree's codes.
#include <vector>

#include "toolkit/messages.h"

namespace toolkit {

class BaseTreePane;

// Told when an item was dragged onto an item that may receive it. One destroyed while set
// unsets itself from its panes.
class TreeViewListener {
public:
    TreeViewListener() = default;
    TreeViewListener(const TreeViewListener&) {}
    TreeViewListener& operator=(const TreeViewListener&) { return *this; }
    virtual ~TreeViewListener();
    virtual void onItemDropped(TreeItemHandle dragged, TreeItemHandle target) = 0;

private:
    friend class BaseTreePane;
    std::vector<BaseTreePane*> panes;
};

}  // namespace toolkit
