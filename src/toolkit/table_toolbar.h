#pragma once
// TableToolbar: a small tool bar that edits the rows of the Table it is bound to: plus appends an
// empty row and selects it, minus removes the selected rows. A listener may take over adding and
// is told about removals and moves. Its two direction buttons (up, down) get windows only when
// asked for before the tool bar is made; they move the selected row one place. Before a table is bound the commands do nothing (one log line); getItemTable answers null.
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
        // The selected row moved one place up or down (the cells went with it).
        virtual void onRowMoved(TableToolbar& toolbar) { (void)toolbar; }
    };

    TableToolbar();
    ~TableToolbar() override;

    // The buttons' commands: plus adds a row, minus removes the selected ones; others are dropped.
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    // Makes plus and minus (26 x 20 each) and, when asked for, up and down (20 x 20 each), and
    // lines them up in that order.
    bool onCreate() override;
    // Up and down get windows too (call before the tool bar is made).
    void setDirectionButtonsShown(bool shown) { directionButtonsShown = shown; }

    // Minus is enabled exactly when the table has a selected row; plus stays enabled.
    virtual void updateButtons();
    virtual void addRow();
    // Removes the selected rows from the highest to the lowest, then selects the row now at the
    // lowest index (or the one before it, at the end).
    virtual void removeSelectedRows();
    // Moves the selected row by step (-1 up, 1 down) when there is a row there.
    virtual void moveSelectedRow(int step);

    void setItemTable(Table* table);
    // The bound table (null before setItemTable; a debug build asserts).
    Table* getItemTable() const;
    void setListener(Listener* value) { listener = value; }
    Listener* getListener() const { return listener; }
    PlusButton& getPlusButton() { return plusButton; }
    MinusButton& getMinusButton() { return minusButton; }
    DirectionButton& getUpButton() { return upButton; }
    DirectionButton& getDownButton() { return downButton; }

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
    bool directionButtonsShown = false;
};

}  // namespace toolkit
