#pragma once
// "NPC Database" (command 232): the non-player characters of Data/NPCs.xml. The record list on
// the left; names, enemy and the items for sale in the middle; the messages on the right. OK
// and Apply store the shown record and write the file; they refuse while an NPC has two
// messages of one id (that NPC is selected) and a failed write shows one message and keeps
// the dialog open; a list the author left as read is not written. Apply is enabled exactly
// while the author has edits not yet saved. Values the controls cannot show (an enemy the
// enemy list lacks, a new NPC's -1: the Enemy box shows no entry) are kept until the author
// changes that control. Cancel writes nothing; the next opening reads the file again.
#include <string>

#include "database/npc_list.h"
#include "editor/database/game_database_dialog.h"
#include "editor/database/npc_item_pane.h"
#include "editor/database/npc_message_pane.h"
#include "editor/database/record_save.h"
#include "toolkit/combo_box.h"
#include "toolkit/events.h"
#include "toolkit/text_area.h"

namespace editor {

class NPCDialog : public GameDatabaseDialog<NPCList, NPC>, public toolkit::ChangeListener {
public:
    static constexpr const char* kFilePath = "Data/NPCs.xml";
    static constexpr int kClientWidth = 840;
    static constexpr int kClientHeight = 500;
    enum : int { kSecondNameId = 10, kEnemyId = 11 };

    NPCDialog();
    ~NPCDialog() override;

    bool onInitDialog() override;
    bool onOk() override { return save(); }
    bool onApply() override { return save(); }
    bool onSetActive() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool save() override;
    void notifyModified() override { setDirty(true); }
    // "Change Maximum": a change of the count is an edit.
    void setDataCount(int count) override;

    void showData(NPC& record) override;
    void storeData(NPC& record) override;
    // A pane reports an edit.
    void stateChanged(toolkit::ChangeEvent event) override;

    // The first NPC (list position) that has two messages of one id, with that id; -1 when none.
    static std::pair<int, int> findDuplicateMessageId();
    bool isDirty() const { return dirty; }

    toolkit::SecondLanguageTextField& getSecondNameField() { return secondNameField; }
    toolkit::ComboBoxLight& getEnemyCombo() { return enemyCombo; }
    NpcMessagePane& getMessagePane() { return messagePane; }
    NpcItemPane& getItemPane() { return itemPane; }

private:
    void setDirty(bool value);
    // One entry per enemy of the enemy list; `selected` below 0 leaves the box without a selection.
    void fillEnemies(int selected);
    void nameControls();

    toolkit::SecondLanguageTextField secondNameField;
    toolkit::ComboBoxLight enemyCombo;
    NpcMessagePane messagePane;
    NpcItemPane itemPane;
    SavedListText savedText;
    bool dirty = false;
    bool filling = false;
    bool enemyHeld = false;
    // Where the item pane starts (under the names and the enemy).
    int itemsY = 0;
};

// Loads the items ("Item.dat", 255), the enemies ("Enemy.dat", 255) and the NPCs ("NPCs.xml",
// 1) and runs the dialog modally over owner.
void runNpcDialog(toolkit::HWND owner);

}  // namespace editor
