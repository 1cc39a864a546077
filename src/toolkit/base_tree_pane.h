#pragma once
// BaseTreePane: the tree pane component, bound to a tree control stand-in ("SysTreeView32",
// tree_control.h): items with text and a value, optional pictures and check boxes, colours,
// and moving an item onto another item by dragging it, reported to a TreeViewListener. The
// tree's operations are methods; without a window they do nothing and answer null, empty or
// false. TreeView (tree_view.h) is the class panes and dialogs embed.
#include <map>
#include <memory>
#include <string>

#include "toolkit/component.h"
#include "toolkit/image_list.h"
#include "toolkit/tree_notify.h"

namespace toolkit {

class TreeControl;
class TreeDragPicture;
class TreeItem;
struct TreeHitTest;

class BaseTreePane : public Component {
public:
    // No window yet: the fields at their initial values (no lists, no drag, no listener, an
    // empty icon cache).
    BaseTreePane();
    ~BaseTreePane() override;

    void setBackgroundColor(COLORREF color) override;
    void setForegroundColor(COLORREF color) override;
    void destroy() override;
    // WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_SHOWSELALWAYS | TVS_TRACKSELECT |
    // TVS_SINGLEEXPAND | TVS_FULLROWSELECT at (0, 0), 0 x 0: no expand marks, one branch open.
    bool create(HWND parent) override;
    // WM_MOUSEMOVE: the drag step, then event 1 to the parent; WM_LBUTTONUP: the drop; a lost
    // grab (WM_CAPTURECHANGED, Esc) ends the drag without a drop.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void clearImageLists();
    virtual TreeItemHandle insertRootItem(const char* text);
    // True when the item (and its subtree) was deleted; false for a null or stale handle.
    virtual bool deleteItem(TreeItemHandle item);
    virtual void deleteAllItems();
    // With a state list set the new item starts with state image 1.
    virtual TreeItemHandle insertItem(const std::string& text, TreeItemHandle parent,
                                      TreeItemHandle insertAfter, LPARAM value);
    // False for a null or unknown target, the dragged item and any item below it.
    virtual bool canDropOn(TreeItemHandle target);

    // The tree's styles (TVS_ bits, applied at once).
    void setTreeStyle(uint32_t style);
    uint32_t getTreeStyle() const;

    // Each takes ownership and destroys the previous list.
    void setTreeListener(TreeViewListener* listener);
    TreeViewListener* getTreeListener() const { return treeListener; }
    void setImageList(std::unique_ptr<ImageList> list);
    void setStateImageList(std::unique_ptr<ImageList> list);
    const ImageList* getImageList() const { return imageList.get(); }
    const ImageList* getStateImageList() const { return stateImageList.get(); }

    // The whole item text (UTF-8); empty for a null or stale item.
    std::string getItemText(TreeItemHandle item) const;
    bool setItemText(TreeItemHandle item, const std::string& text);
    LPARAM getItemValue(TreeItemHandle item) const;
    bool setItemValue(TreeItemHandle item, LPARAM value);
    int getItemImage(TreeItemHandle item) const;
    bool setItemImage(TreeItemHandle item, int image);
    int getItemStateImage(TreeItemHandle item) const;
    bool setItemStateImage(TreeItemHandle item, int stateImage);
    TreeItemHandle getNextItem(TreeItemHandle item, int relation) const;
    // TVGN_CARET (false for a null item) or TVGN_DROPHILITE (null: no drop target).
    bool selectItem(TreeItemHandle item, int relation = TVGN_CARET);
    TreeItemHandle getSelectedItem() const { return getNextItem({}, TVGN_CARET); }
    TreeItemHandle getDropTarget() const { return getNextItem({}, TVGN_DROPHILITE); }
    bool expand(TreeItemHandle item, int action);
    bool ensureVisible(TreeItemHandle item);
    bool isExpanded(TreeItemHandle item) const;
    // Client coordinates (the viewport's).
    TreeHitTest hitTest(int x, int y) const;
    Rect getItemRect(TreeItemHandle item) const;
    int getCount() const;
    HWND editLabel(TreeItemHandle item);
    HWND getEditControl() const;
    TreeControl* getTreeControl() const;

    // The drag (tree_drag.cpp): started by the owner on TVN_BEGINDRAG.
    void beginDrag(const TreeViewNotify& notify);
    bool isDragging() const { return !isNull(draggedItem); }
    TreeItemHandle getDraggedItem() const { return draggedItem; }
    void onDragMove(LPARAM point);
    void onDragEnd();
    // Ends a drag without a drop (the grab was lost).
    void cancelDrag();
    // Hit-tests a screen point; the item under it becomes the drop target (true).
    bool highlightDropTarget(int x, int y);
    // The drag picture while a drag runs (null otherwise).
    const ImageList* getDragImageList() const { return dragImageList.get(); }

protected:
    std::unique_ptr<ImageList> imageList;
    std::unique_ptr<ImageList> stateImageList;
    std::unique_ptr<ImageList> dragImageList;
    TreeItemHandle draggedItem{};
    TreeViewListener* treeListener = nullptr;
    // File extension to image index, for subclasses.
    std::map<std::string, int> iconIndexCache;

private:
    friend class TreeViewListener;
    // The tree's item of the handle; null without a window or for a null or stale handle.
    TreeItem* findItem(TreeItemHandle item) const;
    void endDrag(bool drop);
    std::unique_ptr<TreeDragPicture> dragPicture;
    bool overrideCursor = false;
};

}  // namespace toolkit
