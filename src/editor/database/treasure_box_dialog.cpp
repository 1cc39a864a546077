/*
 * Lets the author edit the project's treasure boxes in a modal dialog that works on the shared
 * TreasureBoxList itself. runTreasureBoxDialog loads items and boxes first, because the dialog
 * reads both lists. From then on a control event goes through onCommand to boxEdited, storeData
 * and updateTreasureBoxRow, while showData runs the other way, from box to controls. Two guards
 * protect that round trip: the updating flag makes onCommand ignore changes caused by filling
 * controls, and held keeps values that a control cannot show. Cancel rebuilds the list from the
 * copies taken in onInitDialog.
 */
#include "editor/database/treasure_box_dialog.h"
#include "editor/text/ui_text.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "database/item_database.h"
#include "editor/database/control_keys.h"
#include "editor/database/record_save.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char* kFileName = "TreasureBoxList.xml";
constexpr int kRow = 20;


bool usesSecondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

// The position of the item with that id, -1 when no item has it.
int itemPositionOf(int id) {
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) {
        if (items.get(i)->getId() == id) return i;
    }
    return -1;
}

}  // namespace

std::string treasureBoxGifts(const TreasureBoxData& box) {
    // An opened box hands its item to the kind's script and shares out its gold, whatever its
    // type says, so the list names both.
    std::string gifts;
    if (const MyrItemModel* item = MyrItemList::getInstance().getById(box.getItemId())) gifts = toMultiByte(item->getLocalizedName());
    if (box.getGold() != 0)
        gifts += (gifts.empty() ? "" : ", ") + std::to_string(box.getGold()) + " " + text("Gold");
    return gifts;
}

TreasureBoxListDialog::TreasureBoxListDialog() = default;
TreasureBoxListDialog::~TreasureBoxListDialog() = default;

bool TreasureBoxListDialog::onInitDialog() {
    const TreasureBoxList& boxes = TreasureBoxList::getInstance();
    openedWith.clear();
    openedWith.reserve(boxes.size());
    for (int i = 0; i < boxes.size(); ++i) openedWith.push_back(*boxes.get(i));
    savedText.take(boxes.writeListText(), !boxes.isUnread());

    HWND window = getHWND();
    createRecordTable(164, 4, 460);
    createNameField(4, 4, 160, kRow, false);
    int y = 4 + 2 * kRow + 4;
    createStaticText(window, text("Item:"), 4, y, 160, kRow);
    y += kRow;
    itemBox.create(window, kItemId, 4, y, 160, 360);
    y += kRow + 4;
    createStaticText(window, text("Type:"), 4, y, 46, kRow);
    typeBox.create(window, kTypeId, 54, y, 110, 120);
    // The order matters: a box's type number is used directly as the index here, 0 for Gold and 1
    // for Item.
    typeBox.addItem(text("Gold"));
    typeBox.addItem(text("Item"));
    typeBox.setSelectedIndex(1);
    y += kRow + 4;
    createStaticText(window, text("Gold:"), 4, y, 46, kRow);
    goldField.createPane(window, 54, y, 110, kRow);
    goldField.setRange(0, kMaxGold);
    y += kRow + 4;
    openBox.create(window, kOpenId, text("Is Open"), 4, y, 160, kRow);
    y += kRow + 4;
    newButton.create(window, kNewId, text("New"), 4, y, 46, kRow);
    deleteButton.create(window, kDeleteId, text("Delete"), 58, y, 46, kRow);
    Table& table = getItemTable();
    // The type column is as wide as its longest text (a translated "Gold" is longer), at least 40.
    int typeWidth = 40;
    for (const char* key : {"Type", "Gold", "Item"}) {
        typeWidth = std::max(typeWidth, measureStringWidth(toWide(text(key)), LogFont{}) + 12);
    }
    // The data column is as wide as the longest gift the boxes name (a translated item and "Gold"
    // run longer), at least 120, within what the name column can give up.
    int dataWidth = measureStringWidth(toWide(text("Data")), LogFont{}) + 12;
    for (int i = 0; i < boxes.size(); ++i) {
        dataWidth = std::max(dataWidth, measureStringWidth(toWide(treasureBoxGifts(*boxes.get(i))), LogFont{}) + 12);
    }
    dataWidth = std::clamp(dataWidth, 120, 200);
    table.addColumn(text("Type"), typeWidth);
    table.addColumn(text("Data"), dataWidth);
    table.addColumn(text("Treasure boxes: Open"), 40);
    createButtons(OkId | CancelId);
    setTitleString(text("TreasureBox Manager"));
    centerOn(640, 480, nullptr);
    // The table ends above the buttons, and its name column leaves room for the other three.
    table.setBounds(164, 4, 460, 480 - 4 - 40);
    // The four widths add up to 440 of the table's 460. With a type column of 40 and a data column
    // of 120 the name gets 240; with the data column at its limit of 200 it gets 160.
    table.setColumnWidth(0, 400 - typeWidth - dataWidth);
    initRows();
    // The rows show every column from the start, not only after an edit.
    for (int i = 0; i < boxes.size() && i < table.getRowCount(); ++i) updateTreasureBoxRow(i, *boxes.get(i));
    setControlKey(table.getHWND(), "list");
    setControlKey(getNameField().getHWND(), "name");
    setControlKey(itemBox.getHWND(), "item");
    setControlKey(typeBox.getHWND(), "type");
    setControlKey(goldField.getHWND(), "gold");
    setControlKey(openBox.getHWND(), "open");
    setControlKey(newButton.getHWND(), "new");
    setControlKey(deleteButton.getHWND(), "delete");
    return false;
}

