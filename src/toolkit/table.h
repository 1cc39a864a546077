#pragma once
// Table: the row-and-column table of the editor's dialogs. It wraps the list view (a
// ListViewControl of class "SysListView32") and defines the table interface: virtual operations
// that each send a list-view message to the table's own window, so that TableComponent, which
// draws its rows itself and answers the same messages, stands in wherever a Table is expected.
// Cells are UTF-16; the narrow operations take and give UTF-8, so getRowValues / setRowValues
// exchange whole rows without loss. Also: row drag and drop, selection helpers, check masks
// and the header sort arrow.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/component.h"

namespace toolkit {

class ImageList;
class DragImageWindow;

class Table : public Component {
public:
    // The list view's window style (child, visible, clip siblings and children, border, vertical
    // bar, tab stop, report view, selection shown always) and its window text.
    static constexpr uint32_t kListViewStyle = 0x56A10009u;
    static constexpr const char* kListViewText = "This is a Table.";
    // Grid lines, full-row selection, one-click activation and hot underline.
    static constexpr int kDefaultExtendedStyle = 0x861;

    Table();
    ~Table() override;

    // LVM_SETBKCOLOR with the colour, LVM_SETTEXTBKCOLOR with each channel + 24 (at most 255).
    void setBackgroundColor(COLORREF color) override;
    // LVM_SETTEXTCOLOR.
    void setForegroundColor(COLORREF color) override;
    // The window goes; the update flag and the drag (with its image) are cleared.
    void destroy() override;
    // create(parent, false).
    bool create(HWND parent) override;
    // WM_GETDLGCODE answers arrows, tab and characters; Tab moves the focus on (Shift+Tab back);
    // everything else goes to the list view's own procedure.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- the table interface (rows and columns count from 0) ----
    // Destroys an old window, makes the list view (LVS_OWNERDATA with ownerData), sets the
    // default extended style and binds it; true when a window exists.
    virtual bool create(HWND parent, bool ownerData);
    // Checked unless the row's state-image index is 1 (so without check boxes every row is).
    virtual bool isChecked(int row);
    // HDM_GETITEMCOUNT on the header (LVM_GETHEADER).
    virtual int getColumnCount();
    // LVM_SETCOLUMNWIDTH; -1 fits the texts, -2 the texts and the title.
    virtual void setColumnWidth(int column, int width);
    // Replaces the whole extended style.
    virtual void setExtendedStyle(int style);
    virtual bool ensureVisible(int row);
    virtual void removeAllItems();
    virtual void removeItem(int row);
    virtual int getExtendedStyle();
    virtual int getRowCount();
    // The cell's whole text, UTF-8; empty for a cell that does not exist.
    virtual std::string getItemText(int row, int column);
    // Inserts a row with text in column 0; index -1 appends. Answers the index used (-1: none).
    virtual int insertItem(const std::string& text, int index);
    // Row -1 means getRowCount(); column 0 inserts a new row there, other columns set the cell.
    virtual void putItemText(const std::string& text, int row, int column);
    // State image 2 when checked, 1 when not.
    virtual void setChecked(int row, bool checked);
    // Adds the row to the selection; other rows keep their state.
    virtual void selectRow(int row);
    // selectRow for every row, from the last to the first.
    virtual void selectAll();
    virtual std::vector<std::u16string> getRowValues(int row);
    // Sets values[c] into column c for each value; row -1 means the last row.
    virtual void setRowValues(int row, const std::vector<std::u16string>& values);

    // ---- helpers on the window ----
    // LVM_SETITEMTEXT; row -1 means the last row.
    void setItemText(const std::string& text, int row, int column);
    void setItemText(const std::u16string& text, int row, int column);
    // Appends a left-aligned column.
    void addColumn(const std::string& name, int width);
    // The header text of a column (empty for none); set again for another language.
    std::string getColumnTitle(int column);
    void setColumnTitle(int column, const std::string& name);
    // The first selected row, -1 when none.
    int getSelectedIndex();
    // The selected rows in ascending order.
    std::vector<int> getSelectedIndices();
    // Clears selection and focus on every row.
    void clearSelection();
    // The update flag: owners bracket their bulk changes so their notification handlers can
    // tell them from the user's.
    void beginUpdate() { updating = true; }
    void endUpdate() { updating = false; }
    bool isUpdating() const { return updating; }
    // Moves row from to position to (kept within the rows left after the removal); every row
    // keeps its own check state. Nothing happens for a negative or missing from, a negative to,
    // or from == to. With select the moved row is selected and scrolled into view.
    void moveRow(int from, int to, bool select);
    // Rows 0-31 only: rows from 32 on are never read into a mask, and set unticked.
    void setCheckedMask(uint32_t mask);
    uint32_t getCheckedMask();
    // The row's item data (a number owners sort by).
    void setRowData(int row, LPARAM value);

    // ---- row drag, driven by the owner window ----
    // On LVN_BEGINDRAG: shows the row's drag image at the action point, captures the mouse for
    // captureWindow (the list view then hands it its moves and the release) and starts the drag
    // with the first selected row as source. A null notification starts no drag.
    void beginDrag(HWND captureWindow, const NMLISTVIEW* notification);
    bool isDragging() const { return dragging; }
    // (source, row under the pointer or -1) during a drag; (0, 0) outside one.
    std::pair<int, int> getDragRows();
    // On WM_MOUSEMOVE: point is window's client point (signed halves). Marks the row under the
    // pointer drop-highlighted and moves the drag image; false outside a drag.
    bool dragOver(HWND window, LPARAM point, bool allowed);
    // On WM_LBUTTONUP: ends the drag; over a row of the table the selection is cleared and, with
    // move, the source row moves there and is selected. False outside a drag or the table.
    bool endDrag(bool move);

protected:
    bool updating = false;
    int dragSourceRow = 0;
    bool dragging = false;
    std::unique_ptr<ImageList> dragImage;

private:
    // The row under the screen point (LVM_HITTEST, then LVM_SUBITEMHITTEST); -1 for none.
    int rowAtScreen(WindowPoint screen);
    void clearDropHighlight();
    void finishDragState();
    // moveRow without the selection: answers the row the moved row landed on, -1 for none.
    int moveRowTo(int from, int to);

    HWND captureWindow = nullptr;
    std::unique_ptr<DragImageWindow> dragWindow;
};

// Sets the header item's sort arrow (HDF_SORTUP, HDF_SORTDOWN or 0), keeping its other format
// bits and marking it as a string item.
void setHeaderSortArrow(HWND header, int column, int arrow);

}  // namespace toolkit
