#pragma once
// BaseDataTable: a small entry table of one record (column 0 numbers the rows) with a number
// field, a choice box and a plus, minus, up and down tool bar under it. The base numbers the rows, sorts by a
// clicked column with the subclass's three-way compare (stable; without a compare nothing
// changes), moves rows by drag (a drop outside the list changes nothing) and keeps a selected
// row light blue while the focus is elsewhere; the subclass says what the editors mean.
#include <string>

#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/table.h"
#include "toolkit/table_toolbar.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class BaseDataTable : public toolkit::GroupComponent, public toolkit::TableToolbar::Listener {
public:
    // A selected row's background while the list has no focus.
    static constexpr COLORREF kInactiveSelection = 0xFFD790;  // RGB(144, 215, 255)
    static constexpr int kMaxRows = 255;

    BaseDataTable();
    ~BaseDataTable() override;

    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    // -1, 0 or 1 for the cells of a column; the base has none (no sorting).
    virtual bool hasCompare() const { return false; }
    virtual int compareCells(const std::string& a, const std::string& b, int column) const;
    virtual void addEntry() = 0;
    virtual void updateTools() = 0;
    virtual void onRowSelected() = 0;
    virtual int getMaxRowCount() const { return kMaxRows; }
    virtual void sortByColumn(int column);
    virtual void renumberRows();
    virtual toolkit::LRESULT onNotify(toolkit::NotifyHeader& header);
    virtual toolkit::LRESULT onCustomDraw(toolkit::NMLVCUSTOMDRAW& draw);

    // TableToolbar::Listener
    bool onAddRow(toolkit::TableToolbar& toolbar) override;
    void onRowsRemoved(toolkit::TableToolbar& toolbar) override;
    // Up or down moved the selected row: the rows are numbered again.
    void onRowMoved(toolkit::TableToolbar& toolbar) override;

    // Tells the page that the rows changed (a WM_COMMAND with kRowsEdited from this window), so
    // that it counts as edited: every change of the rows by the author goes through here.
    void notifyEdited();
    static constexpr int kRowsEdited = 0x7E01;

    // The tool bar's width (plus and minus 26 wide, up and down 20), and the height of the row of editors under the table
    // (fixed: a tool bar not yet laid out reports no height of its own).
    static constexpr int kToolbarWidth = 92;
    static constexpr int kToolRowHeight = 20;
    // The usual layout on a resize: the table over the whole width, and under it the number field
    // (numberWidth wide), the choice box and the tool bar at the right edge.
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    toolkit::Table& getTable() { return table; }
    toolkit::UpDownTextField& getNumberField() { return numberField; }
    toolkit::ComboBox& getChoice() { return choice; }
    toolkit::TableToolbar& getToolbar() { return toolbar; }

protected:
    int numberWidth = 32;
    toolkit::Table table;
    toolkit::UpDownTextField numberField;
    toolkit::ComboBox choice;
    toolkit::TableToolbar toolbar;
};

}  // namespace editor