// Refills the item box and keeps the selected position, not the item at it. With nothing selected
// the first item is picked, but held is not touched, so a box whose item id is unknown still keeps
// that id in storeData.
bool TreasureBoxListDialog::onSetActive() {
    const bool wasUpdating = setUpdating(true);
    const int selected = std::max(itemBox.getSelectedIndex(), 0);
    itemBox.removeAllItems();
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) itemBox.addItem(toMultiByte(items.get(i)->getLocalizedName()));
    itemBox.setSelectedIndex(selected);
    setUpdating(wasUpdating);
    return true;
}

// Fills the controls from the box and notes in held each value they cannot give back. The updating
// flag is put back to its earlier state at the end, so a caller that was already updating stays
// so.
void TreasureBoxListDialog::showData(TreasureBoxData& box) {
    const bool wasUpdating = setUpdating(true);
    held.clear();
    setName(usesSecondLanguage() ? box.getName2() : box.getName());
    const int type = box.getType();
    // For example, a type of 5 selects nothing; 5 and the resulting -1 differ, so the type is held
    // and storeData writes 5 back instead of a list index.
    typeBox.setSelectedIndex(type == 0 || type == 1 ? type : -1);
    held.holdIfDiffers(kHeldType, type, typeBox.getSelectedIndex());
    goldField.setValue(box.getGold());
    held.holdIfDiffers(kHeldGold, box.getGold(), goldField.getIntValue());
    const int item = itemPositionOf(box.getItemId());
    itemBox.setSelectedIndex(item);
    if (item < 0) held.hold(kHeldItem);
    openBox.setStateAndRepaint(box.isOpen());
    setUpdating(wasUpdating);
}

// Writes the controls into the box, the reverse of showData. The name goes to the current data
// language and the other language's name is left alone. Held values win over the controls until
// boxEdited releases them.
void TreasureBoxListDialog::storeData(TreasureBoxData& box) {
    (usesSecondLanguage() ? box.setName2(getName()) : box.setName(getName()));
    box.setType(held.pick(kHeldType, box.getType(), std::max(typeBox.getSelectedIndex(), 0)));
    box.setGold(held.pick(kHeldGold, box.getGold(), goldField.getIntValue()));
    if (!held.isHeld(kHeldItem)) {
        const MyrItemModel* item = MyrItemList::getInstance().get(itemBox.getSelectedIndex());
        if (item) box.setItemId(item->getId());
    }
    box.setOpen(openBox.isOn());
}

void TreasureBoxListDialog::updateTreasureBoxRow(int row, const TreasureBoxData& box) {
    Table& table = getItemTable();
    setRowText(getTextByLanguage(box), row);
    table.setItemText(text(box.getType() == 1 ? "Item" : "Gold"), row, 1);
    table.setItemText(treasureBoxGifts(box), row, 2);
    table.setItemText(box.isOpen() ? "true" : "false", row, 3);
}

void TreasureBoxListDialog::boxEdited(Field field) {
    // The release must come before storeData: otherwise a held type of 5 would win over the
    // author's new choice of Item and the edit would be lost.
    held.release(field);
    TreasureBoxData* box = dataAt(currentIndex);
    if (!box) return;
    storeData(*box);
    updateTreasureBoxRow(currentIndex, *box);
}

