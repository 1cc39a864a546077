/*
 * Edits the NPC list: the name fields, enemy box, item pane and message pane show one NPC, and
 * storeData writes them back into its record. Author edits arrive through onCommand and
 * stateChanged and set the dirty flag, which also enables Apply. While filling is set, changes
 * made by the program are not taken for edits. Saving stores the shown record first, refuses
 * message ids used twice within one NPC, and then writes the file. The item, enemy and NPC lists
 * are loaded before the dialog opens, since its controls are filled from them.
 */
#include "editor/database/npc_dialog.h"
#include "editor/text/ui_text.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <set>

#include "database/enemy_database.h"
#include "database/item_database.h"
#include "editor/database/control_keys.h"
#include "editor/database/record_save.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kNpcTableWidth = 130;
constexpr int kMiddleX = 134;
constexpr int kMiddleWidth = 200;
constexpr int kRow = 20;


void nameWidget(WinApiWindow& window, const char* name) { setControlKey(window.getHWND(), name); }

}  // namespace

NPCDialog::NPCDialog() = default;
NPCDialog::~NPCDialog() = default;

bool NPCDialog::onInitDialog() {
    // The list's text is taken before any control exists that could store into a record, so save
    // has the list as it was loaded to compare with.
    savedText.take(NPCList::getInstance().writeListText(), !NPCList::getInstance().isUnread());
    init();
    // Stays set until the controls are built, because creating and filling them can send the same
    // notifications as typing does.
    filling = true;
    HWND window = getHWND();
    setTitleString(text("NPC Database"));
    createRecordTable(0, 0, kNpcTableWidth);
    createMaximumButton();
    const int y = 4 + createNameField(kMiddleX, 4, kMiddleWidth, kRow, true);
    secondNameField.createPane(window, kMiddleX, y - 5, kMiddleWidth, kRow);
    setDlgCtrlId(secondNameField.getHWND(), kSecondNameId);
    createStaticText(window, text("Enemy"), kMiddleX, y + 20, kMiddleWidth, kRow);
    enemyCombo.create(window, kEnemyId, kMiddleX, y + 40, kMiddleWidth, 300);
    createStaticText(window, text("Items for Sell"), kMiddleX, y + 64, kMiddleWidth, kRow);
    itemPane.create(window);
    // Kept for onSize, which needs the pane's top again to work out its height.
    itemsY = y + 84;
    itemPane.setBounds(kMiddleX, itemsY, kMiddleWidth, 200);
    itemPane.addChangeListener(static_cast<ChangeListener*>(this));
    messagePane.create(window);
    messagePane.applyTheme();
    // Provisional place; onSize moves the pane to the right of the middle column, from the top of
    // the window.
    messagePane.setBounds(kMiddleX, y + 88, kClientWidth - kMiddleX, kClientHeight - (y + 88));
    messagePane.addChangeListener(static_cast<ChangeListener*>(this));
    initRows();
    createButtons(OkId | CancelId | ApplyId);
    centerOn(kClientWidth, kClientHeight, nullptr);
    nameControls();
    filling = false;
    // setDataCount does not look at filling, so the flag is cleared at the end, whatever the setup
    // did to it. It comes after createButtons because it also switches Apply.
    setDirty(false);
    return false;
}

