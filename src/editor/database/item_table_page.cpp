/*
 * Edits item tables: gold, three item ranges with drop rates, and the traps shown in an embedded
 * pane. A record travels through ItemTableForm into the controls and returns the same way when
 * stored, while the trap pane reads and writes its part of the record directly. User edits release
 * the form's holds, and the showing flag keeps the page's own filling of controls from counting as
 * such edits. Traps live in a shared list with its own file, so saving and cancelling deal with
 * that list besides the item tables.
 */
#include "editor/database/item_table_page.h"

#include <algorithm>
#include <cstdio>

#include "database/item_database.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kTrapPaneX = 138;
constexpr int kTrapPaneY = 86;
constexpr int kTrapPaneMinHeight = 300;

// The number is the item's position in the list, padded to three digits, so position 7 starts with
// "007: ". A position without an item still gets an entry, which keeps box indices equal to list
// positions.
std::string itemEntry(int index) {
    const MyrItemModel* item = MyrItemList::getInstance().get(index);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d: ", index);
    return prefix + (item ? toMultiByte(item->getLocalizedName()) : std::string("Null"));
}

bool secondLanguage() { return LanguageSetting::getInstance().isSecondLanguage(); }

}  // namespace

bool MyrItemTableDialog::onInitDialog() {
    TreasureBoxTrapList::getInstance().load(kTrapFile, kMinTraps);
    // Taken right after loading, these texts are the baseline save() compares with to tell whether
    // the traps changed.
    keptTrapTexts = TreasureBoxTrapList::getInstance().recordTexts();
    createRecordTable(4, 0, 130);
    createMaximumButton();
    createNameField(138, 4, 130, 20, true);
    goldLabel.create(m_hWnd, StringTable::getNarrow("Gold/Difference"), 138, 48, 130, 20);
    goldField.createPane(m_hWnd, 138, 64, 92, 20);
    goldField.setRange(0, ItemTableForm::kMaxGold);
    differenceField.createPane(m_hWnd, 230, 64, 38, 20);
    differenceField.setRange(0, ItemTableForm::kMaxVariance);
    rangeLabel.create(m_hWnd, StringTable::getNarrow("Item Range"), 268, 4, 300, 20);
    rateLabel.create(m_hWnd, StringTable::getNarrow("Drop Rate"), 568, 4, 80, 20);
    for (size_t i = 0; i < firstItems.size(); ++i) {
        const int y = 24 + 20 * static_cast<int>(i);
        firstItems[i].createPane(m_hWnd, 268, y, 140, 300);
        toLabels[i].create(m_hWnd, "to", 413, y, 20, 20);
        lastItems[i].createPane(m_hWnd, 428, y, 142, 300);
        rateFields[i].createPane(m_hWnd, 568, y, 46, 20);
        rateFields[i].setRange(0, ItemTableForm::kMaxRate);
        rateFields[i].setValue(10);
    }
    trapPane.create(m_hWnd);
    placeTrapPane(getWidth(), getHeight());
    initRows();
    return true;
}

// Rebuilds all six boxes from the current item list, building the entries once and reusing them.
// Each box keeps its index, not its item: a box at 40 goes to 29 when only 30 items remain, and
// one without a selection goes to 0. With no items the result is -1, no selection.
void MyrItemTableDialog::fillItemBoxes() {
    const int offered = ItemTableForm::offeredItems(MyrItemList::getInstance().size());
    std::vector<std::string> entries;
    entries.reserve(static_cast<size_t>(offered));
    for (int i = 0; i < offered; ++i) entries.push_back(itemEntry(i));
    showing = true;
    for (auto* boxes : {&firstItems, &lastItems}) {
        for (ComboBox& box : *boxes) {
            const int selected = std::max(box.getSelectedIndex(), 0);
            box.removeAllItems();
            for (const std::string& entry : entries) box.addItem(entry);
            box.setSelectedIndex(std::min(selected, offered - 1));
        }
    }
    showing = false;
}

bool MyrItemTableDialog::onSetActive() {
    // The boxes are refilled before the record is shown, because the refill can move or invent a
    // selection; showData then sets the positions from the record and renews the holds.
    fillItemBoxes();
    trapPane.refresh();
    if (ItemTableData* record = dataAt(getSelectedIndex())) showData(*record);
    return true;
}

void MyrItemTableDialog::onSize(WPARAM wParam, LPARAM lParam) {
    DatabaseSheetPage::onSize(wParam, lParam);
    placeTrapPane(loWord(static_cast<uintptr_t>(lParam)), hiWord(static_cast<uintptr_t>(lParam)));
}

