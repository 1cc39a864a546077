/*
 * Gives a QTreeWidget the behaviour of the Win32 tree-view control: items are known by handle, and
 * the parent hears of events through WM_NOTIFY. Mouse input first reaches the bound object as
 * messages, then the tree's own handlers, which use hitTest to decide what was touched.
 * Notifications are synchronous, so the parent may delete items or the tree itself before they
 * return; code that goes on afterwards looks handles up again and guards the tree with a QPointer.
 * The flags quietSelection, programExpansion and destroying hold back notifications for changes
 * the user did not make.
 */
#include "toolkit/tree_control.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "media/log_font.h"
#include "toolkit/edit_control.h"
#include "toolkit/host_events.h"
#include "toolkit/image_list.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/text_area.h"
#include "toolkit/window_registry.h"
#include "toolkit/handles.h"

namespace toolkit {

namespace {

// The viewport is the tree's client area: its mouse events reach the bound object as mouse
// messages in viewport coordinates before the tree handles them.
class ViewportMessages : public QObject {
public:
    // Being a child of the viewport, the filter is deleted together with it.
    ViewportMessages(QWidget* tree, QWidget* viewport) : QObject(viewport), tree(tree), viewport(viewport) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != viewport) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: break;
        default: return false;
        }
        const WindowRecord* record = findRecord(tree);
        // Messages go only to a tree that has a bound object and is subclassed; otherwise the
        // event passes straight on to Qt.
        if (!record || !record->object || !record->subclassed) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        UINT message = 0;
        WPARAM wParam = 0;
        // The tree's class takes double clicks.
        if (!mouseMessageOf(*mouse, true, message, wParam)) return false;
        const QPoint point = mouse->position().toPoint();
        EventScope scope(tree);
        bool notHandled = false;
        deliverMessage(tree, message, wParam, makeLParam(point.x(), point.y()), notHandled);
        // The result of the message is not used: the event goes on to the tree whatever the bound
        // object did with it.
        return false;
    }

private:
    QWidget* tree;
    QObject* viewport;
};

// Blank, unchecked and checked: the tree's own state pictures of a check-box tree.
std::unique_ptr<ImageList> makeCheckBoxes() {
    // The position in the list is the item's stateImage value: 0 blank, 1 unchecked, 2 checked.
    // toggleState relies on this order.
    auto list = std::make_unique<ImageList>(16, 16);
    for (int picture = 0; picture < 3; ++picture) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        if (picture > 0) {
            QPainter painter(&image);
            // The dark 13 pixel square under a white 11 pixel one leaves a frame one pixel wide.
            painter.fillRect(1, 1, 13, 13, QColor(0x33, 0x33, 0x33));
            painter.fillRect(2, 2, 11, 11, Qt::white);
            if (picture == 2) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
                painter.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(6.5, 10), QPointF(11, 4.5)}));
            }
        }
        list->add(image);
    }
    return list;
}

// Every item of the subtree, children before their parent.
void collectPostOrder(TreeItem* item, std::vector<TreeItemHandle>& out) {
    // Handles are collected rather than pointers, so the caller can find out, item by item, which
    // ones still exist after it has told the parent.
    for (int i = 0; i < item->childCount(); ++i) {
        if (TreeItem* child = asTreeItem(item->child(i))) collectPostOrder(child, out);
    }
    out.push_back(item->handle);
}

// An item counts as holding itself; a null item is held by nothing.
bool holds(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* item) {
    for (; item; item = item->parent()) {
        if (item == ancestor) return true;
    }
    return false;
}

}  // namespace