// Runs after the panes are created, as the keys are attached to their windows. Keys starting with
// "messages" belong to the message list, those starting with "message." to the fields of a single
// message.
void NPCDialog::nameControls() {
    nameWidget(getItemTable(), "list");
    nameWidget(getNameField(), "name");
    nameWidget(getIdLabel(), "id");
    nameWidget(secondNameField, "name2");
    nameWidget(enemyCombo, "enemy");
    nameWidget(itemPane.getTable(), "items");
    nameWidget(itemPane.getAddButton(), "items.add");
    nameWidget(itemPane.getRemoveButton(), "items.remove");
    nameWidget(itemPane.getUpButton(), "items.up");
    nameWidget(itemPane.getDownButton(), "items.down");
    nameWidget(itemPane.getItemCombo(), "items.item");
    nameWidget(itemPane.getGoldField(), "items.gold");
    nameWidget(messagePane, "messages");
    nameWidget(messagePane.getTable(), "messages.table");
    nameWidget(messagePane.getAddButton(), "messages.add");
    nameWidget(messagePane.getRemoveButton(), "messages.remove");
    nameWidget(messagePane.getUpButton(), "messages.up");
    nameWidget(messagePane.getDownButton(), "messages.down");
    nameWidget(messagePane.getDeselectButton(), "messages.deselect");
    NpcMessagePropertyPane& pane = messagePane.getPropertyPane();
    // The pane paints its id row's caption ("ID" or "Duplicate ID").
    nameWidget(pane, "message.id.label");
    nameWidget(pane.getIdField(), "message.id");
    nameWidget(pane.getNameField(0), "message.name");
    nameWidget(pane.getNameField(1), "message.name2");
    nameWidget(pane.getTypeCombo(), "message.type");
    nameWidget(pane.getMemorizableBox(), "message.memo");
    nameWidget(pane.getBgmPane().getComboBox(), "message.bgm");
    nameWidget(pane.getEnemyCombo(), "message.enemy");
    nameWidget(pane.getFlagPane().getCheckBox(), "message.flag");
    nameWidget(pane.getFlagPane().getFlagCombo(), "message.flag.id");
    nameWidget(pane.getFlagPane().getValueField(), "message.flag.value");
    nameWidget(pane.getGoldField(), "message.gold");
    nameWidget(pane.getGiveCombo(), "message.give");
    nameWidget(pane.getTakeCombo(), "message.take");
    nameWidget(messagePane.getNovelChooser().getList(), "message.novel");
    nameWidget(messagePane.getNovelChooser().getOpenButton(), "message.novel.open");
    for (int i = 0; i < 2; ++i) {
        nameWidget(messagePane.getTextEditor().getTab(i), i == 0 ? "message.lang0" : "message.lang1");
        nameWidget(messagePane.getTextEditor().getPage(i), i == 0 ? "message.text0" : "message.text1");
    }
}

void NPCDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    // Sizes can arrive before the table and the message pane have windows.
    if (!getItemTable().getHWND() || !messagePane.getHWND()) return;
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // The table stops above the "..." button.
    getItemTable().setBounds(0, 0, kNpcTableWidth, std::max(height - 24, 0));
    getMaximumButton().setBounds(0, height - 24, kNpcTableWidth, kRow);
    // The item pane gives way first when the window is low: it takes what is left above a 30 pixel
    // strip, between 0 and 200. With its top at 150, a height of 600 leaves 420 and gives 200,
    // while a height of 300 gives 120.
    itemPane.setBounds(kMiddleX, itemsY, kMiddleWidth, std::clamp(height - itemsY - 30, 0, 200));
    // 134 + 200 + 4 = 338; the message pane takes all the width from there.
    const int x = kMiddleX + kMiddleWidth + 4;
    messagePane.setBounds(x, 0, std::max(width - x, 0), std::max(height - 30, 0));
}

// Refills the enemy and item choices whenever the dialog becomes active, since those lists may
// have changed meanwhile. The earlier value of filling is put back instead of false, so a call
// made during a fill does not end that fill's protection.
bool NPCDialog::onSetActive() {
    const bool wasFilling = filling;
    filling = true;
    const NPC* shown = getSelectedData();
    fillEnemies(shown ? MyrEnemyList::getInstance().indexOf(shown->getEnemyId()) : enemyCombo.getSelectedIndex());
    itemPane.refreshItemList();
    messagePane.refreshItemLists();
    filling = wasFilling;
    return true;
}

// Row i of the box is enemy i of the list, without a leading empty row; storeData relies on this
// when it turns the selected row back into an enemy.
void NPCDialog::fillEnemies(int selected) {
    const MyrEnemyList& enemies = MyrEnemyList::getInstance();
    // Emptying is what leaves the box without a selection (a combo of this kind ignores -1).
    enemyCombo.removeAllItems();
    for (int i = 0; i < enemies.size(); ++i) enemyCombo.addItem(npcChoiceText(i, enemies.get(i)->getLocalizedName()));
    enemyCombo.setSelectedIndex(selected);
}

void NPCDialog::showData(NPC& record) {
    const bool wasFilling = filling;
    filling = true;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getName(0));
    secondNameField.setText(toMultiByte(record.getName(1)));
    // An enemy the list lacks (a new NPC's -1 among them) shows as no enemy and is kept.
    const int enemy = MyrEnemyList::getInstance().indexOf(record.getEnemyId());
    if (enemy >= 0) enemyCombo.setSelectedIndex(enemy);
    else if (enemyCombo.getSelectedIndex() >= 0) fillEnemies(-1);
    // Remembers that the record names an enemy the box cannot show, so that storeData leaves the
    // id alone until the author picks another.
    enemyHeld = enemy < 0;
    messagePane.showData(record);
    itemPane.showItems(record);
    filling = wasFilling;
}

