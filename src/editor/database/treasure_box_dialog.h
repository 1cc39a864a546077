#pragma once
// "TreasureBox Manager" (command 226): the project's treasure boxes (Data/TreasureBoxList.xml),
// each holding gold or one item (by the item's id) and an opened flag. Every edit of the
// shown box reaches the list at once; OK saves the list (a failure shows one message and keeps
// the dialog open); Cancel puts the list back as it was when the dialog opened. Map events
// know a box by its position: deleting a box that is not the last asks first, and every row
// is renumbered after a delete.
#include <string>
#include <vector>

#include "database/treasure_box_list.h"
#include "editor/database/game_database_dialog.h"
#include "editor/database/held_fields.h"
#include "editor/database/record_save.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class TreasureBoxListDialog : public GameDatabaseDialog<TreasureBoxList, TreasureBoxData> {
public:
    enum : int { kNewId = 10, kDeleteId = 12, kItemId = 20, kTypeId = 21, kGoldId = 22, kOpenId = 23 };
    static constexpr int kMaxGold = 99999;
    static constexpr const char* kFilePath = "Data/TreasureBoxList.xml";

    TreasureBoxListDialog();
    ~TreasureBoxListDialog() override;

    bool onInitDialog() override;
    bool onSetActive() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    bool onOk() override { return save(); }
    bool onCancel() override;
    bool onClose() override { return onCancel(); }
    bool save() override;
    void showData(TreasureBoxData& record) override;
    void storeData(TreasureBoxData& record) override;

    // Row texts: "%03d: name", "Item"/"Gold", the item's name or the gold, "true"/"false".
    void updateTreasureBoxRow(int row, const TreasureBoxData& box);
    // New: a copy of the shown values appended to the list and the table, and selected.
    void appendBox();
    // Delete: the selected box goes (after a question unless it is the last one).
    void deleteSelectedBox();

    toolkit::ComboBox& getItemBox() { return itemBox; }
    toolkit::ComboBox& getTypeBox() { return typeBox; }
    toolkit::UpDownTextField& getGoldField() { return goldField; }
    toolkit::CheckBox& getOpenBox() { return openBox; }
    toolkit::Button& getNewButton() { return newButton; }
    toolkit::Button& getDeleteButton() { return deleteButton; }

private:
    enum Field : int { kHeldType, kHeldGold, kHeldItem };

    // An edit of one of the box's controls: the author's value from now on, stored at once.
    void boxEdited(Field field);
    bool isControl(toolkit::HWND control, toolkit::Component& component) const;

    toolkit::ComboBox itemBox;
    toolkit::ComboBox typeBox;
    toolkit::UpDownTextField goldField;
    toolkit::CheckBox openBox;
    toolkit::Button newButton;
    toolkit::Button deleteButton;
    HeldFields held;
    // The list as it was when the dialog opened, for Cancel.
    std::vector<TreasureBoxData> openedWith;
    SavedListText savedText;
};

// What an opened box gives, as the list's Data column names it: the item that has the box's
// item id (localized name), then its gold when not 0 ("Bronze Key, 50 Gold"); empty for neither.
std::string treasureBoxGifts(const TreasureBoxData& box);

// Loads the items ("Item.dat") and the boxes ("TreasureBoxList.xml") and runs the dialog
// modally over owner.
void runTreasureBoxDialog(toolkit::HWND owner);

}  // namespace editor
