#pragma once
// MyrTrapTablePnae: the trap list under the item-table page. One row per trap of the project's
// trap list with a check box (the shown item table's choice of traps; only the first 32 traps
// have one that counts), editors of the selected trap under the table, and a row menu that
// moves a trap up or down (its bits move with it in every item table) or clears it. An editor
// change stores only its own field into the selected trap; every table notification and every
// change goes to the owner as WM_NOTIFY from the pane, which marks the sheet changed.
#include <functional>

#include "toolkit/button.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"
#include "toolkit/table_component.h"
#include "toolkit/text_area.h"

class ItemTableData;
class TreasureBoxTrapData;

namespace editor {

class MyrTrapTablePnae : public toolkit::GroupComponent {
public:
    enum MenuCommand : int { kUp = 1, kDown = 2, kClear = 3 };
    // The notice sent to the owner for an editor change (WM_NOTIFY code).
    static constexpr int kTrapChanged = 0x7E01;

    MyrTrapTablePnae();
    ~MyrTrapTablePnae() override;

    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;

    // Relists skills and scripts (keeping the boxes' positions) and the traps.
    virtual void refresh();
    // The check boxes from and into an item table's trap set.
    void showTraps(const ItemTableData& record);
    void storeTraps(ItemTableData& record);
    // Writes the row's cells from the trap at that position (nothing while the table updates).
    void showTrapRow(int row);
    void showInEditors(const TreasureBoxTrapData& trap);

    bool isMenuItemEnabled(int command);
    // Runs a row-menu command as the menu would; false when it is not enabled.
    bool runMenuCommand(int command);
    void showRowMenu();

    toolkit::TableComponent& getTable() { return table; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::TextField& getOtherNameField() { return otherNameField; }
    toolkit::ComboBox& getSkillBox() { return skillBox; }
    toolkit::ComboBox& getScriptBox() { return scriptBox; }
    toolkit::Button& getScriptButton() { return scriptButton; }
    toolkit::ComboBox& getContentsBox() { return contentsBox; }
    toolkit::ComboBox& getTargetBox() { return targetBox; }

    // The script database dialog the "..." button runs over the pane (initial row: the script
    // box's script, -1 for none); the pane refills its script box afterwards.
    static std::function<void(toolkit::HWND owner, int initialRow)>& scriptDialogRunner();

private:
    void storeField(int field);
    void notifyOwner(int code);
    void moveTrap(int from, int to);
    void chooseScript();
    void fillScriptBox();

    toolkit::TableComponent table;
    toolkit::TextField nameField;
    toolkit::TextField otherNameField;
    toolkit::ComboBox skillBox;
    toolkit::ComboBox scriptBox;
    toolkit::Button scriptButton;
    toolkit::ComboBox contentsBox;
    toolkit::ComboBox targetBox;
    bool filling = false;
};

}  // namespace editor