void MyrItemTableDialog::placeTrapPane(int width, int height) {
    // A resize can arrive before the pane has been created; onInitDialog places it once it exists.
    if (!trapPane.getHWND()) return;
    // A page 600 by 500 gives a pane 452 wide and 410 high. On smaller pages the minimums of 400
    // and 300 win, and the pane extends past the page's edge.
    trapPane.setBounds(kTrapPaneX, kTrapPaneY, std::max(width - 148, 400), std::max(height - kTrapPaneY - 4, kTrapPaneMinHeight));
}

bool MyrItemTableDialog::save() {
    // The controls go into the current record first, so that edits still on screen are part of
    // what is compared and written below.
    if (ItemTableData* record = dataAt(currentIndex)) storeData(*record);
    bool saved = true;
    TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
    std::vector<std::u16string> trapTexts = traps.recordTexts();
    // The trap file is written only when its texts differ from the baseline. The baseline moves
    // only after a successful write, so a failed one is tried again at the next save.
    if (trapTexts != keptTrapTexts) {
        if (traps.save()) {
            keptTrapTexts = std::move(trapTexts);
        } else {
            showMessage("Couldn't save Data/TrapList.xml");
            saved = false;
        }
    }
    // Runs even if the traps failed, so one unwritable file doesn't hold back the other; the
    // result is true only when neither failed.
    if (!DatabaseSheetPage::save()) {
        showMessage("Couldn't save Data/ItemTables.xml");
        saved = false;
    }
    return saved;
}

LRESULT MyrItemTableDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    // Any notification from the trap pane counts as a change to the page and stops here, without
    // reaching the base class.
    if (header && trapPane.getHWND() && header->hwndFrom == trapPane.getHWND()) {
        markChanged();
        return 0;
    }
    // The sheet's Cancel: no cancelled trap edit stays in memory.
    if (header && header->code == PSN_RESET) TreasureBoxTrapList::getInstance().load(kTrapFile, kMinTraps);
    return DatabaseSheetPage::onNotify(wParam, lParam);
}

void MyrItemTableDialog::onCommand(HWND control, int id, int code) {
    DatabaseSheetPage::onCommand(control, id, code);
    // While the page fills its controls, their notifications must not release holds, or a value
    // that was only clamped for display would overwrite the stored one. A null handle is dropped
    // too, as it would match a control not yet created.
    if (showing || !control) return;
    const bool edited = code == EN_UPDATE || code == EN_CHANGE;
    if (control == goldField.getHWND() && edited) form.release(ItemTableForm::Gold);
    if (control == differenceField.getHWND() && edited) form.release(ItemTableForm::Variance);
    for (int i = 0; i < ItemTableForm::kRanges; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (control == rateFields[at].getHWND() && edited) form.release(ItemTableForm::Rate + i);
        // Boxes release on a changed selection, number fields on edited text. First and last are
        // separate fields, so choosing one leaves a hold on the other in place.
        if (control == firstItems[at].getHWND() && code == CBN_SELCHANGE) form.release(ItemTableForm::FirstItem + i);
        if (control == lastItems[at].getHWND() && code == CBN_SELCHANGE) form.release(ItemTableForm::LastItem + i);
    }
}

void MyrItemTableDialog::showData(ItemTableData& record) {
    showing = true;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getLocalizedName());
    // Decides the holds afresh for this record, against the item count of this moment.
    const ItemTableForm::Controls controls = form.show(record, MyrItemList::getInstance().size());
    goldField.setValue(controls.gold);
    differenceField.setValue(controls.variance);
    for (size_t i = 0; i < firstItems.size(); ++i) {
        firstItems[i].setSelectedIndex(controls.firstItem[i]);
        lastItems[i].setSelectedIndex(controls.lastItem[i]);
        rateFields[i].setValue(controls.rate[i]);
    }
    trapPane.showTraps(record);
    showing = false;
}

ItemTableForm::Controls MyrItemTableDialog::readControls() {
    ItemTableForm::Controls controls;
    controls.gold = goldField.getIntValue();
    controls.variance = differenceField.getIntValue();
    for (size_t i = 0; i < firstItems.size(); ++i) {
        controls.firstItem[i] = firstItems[i].getSelectedIndex();
        controls.lastItem[i] = lastItems[i].getSelectedIndex();
        controls.rate[i] = rateFields[i].getIntValue();
    }
    return controls;
}

void MyrItemTableDialog::storeData(ItemTableData& record) {
    // Only the name of the language in use is written; the other one stays as it is.
    if (secondLanguage()) record.setName2(getName());
    else record.setName(getName());
    // The holds outlast storing, so storing the same record again still keeps its held values.
    form.store(record, readControls());
    trapPane.storeTraps(record);
}

}  // namespace editor
