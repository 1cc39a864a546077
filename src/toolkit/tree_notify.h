#pragma once
// The tree's shared types: item handles, the reserved insertion handles, the notify record the
// tree sends its parent and the listener of finished drags.
//
// An item handle is an opaque number the tree looks up in its table; a handle of a deleted
// item (or of another tree, or of a destroyed window) finds nothing. Handles are never reused
// within a process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/messages.h"

namespace toolkit {

enum class TreeItemHandle : uintptr_t {};
using HTREEITEM = TreeItemHandle;

// Reserved values: the parent "root" and the insertion places. No item ever has them.
inline constexpr TreeItemHandle TVI_ROOT = TreeItemHandle(static_cast<uintptr_t>(-0x10000));
inline constexpr TreeItemHandle TVI_FIRST = TreeItemHandle(static_cast<uintptr_t>(-0xFFFF));
inline constexpr TreeItemHandle TVI_LAST = TreeItemHandle(static_cast<uintptr_t>(-0xFFFE));
inline constexpr TreeItemHandle TVI_SORT = TreeItemHandle(static_cast<uintptr_t>(-0xFFFD));

inline bool isNull(TreeItemHandle item) { return item == TreeItemHandle{}; }

// One item of a notification: its handle and its value.
struct TreeViewItem {
    TreeItemHandle hItem{};
    LPARAM lParam = 0;
};

// The record of the tree's TVN_ notifications (WM_NOTIFY's lparam). action: TVN_SELCHANGED's
// cause (TVC_UNKNOWN by program, TVC_BYMOUSE, TVC_BYKEYBOARD) or TVN_ITEMEXPANDED's
// TVE_COLLAPSE / TVE_EXPAND. ptDrag: TVN_BEGINDRAG's press point (client coordinates).
// text: TVN_ENDLABELEDIT's new text (none when the edit was cancelled) and the text the
// parent fills in for TVN_GETINFOTIP (UTF-8).
struct TreeViewNotify {
    NotifyHeader hdr;
    int action = 0;
    TreeViewItem itemOld;
    TreeViewItem itemNew;
    struct {
        int x = 0;
        int y = 0;
    } ptDrag;
    std::optional<std::string> text;
};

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
