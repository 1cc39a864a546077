#pragma once
// "Flag Manager": every flag of the flag list in one table (No, ID, Name, Value). The table
// holds the edits while the dialog runs; OK writes Data/FlagList.xml from it and reloads the
// list; a table left as it was shown writes nothing, so the file keeps its bytes. Names are
// shown and kept raw (the writer escapes them once). A failed write shows one
// message and keeps the dialog open with its table; a list that could not be read is never
// overwritten. Cancel leaves the list and the file alone.
#include <string>
#include <vector>

#include "database/flag_database.h"
#include "toolkit/dialog.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/text_area.h"

namespace toolkit {
class PopupMenu;
}

namespace editor {

class FlagListDialog : public toolkit::Dialog {
public:
    enum : int { kNewId = 100, kDeleteId = 101, kUpId = 102, kDownId = 103, kNameId = 104 };
    // The row menu's commands.
    enum : int { kSetTrue = 1, kSetFalse = 2, kDeleteRows = 3 };

    FlagListDialog();
    ~FlagListDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Escape and the close box ask before they drop rows that differ from the rows shown first.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;

    // New: a row at the end with the smallest free id, the name field's text and "false".
    void appendFlag();
    // Delete: the selected rows go; the row now at the lowest removed position is selected.
    void deleteSelectedRows();
    // Up (-1) or down (+1): the first selected row moves one place.
    void moveSelectedRow(int step);
    void fillRowMenu(toolkit::PopupMenu& menu);
    void runRowCommand(int id);
    void updateButtons();
    // The table as the writer takes it.
    std::vector<FlagTableRow> tableRows();

    toolkit::TableComponent& getTable() { return table; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::PlusButton& getNewButton() { return newButton; }
    toolkit::MinusButton& getDeleteButton() { return deleteButton; }
    toolkit::DirectionButton& getUpButton() { return upButton; }
    toolkit::DirectionButton& getDownButton() { return downButton; }

private:
    void appendRow(const std::u16string& number, const std::u16string& id, const std::u16string& name,
                   const std::u16string& value);
    void selectOnly(int row);
    void selectionChanged();
    void nameEdited();
    void showRowMenu();

    toolkit::PlusButton newButton;
    toolkit::MinusButton deleteButton;
    toolkit::DirectionButton upButton;
    toolkit::DirectionButton downButton;
    toolkit::TextField nameField;
    // Tells the dialog of a right click (NM_RCLICK) once, when the button is released.
    toolkit::TableComponent table;
    // The table as it was filled: OK on the same rows writes nothing.
    std::vector<FlagTableRow> shownRows;
};

}  // namespace editor
