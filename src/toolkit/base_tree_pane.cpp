/*
 * Puts a Qt tree widget behind calls and messages in the style of a Win32 tree view. create builds
 * the control, binds it as the pane's window and subclasses it, after which windowProc sees its
 * messages and turns mouse and key input into item drags. Calls on items look the control up anew
 * and answer with null, zero, false or an empty value when there is none. The pane owns the two
 * image lists and lends the control plain pointers, so the control must let go of them before they
 * are freed. Pane and listener point at each other, and whichever dies first unlinks itself.
 */
#include "toolkit/base_tree_pane.h"
#include "media/qt_color.h"

#include <QFrame>

#include "toolkit/key_table.h"
#include "toolkit/tree_control.h"
#include "toolkit/tree_drag.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr uint32_t kTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_SHOWSELALWAYS | TVS_TRACKSELECT |
                                TVS_SINGLEEXPAND | TVS_FULLROWSELECT;


}  // namespace

// Clears the panes' pointers directly: setTreeListener(nullptr) would erase from `panes` while
// this loop walks it.
TreeViewListener::~TreeViewListener() {
    for (BaseTreePane* pane : panes) pane->treeListener = nullptr;
}

BaseTreePane::BaseTreePane() = default;

// The listener is detached first, so that its list does not keep a pointer to a dead pane.
BaseTreePane::~BaseTreePane() {
    setTreeListener(nullptr);
    BaseTreePane::destroy();
    iconIndexCache.clear();
}

// Null both without a window and when the window is of another kind, so callers test the result
// before use.
TreeControl* BaseTreePane::getTreeControl() const { return dynamic_cast<TreeControl*>(m_hWnd); }

void BaseTreePane::setBackgroundColor(COLORREF color) {
    // The invalid QColor stands in the place of the colour that is not being set.
    if (TreeControl* tree = getTreeControl()) tree->setColors(toQColor(color), QColor());
    Component::setBackgroundColor(color);
}

void BaseTreePane::setForegroundColor(COLORREF color) {
    if (TreeControl* tree = getTreeControl()) tree->setColors(QColor(), toQColor(color));
    Component::setForegroundColor(color);
}

// The drag and the image lists are dealt with while the control still exists; the base class then
// takes down the window.
void BaseTreePane::destroy() {
    endDrag(false);
    clearImageLists();
    BaseWindow::destroy();
}

// An earlier control is destroyed first, even if the parent turns out to be null. That also frees
// the image lists, so callers set theirs after create.
bool BaseTreePane::create(HWND parent) {
    destroy();
    if (!parent) return false;
    registerWindowClass("SysTreeView32", "", CS_DBLCLKS, IDC_ARROW);
    auto* tree = new TreeControl(getClientWidget(parent));
    tree->setGeometry(0, 0, 0, 0);
    // Bound without WS_VISIBLE; the control is shown only at the end, once its style and image
    // lists are in place.
    bindWindow(tree, this, "SysTreeView32", kTreeStyle & ~WS_VISIBLE, WS_EX_CLIENTEDGE, 0);
    subclassWindow(tree);
    tree->setTreeStyle(kTreeStyle);
    tree->setImageLists(imageList.get(), stateImageList.get());
    tree->show();
    return true;
}

// Moves and button releases serve the drag and then still reach the base class. Loss of capture,
// and Escape during a drag, stop here with 0; Escape without a drag passes on as a normal key.
LRESULT BaseTreePane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        onDragMove(lParam);
        fireEvent(NM_MOUSEMOVE_EVENT, 0);
        break;
    case WM_LBUTTONUP:
        onDragEnd();
        break;
    // Once the capture is lost the button release may never arrive, so the drag has to end here.
    case WM_CAPTURECHANGED:
        cancelDrag();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && isDragging()) {
            cancelDrag();
            return 0;
        }
        break;
    default:
        break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

void BaseTreePane::clearImageLists() {
    // The control drops its pointers before the lists are freed; in the other order it could paint
    // from freed memory.
    if (TreeControl* tree = getTreeControl()) tree->setImageLists(nullptr, nullptr);
    imageList.reset();
    stateImageList.reset();
}

TreeItem* BaseTreePane::findItem(TreeItemHandle item) const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->find(item) : nullptr;
}

TreeItemHandle BaseTreePane::insertRootItem(const char* text) {
    return insertItem(text ? text : "", TVI_ROOT, TVI_LAST, 0);
}

bool BaseTreePane::deleteItem(TreeItemHandle item) {
    TreeControl* tree = getTreeControl();
    return tree && tree->deleteItem(item);
}

void BaseTreePane::deleteAllItems() {
    // Asks for the first root each time, because a deleted item cannot lead to its successor.
    // Should a deletion fail, the same root would come back for ever, hence the break.
    for (TreeItemHandle root = getNextItem({}, TVGN_ROOT); !isNull(root); root = getNextItem({}, TVGN_ROOT)) {
        if (!deleteItem(root)) break;
    }
}

TreeItemHandle BaseTreePane::insertItem(const std::string& text, TreeItemHandle parent, TreeItemHandle insertAfter,
                                        LPARAM value) {
    TreeControl* tree = getTreeControl();
    return tree ? tree->insertItem(text, parent, insertAfter, value) : TreeItemHandle{};
}

