#pragma once
// TableToolbar: a small tool bar that edits the rows of the Table it is bound to: plus appends an
// empty row and selects it, minus removes the selected rows. A listener may take over adding and
// is told about removals. Its two direction buttons are made with it but never given a window.
// Before a table is bound the commands do nothing (one log line); getItemTable answers null.
#include "toolkit/glyph_buttons.h"
#include "toolkit/tool_window.h"

namespace toolkit {

class Table;

class TableToolbar : public ToolWindow {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // True when the listener added the row itself (the empty row is then not appended).
        virtual bool onAddRow(TableToolbar& toolbar) = 0;
        virtual void onRowsRemoved(TableToolbar& toolbar) = 0;
    };

    TableToolbar();
    ~TableToolbar() override;

    // The buttons' commands: plus adds a row, minus removes the selected ones; others are dropped.
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    // Makes plus and minus (26 x 20 each) and lines them up, plus first.
    bool onCreate() override;

    // Minus is enabled exactly when the table has a selected row; plus stays enabled.
    virtual void updateButtons();
    virtual void addRow();
    // Removes the selected rows from the highest to the lowest, then selects the row now at the
    // lowest index (or the one before it, at the end).
    virtual void removeSelectedRows();

    void setItemTable(Table* table);
    // The bound table (null before setItemTable; a debug build asserts).
    Table* getItemTable() const;
    void setListener(Listener* value) { listener = value; }
    Listener* getListener() const { return listener; }
    PlusButton& getPlusButton() { return plusButton; }
    MinusButton& getMinusButton() { return minusButton; }

private:
    // True with a table bound; else logs once and answers false.
    bool hasTable();

    PlusButton plusButton;
    MinusButton minusButton;
    DirectionButton upButton;
    DirectionButton downButton;
    Table* mItemTable = nullptr;
    Listener* listener = nullptr;
    bool unboundLogged = false;
};

}  // namespace toolkit