// Row height, label editing: the editor is the EDIT stand-in bound to a TextField, so typed,
// committed and pasted text follows the field's rules.
class TreeLabelDelegate : public QStyledItemDelegate {
public:
    explicit TreeLabelDelegate(TreeControl* tree) : QStyledItemDelegate(tree), tree(tree) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, tree->itemHeight);
    }

    // Asks the parent first: a non-zero answer to TVN_BEGINLABELEDIT returns no editor, so no
    // editing starts. The item is looked up again afterwards because the parent may have deleted
    // it. On success the edit state is set up here, and the closeEditor handler in the constructor
    // takes it down.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        TreeItem* item = asTreeItem(tree->itemFromIndex(index));
        if (!item) return nullptr;
        const TreeItemHandle handle = item->handle;
        TreeViewNotify record;
        record.itemNew = describe(item);
        record.text = item->text(0).toStdString();
        if (tree->notify(TVN_BEGINLABELEDIT, record) != 0) return nullptr;
        item = tree->find(handle);
        if (!item) return nullptr;
        auto* editor = new EditLine(parent);
        bindWindow(editor, nullptr, "EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
        editor->setFont(tree->font());
        // The field of the previous edit is destroyed here, not when its editor closes.
        tree->labelField = std::make_unique<TextField>();
        tree->labelField->subclassWindow(editor);
        tree->labelEditor = editor;
        tree->editedItem = item;
        tree->editEnded = false;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(index.data(Qt::DisplayRole).toString());
            line->selectAll();
        }
    }

    // Commits an edit by asking the parent: a zero answer to TVN_ENDLABELEDIT keeps the old text.
    // The new text is written only if the item can still be found after the answer.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        TreeItem* item = asTreeItem(tree->itemFromIndex(index));
        if (!line || !item || tree->editEnded) return;
        // Set before the parent is told, so a second commit that arrives during the notification
        // returns at once. It also tells the closeEditor handler that the end of the edit has been
        // reported.
        tree->editEnded = true;
        const QString text = line->text();
        const TreeItemHandle handle = item->handle;
        TreeViewNotify record;
        record.itemNew = describe(item);
        record.text = text.toStdString();
        if (tree->notify(TVN_ENDLABELEDIT, record) == 0) return;
        if (TreeItem* still = tree->find(handle)) still->setText(0, text);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QRect rect = option.rect;
        if (TreeItem* item = asTreeItem(tree->itemFromIndex(index))) {
            // The editor starts where the label starts, leaving the item's pictures uncovered.
            rect.setLeft(tree->layoutRow(item, option.rect).label.left());
        }
        editor->setGeometry(rect);
    }

private:
    TreeControl* tree;
};

TreeControl::TreeControl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(kIndent);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setAcceptDrops(false);
    // Double clicks are handled in mouseDoubleClickEvent, where the parent can refuse the toggle.
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    // Without tracking, moves with no button down would not arrive, and the hot item could not
    // follow the pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFont(toQFont(LogFont{}));
    auto* delegate = new TreeLabelDelegate(this);
    setItemDelegate(delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeControl::updateCaret);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { onExpansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { onExpansion(item, false); });
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
        // Qt closes the editor after a commit as well as after a cancel. If setModelData has
        // already reported the end, only the state is cleared; otherwise the edit was cancelled,
        // and TVN_ENDLABELEDIT goes out with no text set. The members are copied and reset first,
        // because the parent may start another edit while it is being told.
        TreeItem* item = editedItem;
        const bool ended = editEnded;
        editedItem = nullptr;
        editEnded = false;
        if (ended || !item || destroying) return;
        TreeViewNotify record;
        record.itemNew = describe(item);
        notify(TVN_ENDLABELEDIT, record);
    });
    viewport()->installEventFilter(new ViewportMessages(this, viewport()));
    updateItemHeight();
}

TreeControl::~TreeControl() {
    // Items go with the widget: no notification reaches a parent that is going away.
    destroying = true;
    // Blocking the tree silences only its own signals; the selection model and the delegate are
    // separate objects and have to be blocked as well.
    blockSignals(true);
    if (selectionModel()) selectionModel()->blockSignals(true);
    if (itemDelegate()) itemDelegate()->blockSignals(true);
    labelField.reset();
    table.clear();
}

