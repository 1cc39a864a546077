#pragma once
// BaseGameDatabaseDialog: the part of every record dialog that knows no record type. A record
// table on the left ("000: name" per record, in list order), the "Change Maximum..." button
// under it, the name field and the id label on the right, the hamburger button over the
// table's header that opens the side filter pane, the row drag and the refusal signal. The
// record operations are virtual; GameDatabaseDialog<Database, Model> binds them to one list.
#include <memory>
#include <string>

#include "editor/database/filter_pane.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/events.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/label.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"
#include "toolkit/table.h"
#include "toolkit/text_area.h"

namespace editor {

// a x t + b x (1 - t) per channel of two 0x00BBGGRR colours, each channel cut to an integer.
COLORREF blendColor(COLORREF a, COLORREF b, double t);

class BaseGameDatabaseDialog : public toolkit::Dialog,
                               public toolkit::ActionListener,
                               public FilterPane::FilterListener {
public:
    // Commands of the row menu (a marker's command is kMarkerCommandBase + its id).
    enum : int {
        kCopyCommand = 1,
        kPasteCommand = 2,
        kClearCommand = 3,
        kEditMarkerCommand = 200,
        kClearMarkerCommand = 201,
        kMarkerCommandBase = 10000,
    };
    // The main window's command that opens the marker database editor.
    static constexpr int kMarkerDatabaseCommand = 237;
    // Control ids of the standard controls (high, so the concrete dialogs keep theirs).
    enum : int { kMaximumButtonId = 0x7F00, kNameFieldId = 0x7F01, kFilterButtonId = 0x7F02 };
    // Rows beyond this count are refused ("Exception: Too much data").
    static constexpr int kMaxRows = 65535;
    // Row texts hold at most this many CP932 bytes of the name.
    static constexpr size_t kMaxRowNameBytes = 200;
    // Background of a selected row while the table has no keyboard focus, and of a filter match.
    static constexpr COLORREF kInactiveSelectionColor = 0xFFD790;
    static constexpr COLORREF kFilterMatchColor = 0xB3F0D1;

    BaseGameDatabaseDialog();
    ~BaseGameDatabaseDialog() override;

    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;

    // The hamburger button toggles the side pane.
    void actionPerformed(toolkit::ActionEvent& event) override;
    // The side pane's criteria changed: the rows are tinted again.
    void onFilterChanged(FilterPane& pane) override { repaintList(pane); }
    virtual void repaintList(FilterPane& pane);

    virtual int getDataCount() = 0;
    // The record's name in the current data language (record indices only).
    virtual std::u16string getDataName(int i) = 0;
    virtual void setDataCount(int count) = 0;
    virtual int getMaxDataCount() { return 255; }
    virtual bool isEditable(int i) { return i >= 1; }
    virtual void onRowsMoved(int from, int to) = 0;
    virtual bool isCopyable(int i) { return i >= 0; }
    virtual bool isClearable(int i) { return isEditable(i); }
    // The fields when no record is current any more (the list became empty): the name field
    // and the id label are cleared; dialogs with more fields clear theirs too.
    virtual void showNoData();
    // Called after each change of the name field's text.
    virtual void onNameChanged(const std::u16string& text) { (void)text; }
    // Row i shows "%03d: " and the name cut to its longest prefix of 200 CP932 bytes.
    virtual void setRowText(const std::u16string& text, int i);

    // ---- the standard controls ----
    // The table at (x, y), as high as the window minus 40 minus y, one column "Name".
    void createRecordTable(int x, int y, int width);
    // "Change Maximum..." under the table, as wide as it and 20 high.
    void createMaximumButton();
    // The "Name" caption, the name field under it and, with withId, the id label at
    // (x + width - 50, 4). Answers y + 2 x rowHeight.
    int createNameField(int x, int y, int width, int rowHeight, bool withId);
    // Takes the pane; the hamburger button goes over the table's header. The table must exist
    // (std::logic_error otherwise).
    void setFilterPane(std::unique_ptr<FilterPane> pane);

    // ---- rows ----
    // Above 65535 rows (a negative count too): "Exception: Too much data", nothing changes.
    void setRowCount(int count);
    void refreshRows();
    // The name column widens to fit the longest row.
    void fitNameColumn();
    int getSelectedIndex() { return itemTable.getSelectedIndex(); }
    bool setUpdating(bool flag) {
        const bool previous = updating;
        updating = flag;
        return previous;
    }
    bool isUpdating() const { return updating; }
    bool canMoveRow(int from, int to) { return isEditable(from) && isEditable(to) && to >= 0 && from != to; }
    // Ends a row drag that had no release (lost capture, Esc, deactivation) as a drop outside
    // every row: nothing moves, the current row stays selected, the updating flag goes down.
    void cancelRowDrag();

    void setName(const std::u16string& text);
    std::u16string getName() const { return nameField.getWideText(); }
    int getInitialIndex() const { return initialIndex; }
    void setInitialIndex(int i) { initialIndex = i; }
    int getCurrentIndex() const { return currentIndex; }

    void toggleSidePane();
    // Tells the sheet (as a page) and the Apply button that something changed: every edit of the
    // author, the row operations (paste, clear, markers, a changed count, a dropped row) included.
    // Nothing while the fields are being filled with a record to show.
    virtual void notifyModified() {
        if (!filling) markChanged();
    }
    // While the fields show a record (showData), the commands their filling sends are no edits:
    // as a page, they do not tell the sheet that something changed. Answers the previous state.
    bool setFilling(bool flag) {
        const bool previous = filling;
        filling = flag;
        return previous;
    }

    // The change of the record count through NumberSelectDialog (the count button's command).
    void changeMaximum();
    // A refused action: the warning beep and a short tip at the record table naming why.
    void refuse(const std::string& reason);

    toolkit::Table& getItemTable() { return itemTable; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::Label& getIdLabel() { return idLabel; }
    toolkit::Button& getMaximumButton() { return maximumButton; }
    toolkit::HamburgerButton& getFilterButton() { return filterButton; }
    FilterPane* getSidePane() const { return sidePane.get(); }

    // Custom draw of the record table reaches the dialog also as a sheet page, whose own
    // notification answer would lose the colours.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;

protected:
    // Whether the dialog holds edits not applied yet (its Apply button enabled): Escape and the
    // close box then ask before they drop them (keepsEditsOnEscapeOrClose). Dialogs without an
    // Apply button answer from their list (GameDatabaseDialog).
    virtual bool hasEditsNotApplied();
    // The colours of row (selection, then the filter tint, then the marker's colour, each
    // blended over the one before); CDRF_NEWFONT when any applies, else 0.
    int paintRowColors(toolkit::NMLVCUSTOMDRAW& draw, int row, bool filterMatch, int markerId);
    // The "Marker" submenu (every marker of the marker database, "Clear Marker", "Edit
    // Marker") and a separator after it.
    void addMarkerMenu(toolkit::PopupMenu& menu, bool anySelected);
    // "&Copy", "&Paste", a separator and "Clear", each enabled as given.
    void addRecordMenu(toolkit::PopupMenu& menu, bool copyEnabled, bool pasteEnabled, bool clearEnabled);
    // Command 237 to the main window (the marker database editor), then the rows repainted.
    void openMarkerDatabase();
    static std::string rowRefusedText(int row);
    static std::string selectOneRowText();
    void selectCurrentRow();
    void onDragMouseMove(toolkit::HWND window, toolkit::LPARAM point);
    void onDragRelease();

    bool updating = false;
    bool filling = false;
    toolkit::Button maximumButton;
    std::unique_ptr<FilterPane> sidePane;
    toolkit::HamburgerButton filterButton;
    toolkit::Label idLabel;
    toolkit::TextField nameField;
    toolkit::Table itemTable;
    int initialIndex = 0;
    int currentIndex = -1;
};

}  // namespace editor
