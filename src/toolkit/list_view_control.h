#pragma once
// ListViewControl: the stand-in of the system list view in report mode (class "SysListView32"):
// a flat QTreeView (uniform rows, no root decoration, Qt's own drag and drop and selection off)
// over ListViewRows. It answers the list-view messages with the system control's results and
// sends its notifications to the parent window as WM_NOTIFY: LVN_ITEMCHANGED for every change
// of a row's state bits, LVN_KEYDOWN before a key acts, LVN_BEGINDRAG, LVN_COLUMNCLICK, the NM_
// clicks and NM_CUSTOMDRAW per paint and per painted row. Selection follows the extended
// selection gestures (click, Ctrl, Shift, arrows, pages, Home, End), kept in the state bits.
//
// Row drag: while a window other than the list holds the toolkit's mouse capture (Table's
// beginDrag), the moves and the button release the list receives go to that window as
// WM_MOUSEMOVE and WM_LBUTTONUP in its client coordinates.
#include <QTreeView>
#include <memory>

#include "toolkit/list_view_rows.h"

namespace toolkit {

class ImageList;
class ListViewHeader;

class ListViewControl : public QTreeView {
public:
    explicit ListViewControl(QWidget* parent);
    ~ListViewControl() override;

    // The list-view messages; handled is false for any other message.
    LRESULT procedure(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    ListViewRows& model() { return rows; }
    ListViewHeader* headerView() const { return headerWidget; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The per-cell stage of a row that asked for it: fills the cell with the colour the owner
    // answered and gives the text colour to use.
    uint32_t paintCellColours(QPainter& painter, const QRect& cell, int row, int column, uint32_t text,
                              uint32_t background) const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Colours {
        uint32_t background;
        uint32_t textBackground;
        uint32_t text;
    };
    // State changes: applies the masked state and raises LVN_ITEMCHANGED when bits changed.
    void changeState(int row, uint32_t state, uint32_t mask);
    void changeStateAll(uint32_t state, uint32_t mask);
    LRESULT notify(int code, int row = -1, int column = 0, QPoint action = {});
    LRESULT notifyRecord(void* record);
    void notifyChange(int row, uint32_t oldState, uint32_t newState);
    // Selection gestures.
    void selectByGesture(int row, Qt::KeyboardModifiers modifiers);
    void setFocusRow(int row);
    int focusRow() const;
    void toggleCheck(int row);
    bool hasCheckBoxes() const { return (extendedStyle & LVS_EX_CHECKBOXES) != 0; }
    QRect checkBoxRect(int row) const;  // viewport coordinates
    // Geometry in the list's own (client) coordinates.
    QPoint toViewport(QPoint client) const;
    QRect toClient(QRect viewportRect) const;
    int hitTest(LVHITTESTINFO& info) const;
    // hitTest at a mouse event's position; client receives that position in client coordinates.
    int hitTestEvent(const QMouseEvent& event, LVHITTESTINFO& info, QPoint& client) const;
    int fittingWidth(int column, bool withTitle) const;
    ImageList* createDragImage(int row, ListPoint* origin);
    int pageRows() const;

    ListViewRows rows;
    ListViewHeader* headerWidget = nullptr;
    uint32_t extendedStyle = 0;
    Colours colours;
    ImageList* smallImages = nullptr;
    ImageList* stateImages = nullptr;
    int anchorRow = -1;
    // Custom draw: the answer of this paint's CDDS_PREPAINT.
    LRESULT prepaintAnswer = 0;
    // A left press that may turn into a drag.
    bool pressed = false;
    int pressRow = -1;
    QPoint pressPoint;
    bool dragNotified = false;
};

// The list view's procedure for the list-view window (a ListViewControl); handled is false
// for any other window or message.
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

}  // namespace toolkit
