/*
 * Turns button clicks into row edits on a bound table and keeps the buttons' enabled state in step
 * with its selection. A click arrives in forwardCommand, is matched by window handle and runs one
 * of the edit methods. Each edit changes the table first, then refreshes the buttons, and tells
 * the listener of a removal or move last, so the listener sees the finished state.
 */
#include "toolkit/table_toolbar.h"

#include <cassert>

#include "foundation/file_logger.h"
#include "toolkit/table.h"

namespace toolkit {

TableToolbar::TableToolbar() = default;

TableToolbar::~TableToolbar() {
    // The buttons' windows are children of the bar, so they go before it does.
    plusButton.destroy();
    minusButton.destroy();
    upButton.destroy();
    downButton.destroy();
    destroy();
}

bool TableToolbar::onCreate() {
    ToolWindow::onCreate();
    for (Button* button : {static_cast<Button*>(&plusButton), static_cast<Button*>(&minusButton)}) {
        button->create(m_hWnd);
        button->setBounds(0, 0, 26, 20);
        addToolBar(button);
    }
    // Without direction buttons their handles stay null, which is why forwardCommand and
    // updateButtons test those handles before using them.
    if (!directionButtonsShown) return true;
    upButton.setDirection(0);
    downButton.setDirection(1);
    for (DirectionButton* button : {&upButton, &downButton}) {
        button->create(m_hWnd);
        button->setBounds(0, 0, 20, 20);
        addToolBar(button);
    }
    return true;
}

void TableToolbar::forwardCommand(WPARAM, LPARAM lParam) {
    const auto control = reinterpret_cast<HWND>(lParam);
    if (control == nullptr) return;
    if (control == plusButton.getHWND()) {
        addRow();
    } else if (control == minusButton.getHWND()) {
        removeSelectedRows();
    } else if (upButton.getHWND() && control == upButton.getHWND()) {
        moveSelectedRow(-1);
    } else if (downButton.getHWND() && control == downButton.getHWND()) {
        moveSelectedRow(1);
    }
}

void TableToolbar::setItemTable(Table* table) {
    mItemTable = table;
    updateButtons();
}

Table* TableToolbar::getItemTable() const {
    assert(mItemTable != nullptr && "TableToolbar: no table is bound");
    return mItemTable;
}

bool TableToolbar::hasTable() {
    if (mItemTable != nullptr) return true;
    if (!unboundLogged) {
        unboundLogged = true;
        logError("TableToolbar: a command came before a table was bound; nothing done");
    }
    return false;
}

void TableToolbar::updateButtons() {
    if (!hasTable()) return;
    const int selected = mItemTable->getSelectedIndex();
    minusButton.setEnabled(selected >= 0);
    plusButton.setEnabled(true);
    if (upButton.getHWND()) upButton.setEnabled(selected > 0);
    // With 3 rows and row 2 selected, 2 + 1 < 3 fails and down is disabled.
    if (downButton.getHWND()) downButton.setEnabled(selected >= 0 && selected + 1 < mItemTable->getRowCount());
}

void TableToolbar::moveSelectedRow(int step) {
    if (!hasTable()) return;
    const int from = mItemTable->getSelectedIndex();
    const int to = from + step;
    // Testing the target alone is not enough: with nothing selected, from is -1 and a step of 1
    // gives row 0.
    if (from < 0 || to < 0 || to >= mItemTable->getRowCount()) {
        updateButtons();
        return;
    }
    mItemTable->clearSelection();
    mItemTable->moveRow(from, to, true);
    updateButtons();
    if (listener != nullptr) listener->onRowMoved(*this);
}

void TableToolbar::addRow() {
    if (!hasTable()) return;
    if (listener == nullptr || !listener->onAddRow(*this)) {
        // The count before the append is the index of the new row: with 3 rows, row 3 is selected.
        const int count = mItemTable->getRowCount();
        mItemTable->putItemText("", -1, 0);
        mItemTable->selectRow(count);
    }
    updateButtons();
}

void TableToolbar::removeSelectedRows() {
    if (!hasTable()) return;
    const std::vector<int> selected = mItemTable->getSelectedIndices();
    if (selected.empty()) {
        updateButtons();
        return;
    }
    // Going from the back keeps the remaining indices right: for rows 1 and 3, removing 1 first
    // would turn 3 into 2. This relies on the list being in ascending order.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) mItemTable->removeItem(*it);
    const int lowest = selected.front();
    const int count = mItemTable->getRowCount();
    // Of 5 rows with 3 and 4 removed, 3 are left, so row 2 is selected. When no row is left this
    // passes -1.
    mItemTable->selectRow(lowest < count ? lowest : lowest - 1);
    updateButtons();
    if (listener != nullptr) listener->onRowsRemoved(*this);
}

}  // namespace toolkit