// Climbs from the target to its root and refuses if it meets the dragged item, which would
// otherwise end up inside itself. With A over B over C, dropping A on C climbs C, B, A and is
// refused, while dropping C on A meets only A and is allowed.
bool BaseTreePane::canDropOn(TreeItemHandle target) {
    if (isNull(target) || !findItem(target)) return false;
    for (TreeItemHandle each = target; !isNull(each); each = getNextItem(each, TVGN_PARENT)) {
        if (each == draggedItem) return false;
    }
    return true;
}

void BaseTreePane::setTreeStyle(uint32_t style) {
    if (TreeControl* tree = getTreeControl()) tree->setTreeStyle(style);
}

uint32_t BaseTreePane::getTreeStyle() const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->getTreeStyle() : 0;
}

// Leaves the old listener's list before joining the new one, so setting the same listener twice
// still lists the pane once. Null only detaches.
void BaseTreePane::setTreeListener(TreeViewListener* listener) {
    if (treeListener) {
        auto& panes = treeListener->panes;
        panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
    }
    treeListener = listener;
    if (treeListener) treeListener->panes.push_back(this);
}

void BaseTreePane::setImageList(std::unique_ptr<ImageList> list) {
    imageList = std::move(list);
    // The control takes both lists in one call, so the unchanged state list is passed again.
    if (TreeControl* tree = getTreeControl()) tree->setImageLists(imageList.get(), stateImageList.get());
}

void BaseTreePane::setStateImageList(std::unique_ptr<ImageList> list) {
    stateImageList = std::move(list);
    if (TreeControl* tree = getTreeControl()) tree->setImageLists(imageList.get(), stateImageList.get());
}

std::string BaseTreePane::getItemText(TreeItemHandle item) const {
    const TreeItem* found = findItem(item);
    return found ? found->text(0).toStdString() : std::string();
}

bool BaseTreePane::setItemText(TreeItemHandle item, const std::string& text) {
    TreeItem* found = findItem(item);
    if (!found) return false;
    // The length is given explicitly, so a 0 character does not cut the text short.
    found->setText(0, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

LPARAM BaseTreePane::getItemValue(TreeItemHandle item) const {
    const TreeItem* found = findItem(item);
    return found ? found->value : 0;
}

bool BaseTreePane::setItemValue(TreeItemHandle item, LPARAM value) {
    TreeItem* found = findItem(item);
    if (!found) return false;
    found->value = value;
    return true;
}

int BaseTreePane::getItemImage(TreeItemHandle item) const {
    const TreeItem* found = findItem(item);
    return found ? found->image : 0;
}

bool BaseTreePane::setItemImage(TreeItemHandle item, int image) {
    TreeItem* found = findItem(item);
    if (!found) return false;
    found->image = image;
    // No null test is needed: findItem can only have found the item through an existing control.
    getTreeControl()->repaintItem(found);
    return true;
}

int BaseTreePane::getItemStateImage(TreeItemHandle item) const {
    const TreeItem* found = findItem(item);
    return found ? found->stateImage : 0;
}

bool BaseTreePane::setItemStateImage(TreeItemHandle item, int stateImage) {
    TreeItem* found = findItem(item);
    if (!found) return false;
    // Negative numbers are stored as 0, so -1 means the same as 0; setItemImage stores its number
    // as given.
    found->stateImage = std::max(stateImage, 0);
    getTreeControl()->repaintItem(found);
    return true;
}

TreeItemHandle BaseTreePane::getNextItem(TreeItemHandle item, int relation) const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->getNextItem(item, relation) : TreeItemHandle{};
}

bool BaseTreePane::selectItem(TreeItemHandle item, int relation) {
    TreeControl* tree = getTreeControl();
    // A null item is refused only for the caret; with other relations it goes through to the
    // control, which decides.
    if (!tree || (relation == TVGN_CARET && isNull(item))) return false;
    return tree->selectItem(item, relation);
}

bool BaseTreePane::expand(TreeItemHandle item, int action) {
    TreeControl* tree = getTreeControl();
    return tree && tree->expand(item, action);
}

bool BaseTreePane::ensureVisible(TreeItemHandle item) {
    TreeControl* tree = getTreeControl();
    return tree && tree->ensureVisible(item);
}

bool BaseTreePane::isExpanded(TreeItemHandle item) const {
    const TreeItem* found = findItem(item);
    // An unknown item counts as collapsed.
    return found && found->isExpanded();
}

TreeHitTest BaseTreePane::hitTest(int x, int y) const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->hitTest(x, y) : TreeHitTest{{}, TVHT_NOWHERE};
}

Rect BaseTreePane::getItemRect(TreeItemHandle item) const {
    const TreeControl* tree = getTreeControl();
    // Without a control the default QRect gives a rectangle at 0, 0 with no width or height.
    const QRect row = tree ? tree->getItemRect(item) : QRect();
    return Rect(row.x(), row.y(), row.width(), row.height());
}

int BaseTreePane::getCount() const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->getCount() : 0;
}

HWND BaseTreePane::editLabel(TreeItemHandle item) {
    TreeControl* tree = getTreeControl();
    return tree ? tree->editLabel(item) : nullptr;
}

HWND BaseTreePane::getEditControl() const {
    const TreeControl* tree = getTreeControl();
    return tree ? tree->getEditControl() : nullptr;
}

}  // namespace toolkit
