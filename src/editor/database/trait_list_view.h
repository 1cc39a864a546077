#pragma once
// TraitListView: the trait table of an item or an enemy. Under the table: the kind choice, the
// data choice (each entry carrying its data id), the value field and the plus/minus tool bar.
// One row per type and data id: adding a listed pair replaces its value. The hidden type, data
// id and value columns hold the traits; a header click sorts by them (stable).
#include "database/trait_model.h"
#include "editor/database/base_data_table.h"

namespace editor {

class TraitListView : public BaseDataTable {
public:
    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;

    // Empties the table and adds every trait in order (a repeated pair keeps its later value).
    void setTraits(const TraitModelList& traits);
    // One trait per row, in row order.
    TraitModelList getTraits();
    // Refills the data choice of the kind shown (names may have changed on other pages).
    void refreshLists();

    bool hasCompare() const override { return true; }
    int compareCells(const std::string& a, const std::string& b, int column) const override;
    void sortByColumn(int column) override;
    void addEntry() override;
    void updateTools() override;
    void onRowSelected() override;
    toolkit::LRESULT onCustomDraw(toolkit::NMLVCUSTOMDRAW& draw) override;

    toolkit::ComboBox& getKindChoice() { return kindChoice; }
    toolkit::ComboBox& getDataChoice() { return choice; }
    toolkit::UpDownTextField& getValueField() { return numberField; }
    // The row of the type and data id; -1 for none.
    int findRow(int type, int dataId);
    // Writes the trait into its pair's row (appending one); answers the row.
    int addOrUpdateRow(const TraitModel& trait);
    TraitModel getRowTrait(int row);

private:
    void fillDataList(int kindPosition);
    void selectMatchingRow();
    TraitModel chosenTrait();

    toolkit::ComboBox kindChoice;
    // The width that shows the kind choice's longest entry whole.
    int kindNeed = 0;
    bool filling = false;
};

}  // namespace editor
