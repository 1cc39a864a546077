#pragma once
// TableComponent: a table that draws itself (striped rows, drawn check boxes, row numbers, a
// dark look, a rubber-band selection) and keeps its rows in its own columns. It answers the
// list-view messages of the table interface in its window procedure, so every Table operation
// written as a message works on it unchanged. Rows are the vertical scroll unit; columns are
// laid out in pixels. Selection changes and check-box toggles go to the table model's
// listeners and, as list-view notifications, to the component's listeners or its parent.
//
// Texts are UTF-16 in the cells; the narrow operations take and give UTF-8.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetrics>

#include "toolkit/image_list.h"
#include "toolkit/scrollbar.h"
#include "toolkit/table.h"
#include "toolkit/table_model.h"

namespace toolkit {

class TableComponent : public Table, public Scrollbar {
public:
    enum MouseMode : int { MOUSE_IDLE = 0, MOUSE_BAND = 1, MOUSE_RESIZE = 3 };
    static constexpr uintptr_t AUTO_SCROLL_TIMER = 1;
    static constexpr int AUTO_SCROLL_INTERVAL = 10;
    // Widths below this become this much (the narrowest column a user can make).
    static constexpr int MIN_COLUMN_WIDTH = 24;

    TableComponent();
    ~TableComponent() override;

    // ---- window and component ----
    void destroy() override;
    bool create(HWND parent) override;
    bool create(HWND parent, bool ownerData) override;
    void applyTheme() override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    bool onTimer(uintptr_t timerId, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onKeyDown(WPARAM key, LPARAM lParam) override;
    bool onLButtonUp() override;
    bool onLButtonDown(int x, int y) override;
    bool onRButtonDown(int x, int y) override;
    bool onLButtonDblClk(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    bool onMouseWheel(int x, int y, int keys, int notches) override;
    void onMouseLeave() override;

    // ---- the table interface ----
    bool isChecked(int row) override;
    int getColumnCount() override;
    void setColumnWidth(int column, int width) override;
    void setExtendedStyle(int style) override;
    bool ensureVisible(int row) override;
    void removeAllItems() override;
    void removeItem(int row) override;
    int getRowCount() override;
    std::string getItemText(int row, int column) override;
    void setChecked(int row, bool checked) override;
    void selectRow(int row) override;
    void selectAll() override;
    std::vector<std::u16string> getRowValues(int row) override;
    void setRowValues(int row, const std::vector<std::u16string>& values) override;
    // Inserts a row with text in column 0 before index (0..count); answers index, or -1 when
    // the index is outside 0..count or there are no columns (nothing changes then).
    virtual int insertRowAt(const std::u16string& text, int index);
    // Removes count rows from first on, keeping to the rows that exist.
    virtual void removeRows(int first, int count);

    // ---- scrolling (rows down, pixels across) ----
    int getContentHeight() override;
    int getContentWidth() override;
    LRESULT onScroll(UINT message, WPARAM wParam) override;

    // ---- cells ----
    // Row < 0 means the last row. False when the column does not exist; a missing row of an
    // existing column changes nothing.
    bool setValueAt(const std::u16string& text, int row, int column);
    bool setValueAt(const std::string& text, int row, int column);
    std::u16string getValueAt(int row, int column) const;
    // Index -1 appends.
    int insertRow(const std::u16string& text, int index);
    int insertRow(const std::string& text, int index);
    // Throws Exception for a column that does not exist.
    void setRowNumbersVisible(bool visible, int column);
    void enableCheckBoxes(int column);
    void setShowFocusRow(bool show);
    // Paints the row under the pointer in the hot colours (a selected row keeps its own).
    void setHotTracking(bool on);
    bool isHotTracking() const { return hotTracking; }
    // The row under the pointer while hot tracking is on, else -1.
    int getHotRow() const { return hotRow; }

    // ---- geometry ----
    int getHeaderHeight() const;
    int getRowHeight() const;
    int getTopIndex() const;
    int getCountPerPage() const;
    int measureColumn(int column, const LogFont& measureFont, int row) const;
    void updateLayout();
    void setTopRow(int row);
    bool isRowOnScreen(int row) const;
    // The row under the client point (and its column), -1 when none.
    int rowAt(int x, int y, int* column = nullptr) const;
    bool hitCheckBox(int x, int y) const;
    // True near a divider in the header band; sets the hot column either way.
    bool hitColumnDivider(int x, int y);

    TableModel* getModel() const { return model.get(); }
    TableColumnModel& getColumns() { return columns; }
    TableColours& getColours() { return colours; }
    int getMouseMode() const { return mouseMode; }
    int getHotColumn() const { return hotColumn; }
    int getAnchorRow() const { return anchorRow; }
    ImageList* getImageList() const { return imageList; }

protected:
    // The rows' window procedure part: the list-view and header messages. Answers nullopt for a
    // message that is not one of them.
    std::optional<LRESULT> answerListMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT getItem(LVITEM* item);
    LRESULT setItem(const LVITEM* item);
    LRESULT insertColumn(const LVCOLUMN* column);
    LRESULT findItem(int start, const LVFINDINFO* info);
    LRESULT getSubItemRect(int row, ListRect* rect);
    LRESULT hitTest(LVHITTESTINFO* info);
    LPARAM createDragImage(int row);
    // Writes state to every column's row (existing rows only).
    void storeState(int row, int state);
    // The first row at or after start with the selected (LVNI_SELECTED) or focused
    // (LVNI_FOCUSED) bit; -1 when none.
    int nextItem(int start, uint32_t relation) const;
    int firstSelectedRow();
    std::vector<int> selectedRows();
    void fireSelectionChanged(int firstRow, int column);
    int clickAt(int x, int y);
    void followBand(int x, int y);
    void layoutColumns();
    struct PaintBatch;
    void paintColumn(Graphics& g, PaintBatch& batch, TableColumn& column, int offset, bool hot, bool active);
    void drawCell(Graphics& g, PaintBatch& batch, TableItem& item, COLORREF textColour, int number, int x, int y,
                  int width, int height, const ImageList* images);
    void drawCheckBox(Graphics& g, int x, int y, bool checked);
    Rect autoScrollRect() const;
    const QFontMetrics& cellMetrics() const;
    const QFont& cellMetricsFont() const;
    bool isControlHeld() const;

    int extendedStyle = 0;
    TableColours colours;
    // Set by LVM_SETIMAGELIST; the owner keeps it (as with Table), and keeps it alive while set.
    ImageList* imageList = nullptr;
    std::unique_ptr<TableModel> model;
    TableColumnModel columns;
    int mouseMode = MOUSE_IDLE;
    struct ContentPoint {
        int x = 0;
        int y = 0;
    };
    ContentPoint bandStart;
    ContentPoint bandEnd;
    int autoScrollCredit = 0;
    uintptr_t autoScrollTimer = 0;
    int hotColumn = -1;
    bool hotTracking = false;
    int hotRow = -1;
    int anchorRow = -1;
    bool showFocusRow = false;
    // Where the pointer last was (client coordinates), for the auto-scroll timer.
    int pointerX = 0;
    int pointerY = 0;
    // Expires with the object: a pending scroll-bar update of a table gone does nothing.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
    bool scrollBarsPending = false;
    mutable std::unique_ptr<QFont> metricsQFont;
    mutable std::unique_ptr<QFontMetrics> metrics;
    mutable LogFont metricsFont;
};

}  // namespace toolkit