void NPCDialog::storeData(NPC& record) {
    // A store that changes the record is an edit (paste and clear store too).
    const std::u16string before = record.writeXml();
    record.setName(0, getName());
    record.setName(1, secondNameField.getWideText());
    messagePane.storeData(record);
    // A held enemy is skipped, and so is a selection without an enemy behind it; in both cases the
    // record keeps its id.
    if (!enemyHeld)
        if (const MyrEnemyData* enemy = MyrEnemyList::getInstance().get(enemyCombo.getSelectedIndex()))
            record.setEnemyId(enemy->getId());
    itemPane.storeItems(record);
    // A store made during a fill may change the record's text without counting as an edit.
    if (!filling && record.writeXml() != before) setDirty(true);
}

void NPCDialog::setDataCount(int count) {
    const int before = getDataCount();
    GameDatabaseDialog::setDataCount(count);
    // The count is read again after the base class has acted, so a request that leaves it as it
    // was is no edit.
    if (getDataCount() != before) setDirty(true);
}

void NPCDialog::onCommand(HWND control, int id, int code) {
    if (!filling && !isUpdating() && control) {
        const bool named = (control == getNameField().getHWND() || control == secondNameField.getHWND()) &&
                           (code == EN_CHANGE || code == EN_UPDATE);
        const bool enemy = control == enemyCombo.getHWND() && code == CBN_SELCHANGE;
        // From this choice on the box speaks for the record, and storeData may replace the id that
        // was held.
        if (enemy) enemyHeld = false;
        if (named || enemy) setDirty(true);
    }
    // Escape (the dialog keys' IDCANCEL, without a control) ends the NPC Database as its Cancel
    // button does, wherever the focus is; during a row drag it cancels the drag instead.
    if (id == toolkit::IDCANCEL && !control && !getItemTable().isDragging()) id = CancelId;
    GameDatabaseDialog::onCommand(control, id, code);
}

// The item pane and the message pane both report here; the event is not examined, since any change
// in them is an edit.
void NPCDialog::stateChanged(ChangeEvent) {
    if (!filling) setDirty(true);
}

void NPCDialog::setDirty(bool value) {
    dirty = value;
    setApplyEnabled(value);
}

// Looks for the first message id used twice within one NPC and gives the NPC's index and the id.
// The set starts empty for each NPC, so two NPCs may use the same id. Ids 1, 2, 2 in NPC 4 give
// {4, 2}; without a duplicate the index is -1.
std::pair<int, int> NPCDialog::findDuplicateMessageId() {
    const NPCList& list = NPCList::getInstance();
    for (int i = 0; i < list.size(); ++i) {
        std::set<int> seen;
        for (const NPC::Message& message : list.get(i)->getMessages())
            if (!seen.insert(message.getId()).second) return {i, message.getId()};
    }
    return {-1, 0};
}

bool NPCDialog::save() {
    // The controls may hold edits the record lacks, so they are stored before the check and the
    // write look at the list.
    if (NPC* record = dataAt(currentIndex)) storeData(*record);
    if (const auto [npc, id] = findDuplicateMessageId(); npc >= 0) {
        // Index 7 becomes "007: "; even the longest int with its sign fits in 16 characters.
        char number[16];
        std::snprintf(number, sizeof number, "%03d: ", npc);
        const std::string refusal = "Message ID " + std::to_string(id) + " is used by more than one message of NPC " +
                                    number + toMultiByte(NPCList::getInstance().get(npc)->getDisplayName()) + ".";
        showMessage(std::string_view(refusal));
        // Goes to the refused NPC so the author can mend its ids; if it is already selected, the
        // table is left alone.
        if (npc != getSelectedIndex()) {
            getItemTable().clearSelection();
            getItemTable().selectRow(npc);
            getItemTable().ensureVisible(npc);
        }
        return false;
    }
    // On failure the dirty flag is not cleared, so the edits still count as unsaved and Apply
    // stays available.
    if (!savedText.saveIfChanged(NPCList::getInstance().writeListText(), [] {
            return saveRecordFile(kFilePath, [] { return NPCList::getInstance().save(); });
        }))
        return false;
    setDirty(false);
    return true;
}

void runNpcDialog(HWND owner) {
    // Items and enemies come first because the dialog's boxes are filled from them, and the NPC
    // list must be in memory before onInitDialog takes its text.
    MyrItemList::getInstance().load("Item.dat", 255);
    MyrEnemyList::getInstance().load("Enemy.dat", 255);
    loadNpcList("NPCs.xml", 1);
    NPCDialog dialog;
    Dialog::showModal(owner, dialog);
}

}  // namespace editor
