#pragma once
// The "ItemTables" tab: an item table's gold and variance, its three item ranges with their drop
// rates and, in the trap table under them, its traps; the same table edits the trap list itself.
// Saving writes the trap list, then the item tables, each only when its records changed since
// the page loaded them; a failed write names its file and keeps the sheet open. The sheet's
// Cancel reads the trap list again.
#include <array>
#include <string>
#include <vector>

#include "database/item_table_list.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/item_table_form.h"
#include "editor/database/trap_table_pane.h"
#include "toolkit/combo_box.h"
#include "toolkit/label.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class MyrItemTableDialog : public DatabaseSheetPage<ItemTableList, ItemTableData> {
public:
    static constexpr int kMinTraps = 16;
    static constexpr const char* kTrapFile = "TrapList.xml";

    bool onInitDialog() override;
    // The trap table fills the page's width and height.
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool onSetActive() override;
    bool save() override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void showData(ItemTableData& record) override;
    void storeData(ItemTableData& record) override;

    toolkit::UpDownTextField& getGoldField() { return goldField; }
    toolkit::UpDownTextField& getDifferenceField() { return differenceField; }
    toolkit::ComboBox& getFirstItemBox(int i) { return firstItems[static_cast<size_t>(i)]; }
    toolkit::ComboBox& getLastItemBox(int i) { return lastItems[static_cast<size_t>(i)]; }
    toolkit::UpDownTextField& getRateField(int i) { return rateFields[static_cast<size_t>(i)]; }
    MyrTrapTablePnae& getTrapPane() { return trapPane; }

private:
    void fillItemBoxes();
    void placeTrapPane(int width, int height);
    ItemTableForm::Controls readControls();

    toolkit::Label goldLabel;
    toolkit::Label rangeLabel;
    toolkit::Label rateLabel;
    std::array<toolkit::Label, ItemTableForm::kRanges> toLabels;
    toolkit::UpDownTextField goldField;
    toolkit::UpDownTextField differenceField;
    std::array<toolkit::ComboBox, ItemTableForm::kRanges> firstItems;
    std::array<toolkit::ComboBox, ItemTableForm::kRanges> lastItems;
    std::array<toolkit::UpDownTextField, ItemTableForm::kRanges> rateFields;
    MyrTrapTablePnae trapPane;
    ItemTableForm form;
    std::vector<std::u16string> keptTrapTexts;
    bool showing = false;
};

}  // namespace editor