void TreeControl::setTreeStyle(uint32_t newStyle) {
    // Only the low 16 bits belong to the tree: 0x50010007 is stored as 0x0007. The high half of
    // the window record's style, with the general window bits, is kept as it was.
    style = newStyle & 0xFFFFu;
    if (WindowRecord* record = findRecord(this)) record->style = (record->style & 0xFFFF0000u) | style;
    setRootIsDecorated(style & TVS_LINESATROOT);
    setEditTriggers((style & TVS_EDITLABELS) ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    // The built-in pictures are made once and kept when the style bit goes away; getStateImages
    // stops returning them then.
    if ((style & TVS_CHECKBOXES) && !checkBoxes) checkBoxes = makeCheckBoxes();
    updateItemHeight();
    viewport()->update();
}

// Both lists are borrowed and read at every paint and hit test, so they must outlive their use
// here. Null takes a list away.
void TreeControl::setImageLists(const ImageList* newImages, const ImageList* newStates) {
    images = newImages;
    states = newStates;
    updateItemHeight();
    viewport()->update();
}

// A list set by the caller takes precedence over the built-in check boxes. Null means that rows
// have no state column at all.
const ImageList* TreeControl::getStateImages() const {
    if (states) return states;
    return (style & TVS_CHECKBOXES) ? checkBoxes.get() : nullptr;
}

void TreeControl::updateItemHeight() {
    // A row is as high as the text plus 4 pixels, or as the taller picture list if that is more. A
    // font height of 13 gives 17, which a 16 pixel list leaves alone and a 32 pixel list raises to
    // 32.
    int height = QFontMetrics(font()).height() + 4;
    if (images) height = std::max(height, images->getHeight());
    if (const ImageList* list = getStateImages()) height = std::max(height, list->getHeight());
    if (height == itemHeight) return;
    itemHeight = height;
    // The uniform height is measured again at the next layout.
    setUniformRowHeights(false);
    setUniformRowHeights(true);
    scheduleDelayedItemsLayout();
}

// An invalid colour leaves its part of the palette unchanged, so either colour can be set alone.
void TreeControl::setColors(QColor background, QColor text) {
    QPalette colours = palette();
    if (background.isValid()) {
        colours.setColor(QPalette::Base, background);
        colours.setColor(QPalette::Window, background);
    }
    if (text.isValid()) colours.setColor(QPalette::Text, text);
    setPalette(colours);
}

// A null parent or TVI_ROOT inserts at the top level; a parent that cannot be found inserts
// nothing and gives a null handle. The position defaults to the end and is changed only by
// TVI_FIRST, TVI_SORT or the handle of an existing sibling.
TreeItemHandle TreeControl::insertItem(const std::string& text, TreeItemHandle parent, TreeItemHandle after,
                                       LPARAM value) {
    TreeItem* parentItem = nullptr;
    if (!isNull(parent) && parent != TVI_ROOT) {
        parentItem = find(parent);
        if (!parentItem) return {};
    }
    auto* item = new TreeItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    item->value = value;
    // Decided once, at insertion: an item added while the tree has no state pictures gets 0, which
    // is neither drawn nor toggled.
    item->stateImage = getStateImages() ? 1 : 0;
    const int count = parentItem ? parentItem->childCount() : topLevelItemCount();
    auto siblingAt = [&](int i) { return parentItem ? parentItem->child(i) : topLevelItem(i); };
    int index = count;
    if (after == TVI_FIRST) {
        index = 0;
    } else if (after == TVI_SORT) {
        index = 0;
        // Takes the place before the first sibling that sorts higher, ignoring case, and so
        // expects the siblings to be in order already. "Beta" put among "Alpha", "beta" and
        // "Delta" gets index 2, after its equal.
        while (index < count && QString::compare(siblingAt(index)->text(0), item->text(0), Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    } else if (TreeItem* previous = find(after); previous && previous->parent() == parentItem &&
                                                 (parentItem || indexOfTopLevelItem(previous) >= 0)) {
        // Reached only when the item named by after has the same parent; an item from another
        // branch leaves the new one at the end.
        index = (parentItem ? parentItem->indexOfChild(previous) : indexOfTopLevelItem(previous)) + 1;
    }
    table.add(item);
    if (parentItem) {
        parentItem->insertChild(index, item);
    } else {
        insertTopLevelItem(index, item);
    }
    return item->handle;
}

// Clears the raw pointers the tree keeps to an item and must run before the item is deleted. A new
// member of type TreeItem* needs its line here too, or it would be left dangling.
void TreeControl::forget(TreeItem* item) {
    table.remove(item);
    if (dropTarget == item) dropTarget = nullptr;
    if (hotItem == item) hotItem = nullptr;
    if (pressItem == item) pressItem = nullptr;
    if (editedItem == item) editedItem = nullptr;
    if (caret == item) caret = nullptr;
}

// Works in two passes. The first tells the parent of each item, children before their parent,
// while the whole subtree is still in place; the second drops the items from the table and deletes
// the branch. TVI_ROOT does this for one top-level item after another.
bool TreeControl::deleteItem(TreeItemHandle handle) {
    if (handle == TVI_ROOT) {
        while (TreeItem* root = asTreeItem(topLevelItem(0))) {
            // A top-level item that cannot be deleted would come up again for ever, so a failure
            // ends the loop.
            if (!deleteItem(root->handle)) break;
        }
        return true;
    }
    TreeItem* item = find(handle);
    if (!item) return false;
    std::vector<TreeItemHandle> order;
    collectPostOrder(item, order);
    QPointer<TreeControl> self(this);
    for (TreeItemHandle each : order) {
        TreeItem* gone = find(each);
        if (!gone) continue;
        TreeViewNotify record;
        record.itemOld = describe(gone);
        notify(TVN_DELETEITEM, record);
        // The parent may destroy the tree while being told; from here on no member may be touched
        // then.
        if (!self) return true;
    }
    item = find(handle);
    if (!item) return true;  // deleted while it was being told
    // Has to be found out now: after forget() and the delete, caret is null and the current item
    // may be another one.
    const bool heldCurrent = holds(item, currentItem()) || holds(item, caret);
    // The subtree again: a listener may have changed it while it was being told.
    order.clear();
    collectPostOrder(item, order);
    for (TreeItemHandle each : order) {
        if (TreeItem* gone = find(each)) forget(gone);
    }
    // Deleting the selected item leaves nothing selected and tells no selection change.
    quietSelection = true;
    delete item;
    // Qt moves the current item to a neighbour when its row goes away; this undoes that while
    // quietSelection keeps updateCaret from reporting it.
    if (heldCurrent) setCurrentItem(nullptr);
    quietSelection = false;
    return true;
}

// Returns a null handle when the relation leads nowhere, is unknown, or starts from an item that
// cannot be found. TVGN_ROOT, TVGN_CARET and TVGN_DROPHILITE do not depend on the handle given.
TreeItemHandle TreeControl::getNextItem(TreeItemHandle handle, int relation) const {
    const TreeItem* item = find(handle);
    auto sibling = [this](const TreeItem* of, int step) -> TreeItem* {
        if (!of) return nullptr;
        QTreeWidgetItem* parent = of->parent();
        const int index = parent ? parent->indexOfChild(const_cast<TreeItem*>(of))
                                 : indexOfTopLevelItem(const_cast<TreeItem*>(of));
        // Qt returns null for an index out of range, so the step before the first sibling (index
        // -1) or past the last needs no test.
        return asTreeItem(parent ? parent->child(index + step) : topLevelItem(index + step));
    };
    const TreeItem* result = nullptr;
    switch (relation) {
    case TVGN_ROOT: result = asTreeItem(topLevelItem(0)); break;
    case TVGN_NEXT: result = sibling(item, 1); break;
    case TVGN_PREVIOUS: result = sibling(item, -1); break;
    case TVGN_PARENT: result = item ? asTreeItem(item->parent()) : nullptr; break;
    case TVGN_CHILD:
        if (isNull(handle) || handle == TVI_ROOT) result = asTreeItem(topLevelItem(0));
        else result = item ? asTreeItem(item->child(0)) : nullptr;
        break;
    case TVGN_CARET: result = caret; break;
    case TVGN_DROPHILITE: result = dropTarget; break;
    default: break;
    }
    return result ? result->handle : TreeItemHandle{};
}

// A null handle clears the selection or the drop highlight, while a handle that is not found fails
// and changes nothing. The drop highlight is separate from the selection: moving it repaints the
// two rows and tells the parent nothing.
bool TreeControl::selectItem(TreeItemHandle handle, int relation) {
    TreeItem* item = find(handle);
    if (!isNull(handle) && !item) return false;
    if (relation == TVGN_DROPHILITE) {
        if (dropTarget == item) return true;
        TreeItem* previous = dropTarget;
        dropTarget = item;
        repaintItem(previous);
        repaintItem(item);
        return true;
    }
    if (relation != TVGN_CARET) return false;
    if (item) {
        scrollQuietly(item);
    }
    // The selection signal runs updateCaret inside setCurrentItem, and the cause set here is what
    // the parent reads in TVN_SELCHANGED.
    selectionCause = TVC_UNKNOWN;
    setCurrentItem(item);
    return true;
}

bool TreeControl::expand(TreeItemHandle handle, int action) {
    TreeItem* item = find(handle);
    if (!item) return false;
    bool open = item->isExpanded();
    if (action == TVE_EXPAND) open = true;
    else if (action == TVE_COLLAPSE) open = false;
    else if (action == TVE_TOGGLE) open = !open;
    else return false;
    // Expansion by the program is not told (only the user's).
    programExpansion = true;
    item->setExpanded(open);
    programExpansion = false;
    return true;
}

void TreeControl::scrollQuietly(TreeItem* item) {
    // Scrolling to an item opens its ancestors; that is the program's doing, not told.
    programExpansion = true;
    scrollToItem(item);
    programExpansion = false;
}

bool TreeControl::ensureVisible(TreeItemHandle handle) {
    TreeItem* item = find(handle);
    if (!item) return false;
    scrollQuietly(item);
    return true;
}

// Places state picture, icon and label from left to right. Drawing, hit testing and the label
// editor all use it, so what is clicked matches what is seen. With x 38 and two lists 16 wide, the
// state starts at 38, the icon at 54 and the label at 72 (2 pixels of gap). A part without a list
// keeps a null rectangle, which hitTest checks for.
TreeControl::RowLayout TreeControl::layoutRow(const TreeItem* item, const QRect& cell) const {
    RowLayout layout;
    int x = cell.x();
    if (const ImageList* list = getStateImages()) {
        layout.state = QRect(x, cell.y(), list->getWidth(), cell.height());
        x += list->getWidth();
    }
    if (images) {
        layout.icon = QRect(x, cell.y(), images->getWidth(), cell.height());
        x += images->getWidth() + 2;
    }
    const int width = fontMetrics().horizontalAdvance(item->text(0));
    layout.label = QRect(x, cell.y(), width + 4, cell.height());
    return layout;
}

// Top-level items get a button only with TVS_LINESATROOT; deeper ones need just TVS_HASBUTTONS and
// a child.
bool TreeControl::showsButton(const TreeItem* item) const {
    if (!(style & TVS_HASBUTTONS) || item->childCount() == 0) return false;
    return item->parent() || (style & TVS_LINESATROOT);
}

TreeHitTest TreeControl::hitTest(int x, int y) const {
    TreeHitTest result;
    result.flags = TVHT_NOWHERE;
    if (!viewport()->rect().contains(x, y)) return result;
    const TreeItem* item = asTreeItem(itemAt(x, y));
    if (!item) return result;
    result.item = item->handle;
    const QRect cell = visualItemRect(item);
    if (x < cell.x()) {
        // The whole indent step left of the cell counts as the button, not just the small box
        // drawn in it; anything further left is plain indent.
        result.flags = showsButton(item) && x >= cell.x() - kIndent ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        return result;
    }
    const RowLayout layout = layoutRow(item, cell);
    // QRect::right() is the last pixel inside, so one is added: a state picture at 38 and 16 wide
    // has right() 53 and takes x up to 53.
    if (!layout.state.isNull() && x < layout.state.right() + 1) result.flags = TVHT_ONITEMSTATEICON;
    else if (!layout.icon.isNull() && x < layout.icon.right() + 1) result.flags = TVHT_ONITEMICON;
    else if (x < layout.label.right() + 1) result.flags = TVHT_ONITEMLABEL;
    else result.flags = TVHT_ONITEMRIGHT;
    return result;
}

// Covers the full viewport width, not just the cell. The result is empty for an unknown handle and
// for an item without a visible cell, such as one in a closed branch.
QRect TreeControl::getItemRect(TreeItemHandle handle) const {
    const TreeItem* item = find(handle);
    if (!item) return {};
    const QRect cell = visualItemRect(item);
    if (cell.isEmpty()) return {};
    return QRect(0, cell.y(), viewport()->width(), cell.height());
}

void TreeControl::repaintItem(const TreeItem* item) {
    if (!item) return;
    const QRect row = getItemRect(item->handle);
    if (!row.isEmpty()) viewport()->update(row);
}

HWND TreeControl::editLabel(TreeItemHandle handle) {
    TreeItem* item = find(handle);
    if (!item) return nullptr;
    scrollQuietly(item);
    // The editor is created within this call, so the window returned below is the new editor, or
    // null when the parent refused the edit.
    editItem(item, 0);
    return getEditControl();
}

// editedItem is cleared as soon as an edit closes, so an editor that Qt has not deleted yet is no
// longer handed out.
HWND TreeControl::getEditControl() const { return editedItem ? labelEditor.data() : nullptr; }

// Sends the record to the parent and waits for the answer. The parent can write into the record,
// delete items or destroy the tree meanwhile, so callers must not trust an item pointer from
// before the call.
LRESULT TreeControl::notify(int code, TreeViewNotify& record) {
    record.hdr = {this, static_cast<uintptr_t>(getDlgCtrlId(this)), code};
    return sendMessage(getParentWindow(this), WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

LRESULT TreeControl::notifyCode(int code) {
    NotifyHeader header{this, static_cast<uintptr_t>(getDlgCtrlId(this)), code};
    return sendMessage(getParentWindow(this), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void TreeControl::updateCaret() {
    if (quietSelection || destroying) return;
    // The selected item is the caret; Qt's view may make an item current without selecting it
    // (when it takes the focus), which selects nothing.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    TreeItem* now = selected.isEmpty() ? nullptr : asTreeItem(selected.first());
    if (now == caret) return;
    TreeItem* before = caret;
    // Changed before the parent is told, so a query for TVGN_CARET from its handler already gives
    // the new item.
    caret = now;
    repaintItem(before);
    TreeViewNotify record;
    record.action = selectionCause;
    record.itemOld = describe(before);
    record.itemNew = describe(now);
    QPointer<TreeControl> self(this);
    notify(TVN_SELCHANGED, record);
    if (!self || !(style & TVS_SINGLEEXPAND)) return;
    // One branch open: the new item opens, the previous selection's branches that do not hold
    // it close.
    now = find(record.itemNew.hItem);
    // Climbs from the previous selection to the root. If B under A was selected and C under A is
    // now, B closes while A stays open because it holds C. These changes are reported like the
    // user's own, so the tree may be gone after each of them.
    for (QTreeWidgetItem* each = find(record.itemOld.hItem); each; each = each->parent()) {
        if (!holds(each, now) && each->isExpanded()) {
            each->setExpanded(false);
            if (!self) return;
        }
    }
    now = find(record.itemNew.hItem);
    if (now && now->childCount() > 0 && !now->isExpanded()) now->setExpanded(true);
}

// Runs for every expansion signal but reports only those outside programExpansion: the mouse, the
// keyboard and the single-branch rule of updateCaret.
void TreeControl::onExpansion(QTreeWidgetItem* item, bool expanded) {
    if (programExpansion || destroying) return;
    TreeViewNotify record;
    record.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    record.itemNew = describe(asTreeItem(item));
    notify(TVN_ITEMEXPANDED, record);
}

void TreeControl::toggleState(TreeItem* item) {
    const ImageList* list = getStateImages();
    if (!item || !list || item->stateImage <= 0) return;
    int next = item->stateImage + 1;
    // Goes round the pictures from 1 up and skips the blank 0. With three pictures, 1 becomes 2,
    // and 2 would become 3 and so returns to 1. The lower bound of 2 keeps the result at 1 for a
    // list with fewer pictures.
    if (next >= std::max(list->getCount(), 2)) next = 1;
    item->stateImage = next;
    repaintItem(item);
}

void TreeControl::setHotItem(TreeItem* item) {
    // Without TVS_TRACKSELECT every call clears the hot item, so one left from before the style
    // changed disappears at the next move.
    if (!(style & TVS_TRACKSELECT)) item = nullptr;
    if (item == hotItem) return;
    TreeItem* previous = hotItem;
    hotItem = item;
    repaintItem(previous);
    repaintItem(item);
}

void TreeControl::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
    // No lines are ever drawn; the expand marks are part of drawRow.
}

// Paints the whole row without the base class: highlight first, then expand box, state picture,
// icon and label on top. The row is taken from the viewport's left edge, since the cell starts
// only after the indent.
void TreeControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TreeItem* item = asTreeItem(itemFromIndex(index));
    if (!item) return;
    const QRect cell = visualRect(index);
    const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
    const RowLayout layout = layoutRow(item, QRect(cell.x(), row.y(), cell.width(), row.height()));
    const QPalette& colours = palette();
    QColor fill;
    QColor text = colours.color(QPalette::Text);
    // The drop target comes before the caret, so an item that is both looks like the target. A
    // caret without focus is highlighted only with TVS_SHOWSELALWAYS, in a paler colour.
    if (item == dropTarget) {
        fill = colours.color(QPalette::Active, QPalette::Highlight);
        text = colours.color(QPalette::Active, QPalette::HighlightedText);
    } else if (item == caret) {
        if (hasFocus()) {
            fill = colours.color(QPalette::Active, QPalette::Highlight);
            text = colours.color(QPalette::Active, QPalette::HighlightedText);
        } else if (style & TVS_SHOWSELALWAYS) {
            fill = colours.color(QPalette::Midlight);
            text = colours.color(QPalette::ButtonText);
        }
    }
    // An item's own text colour (a greyed entry) shows while it is not highlighted.
    if (!fill.isValid() && item->foreground(0).style() != Qt::NoBrush) text = item->foreground(0).color();
    if (fill.isValid()) painter->fillRect((style & TVS_FULLROWSELECT) ? row : layout.label, fill);
    if (showsButton(item)) {
        // A one-pixel outline of an 8 by 8 rectangle covers 9 pixels each way, hence the 9 in the
        // centring: in a row 20 high the box starts 5 pixels down. Its middle is at offset 4,
        // where the minus lies; the upright stroke makes it a plus while the item is closed.
        const QRect box(cell.x() - kIndent + (kIndent - 9) / 2, row.y() + (row.height() - 9) / 2, 8, 8);
        painter->fillRect(box, colours.color(QPalette::Base));
        painter->setPen(QColor(0x91, 0x91, 0x91));
        painter->drawRect(box);
        painter->setPen(colours.color(QPalette::Text));
        const int middle = box.y() + 4;
        painter->drawLine(box.x() + 2, middle, box.x() + 6, middle);
        if (!item->isExpanded()) painter->drawLine(box.x() + 4, box.y() + 2, box.x() + 4, box.y() + 6);
    }
    if (const ImageList* list = getStateImages(); list && item->stateImage > 0) {
        list->draw(*painter, item->stateImage, layout.state.x(), row.y() + (row.height() - list->getHeight()) / 2);
    }
    if (images) images->draw(*painter, item->image, layout.icon.x(), row.y() + (row.height() - images->getHeight()) / 2);
    QFont shown = font();
    if (item == hotItem) shown.setUnderline(true);
    painter->setFont(shown);
    painter->setPen(text);
    // The 2 pixels on the left are half of the 4 that layoutRow adds to the text width.
    painter->drawText(layout.label.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      item->text(0));
}

// A left press is only recorded here and not passed to the base class, which would select at once.
// mouseMoveEvent may turn it into a drag, and mouseReleaseEvent otherwise makes the selection.
void TreeControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();  // the right button selects nothing
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    leftPressed = true;
    dragStarted = false;
    pressPoint = event->position().toPoint();
    pressItem = nullptr;
    const TreeHitTest hit = hitTest(pressPoint.x(), pressPoint.y());
    if (hit.flags & TVHT_ONITEMBUTTON) {
        // pressItem stays null on this path, so the release still sends NM_CLICK but selects
        // nothing.
        if (TreeItem* item = find(hit.item)) item->setExpanded(!item->isExpanded());
        event->accept();
        return;
    }
    const bool onRow = (hit.flags & TVHT_ONITEM) || ((hit.flags & TVHT_ONITEMRIGHT) && (style & TVS_FULLROWSELECT));
    if (!onRow) {
        event->accept();
        return;
    }
    // The item is selected at the release unless the press starts a drag (a drag selects
    // nothing).
    pressItem = find(hit.item);
    pressModifiers = event->modifiers();
    event->accept();
}

void TreeControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const TreeHitTest hit = hitTest(point.x(), point.y());
    setHotItem((hit.flags & TVHT_ONITEM) ? find(hit.item) : nullptr);
    if (leftPressed && (event->buttons() & Qt::LeftButton)) {
        // The tree never selects by dragging; a press on an item moved far enough starts a drag.
        if (!dragStarted && pressItem && !(style & TVS_DISABLEDRAGDROP) &&
            (point - pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Set before the parent is told, so moves handled during the notification cannot start
            // the drag twice; it also makes the release select nothing. The point reported is that
            // of the press, not the present one.
            dragStarted = true;
            TreeViewNotify record;
            record.itemNew = describe(pressItem);
            record.ptDrag = {pressPoint.x(), pressPoint.y()};
            notify(TVN_BEGINDRAG, record);
        }
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TreeControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        notifyCode(NM_RCLICK);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // The press state is copied and cleared before anything is told, so a handler that runs its
    // own event loop finds the tree with no press pending.
    const bool pressed = leftPressed;
    const bool dragged = dragStarted;
    TreeItem* item = pressItem;
    leftPressed = false;
    dragStarted = false;
    pressItem = nullptr;
    event->accept();
    if (!pressed || dragged) return;
    const TreeItemHandle handle = item ? item->handle : TreeItemHandle{};
    QPointer<TreeControl> self(this);
    if (item) {
        // Replays the held-back press to the base class, at the original point and with the
        // original modifiers, so that Qt makes the selection now. updateCaret runs inside this
        // call and reports TVC_BYMOUSE.
        QMouseEvent press(QEvent::MouseButtonPress, pressPoint, viewport()->mapToGlobal(pressPoint), Qt::LeftButton,
                          Qt::LeftButton, pressModifiers);
        selectionCause = TVC_BYMOUSE;
        QTreeWidget::mousePressEvent(&press);
        if (!self) return;
        selectionCause = TVC_UNKNOWN;
    }
    notifyCode(NM_CLICK);
    if (!self) return;
    const QPoint point = event->position().toPoint();
    const TreeHitTest hit = hitTest(point.x(), point.y());
    // A click on the state picture toggles it once the parent has seen the click.
    if ((style & TVS_CHECKBOXES) && (hit.flags & TVHT_ONITEMSTATEICON) && hit.item == handle) toggleState(find(handle));
    // The base class gets the release only if the pressed item has survived the notifications.
    if (find(handle)) QTreeWidget::mouseReleaseEvent(event);
}

void TreeControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    // Taken before the parent is told; the result holds a handle, which is looked up again
    // afterwards.
    const TreeHitTest hit = hitTest(point.x(), point.y());
    QPointer<TreeControl> self(this);
    // A double click toggles the item's branch unless the parent answers NM_DBLCLK.
    if (notifyCode(NM_DBLCLK) != 0 || !self) return;
    if (!(hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) return;
    if (TreeItem* item = find(hit.item); item && item->childCount() > 0) item->setExpanded(!item->isExpanded());
}

void TreeControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        notifyCode(NM_RETURN);
        return;
    case Qt::Key_Space:
        if (style & TVS_CHECKBOXES) {
            event->accept();
            // With no caret this does nothing, but the key is still used up and does not reach
            // Qt's own handling.
            toggleState(caret);
            return;
        }
        break;
    default:
        break;
    }
    QPointer<TreeControl> self(this);
    // Covers the selection changes Qt makes while handling the key; updateCaret passes the value
    // on to the parent.
    selectionCause = TVC_BYKEYBOARD;
    QTreeWidget::keyPressEvent(event);
    if (self) selectionCause = TVC_UNKNOWN;
}

void TreeControl::leaveEvent(QEvent* event) {
    setHotItem(nullptr);
    QTreeWidget::leaveEvent(event);
}

bool TreeControl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) setHotItem(nullptr);
    if (event->type() == QEvent::ToolTip && (style & TVS_INFOTIP)) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TreeHitTest hit = hitTest(help->pos().x(), help->pos().y());
        TreeItem* item = (hit.flags & TVHT_ONITEM) ? find(hit.item) : nullptr;
        if (!item) {
            QToolTip::hideText();
            return true;
        }
        TreeViewNotify record;
        record.itemNew = describe(item);
        // An empty string is put in for the parent to fill; if it stays empty or is removed, the
        // tip is hidden.
        record.text = std::string();
        notify(TVN_GETINFOTIP, record);
        if (record.text && !record.text->empty()) {
            const QString tip = QString::fromStdString(*record.text).toHtmlEscaped();
            QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>") + tip + QStringLiteral("</p>"),
                               viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

bool TreeControl::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        // The grab goes with the window's activation: a drag ends without a drop.
        leftPressed = false;
        dragStarted = false;
        pressItem = nullptr;
        // Sent to the tree itself, so the bound object also learns that the drag is over; the
        // press state is already cleared by then.
        sendMessage(this, WM_CAPTURECHANGED, 0, 0);
    }
    return QTreeWidget::event(event);
}

}  // namespace toolkit
