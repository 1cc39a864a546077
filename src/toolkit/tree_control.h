#pragma once
// TreeControl: the tree control stand-in, a one-column QTreeWidget without header, registered
// as "SysTreeView32". Items are reached by handle (tree_items.h). It behaves as the tree its
// callers expect: the TVS_ styles (buttons, root marks, label editing, drag start, selection
// shown without focus, check boxes, hot tracking, one branch open, info tips, full-row
// selection), and it tells its parent window by WM_NOTIFY with a TreeViewNotify record:
// TVN_SELCHANGED, TVN_ITEMEXPANDED, TVN_BEGINDRAG, TVN_DELETEITEM, TVN_BEGINLABELEDIT,
// TVN_ENDLABELEDIT, TVN_GETINFOTIP, and NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_RETURN (a plain
// NotifyHeader). Destroying the widget drops its items without a notification.
//
// The viewport is the client area: mouse messages to the bound object carry viewport
// coordinates, and so do hitTest and the drag point.
#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "toolkit/tree_items.h"

namespace toolkit {

class ImageList;
class TextField;

struct TreeHitTest {
    TreeItemHandle item{};
    uint32_t flags = 0;  // TVHT_
};

class TreeControl : public QTreeWidget {
public:
    static constexpr int kIndent = 19;

    explicit TreeControl(QWidget* parent);
    ~TreeControl() override;

    // Applies the TVS_ bits (the record keeps them as the window's style).
    void setTreeStyle(uint32_t style);
    uint32_t getTreeStyle() const { return style; }
    // The lists items are drawn from; not owned (null: none).
    void setImageLists(const ImageList* images, const ImageList* states);

    TreeItemHandle insertItem(const std::string& text, TreeItemHandle parent, TreeItemHandle after,
                              LPARAM value);
    // Tells TVN_DELETEITEM for every item of the subtree, children before their parent, then
    // deletes it; TVI_ROOT deletes every item. False for a null or stale handle.
    bool deleteItem(TreeItemHandle item);
    TreeItem* find(TreeItemHandle item) const { return table.find(item); }
    int getCount() const { return static_cast<int>(table.size()); }

    TreeItemHandle getNextItem(TreeItemHandle item, int relation) const;
    // TVGN_CARET selects (null: nothing), TVGN_DROPHILITE marks the drop target (null: none).
    bool selectItem(TreeItemHandle item, int relation);
    bool expand(TreeItemHandle item, int action);
    bool ensureVisible(TreeItemHandle item);
    TreeHitTest hitTest(int x, int y) const;
    // The row of the item in client coordinates (empty when not shown).
    QRect getItemRect(TreeItemHandle item) const;
    // Starts editing the label (TVN_BEGINLABELEDIT may refuse); the editor or null.
    HWND editLabel(TreeItemHandle item);
    // The label editor while one is open, else null.
    HWND getEditControl() const;
    void setColors(QColor background, QColor text);
    // Repaints the item's row.
    void repaintItem(const TreeItem* item);

    // Sends WM_NOTIFY to the parent window; the parent's answer.
    LRESULT notify(int code, TreeViewNotify& record);
    LRESULT notifyCode(int code);

    int rowHeight() const { return itemHeight; }
    const ImageList* getStateImages() const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TreeLabelDelegate;
    struct RowLayout {
        QRect state;
        QRect icon;
        QRect label;
    };
    RowLayout layoutRow(const TreeItem* item, const QRect& cell) const;
    bool showsButton(const TreeItem* item) const;
    // Scrolls the item into view, opening its ancestors without telling it.
    void scrollQuietly(TreeItem* item);
    void updateCaret();
    void onExpansion(QTreeWidgetItem* item, bool expanded);
    void toggleState(TreeItem* item);
    void setHotItem(TreeItem* item);
    void updateItemHeight();
    void forget(TreeItem* item);

    TreeItemTable table;
    uint32_t style = 0;
    const ImageList* images = nullptr;
    const ImageList* states = nullptr;
    std::unique_ptr<ImageList> checkBoxes;
    int itemHeight = 18;
    TreeItem* dropTarget = nullptr;
    TreeItem* hotItem = nullptr;
    // The selected item (Qt's current item may be one that is not selected).
    TreeItem* caret = nullptr;
    int selectionCause = TVC_UNKNOWN;
    bool quietSelection = false;
    bool programExpansion = false;
    bool destroying = false;
    // The left press that may start a drag: its point and item, and whether it did.
    QPoint pressPoint;
    Qt::KeyboardModifiers pressModifiers;
    TreeItem* pressItem = nullptr;
    bool leftPressed = false;
    bool dragStarted = false;
    // The label editor's field (the EDIT stand-in bound to a TextField) and the edit's state.
    std::unique_ptr<TextField> labelField;
    QPointer<QWidget> labelEditor;
    TreeItem* editedItem = nullptr;
    bool editEnded = false;
};

}  // namespace toolkit