void TreasureBoxListDialog::appendBox() {
    // The values a control holds back come from the shown box; the other language's name
    // stays empty.
    auto box = std::make_unique<TreasureBoxData>();
    if (const TreasureBoxData* shown = dataAt(currentIndex)) {
        box->setType(shown->getType());
        box->setGold(shown->getGold());
        box->setItemId(shown->getItemId());
    }
    storeData(*box);
    TreasureBoxList& list = TreasureBoxList::getInstance();
    // The move below empties the pointer, so the row text is made through this reference; the list
    // owns the object from then on.
    const TreasureBoxData& added = *box;
    list.insert(std::move(box), -1);
    const int row = list.size() - 1;
    getItemTable().insertItem("", row);
    updateTreasureBoxRow(row, added);
    // The new box is the one shown and edited from now on (and the one OK hands a chest).
    getItemTable().clearSelection();
    getItemTable().selectRow(row);
}

void TreasureBoxListDialog::deleteSelectedBox() {
    const int row = getSelectedIndex();
    TreasureBoxList& list = TreasureBoxList::getInstance();
    if (row < 0 || row >= list.size()) return;
    // Removing box 2 of five (0 to 4) turns 3 and 4 into 2 and 3, so the author is asked about
    // "002"; removing box 4 shifts none and needs no question.
    if (row < list.size() - 1) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", row);
        const std::string question = std::string("Treasure-box events on the maps refer to boxes by their number. "
                                                 "Deleting box ") +
                                     number + " gives every later box a number one lower. Delete it?";
        if (!platform::notifier().askYesNo("Quarnix", question, platform::NotifyIcon::Question, false)) return;
    }
    // No box is shown while the rows change: nothing is stored into the box that moves up.
    currentIndex = -1;
    const bool wasUpdating = setUpdating(true);
    list.remove(row);
    getItemTable().removeItem(row);
    setUpdating(wasUpdating);
    for (int i = 0; i < list.size(); ++i) setRowText(getTextByLanguage(*list.get(i)), i);
    // Selects the box that moved up, or the new last one: row 3 after deleting box 4 of five. An
    // emptied list gives -1 and nothing is selected.
    const int next = std::min(row, list.size() - 1);
    if (next >= 0) getItemTable().selectRow(next);
}

// An event may come from a window inside a composite control, so descendants count too. A null
// control, or a component without a window, matches nothing.
bool TreasureBoxListDialog::isControl(HWND control, Component& component) const {
    HWND window = component.getHWND();
    return control && window && (control == window || window->isAncestorOf(control));
}

// Buttons are told apart by id, the editing controls by window, since the gold field is created
// without an id. What belongs to neither group goes to the base class.
void TreasureBoxListDialog::onCommand(HWND control, int id, int code) {
    if (id == kNewId) {
        appendBox();
        return;
    }
    if (id == kDeleteId) {
        deleteSelectedBox();
        return;
    }
    if (id == OkId || id == CancelId) {
        GameDatabaseDialog::onCommand(control, id, code);
        return;
    }
    const bool item = isControl(control, itemBox);
    const bool type = isControl(control, typeBox);
    const bool gold = isControl(control, goldField);
    const bool open = isControl(control, openBox);
    if (item || type || gold || open) {
        if (isUpdating()) return;
        if (item && code != CBN_SELCHANGE) return;
        if (type && code != CBN_SELCHANGE) return;
        if (gold && code != EN_CHANGE) return;
        boxEdited(item ? kHeldItem : type ? kHeldType : gold ? kHeldGold : Field(-1));
        return;
    }
    GameDatabaseDialog::onCommand(control, id, code);
}

bool TreasureBoxListDialog::save() {
    // The name field has no branch in onCommand above, so the shown box is stored once more before
    // the list is turned into text.
    if (TreasureBoxData* box = dataAt(currentIndex)) storeData(*box);
    return savedText.saveIfChanged(TreasureBoxList::getInstance().writeListText(), [] {
        return saveRecordFile(kFilePath, [] { return TreasureBoxList::getInstance().save(); });
    });
}

// Rebuilds the list in its opening order, since -1 appends, so every box is back at the position
// map events know it by. The file is not written here.
bool TreasureBoxListDialog::onCancel() {
    TreasureBoxList& list = TreasureBoxList::getInstance();
    list.clear();
    for (const TreasureBoxData& box : openedWith) list.insert(std::make_unique<TreasureBoxData>(box), -1);
    return true;
}

void runTreasureBoxDialog(HWND owner) {
    MyrItemList::getInstance().load("Item.dat", 0);
    loadTreasureBoxList(kFileName, 0);
    TreasureBoxListDialog dialog;
    // Cleared first so that a cancelled dialog leaves -1; after OK it holds the position of the
    // current box.
    editorExtensions().chosenTreasureBox = -1;
    if (Dialog::showModal(owner, dialog)) editorExtensions().chosenTreasureBox = dialog.getCurrentIndex();
}

}  // namespace editor
