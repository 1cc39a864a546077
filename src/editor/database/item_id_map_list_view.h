#pragma once
// The item-id table of a version-control record as rows (No, Old ID, New ID, Name) with a tool
// strip (plus applies the editor row, minus removes the selected rows) and the editor row under
// the table: the old id (0-254) and a picker of the current items. Rows keep the order they
// were added in; reading the table back, a later row with the same old id wins.
#include <filesystem>
#include <map>

#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/table.h"
#include "toolkit/table_toolbar.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class ItemIdMapListView : public toolkit::Component, private toolkit::TableToolbar::Listener {
public:
    enum : int { kPickerId = 200 };

    ItemIdMapListView();
    ~ItemIdMapListView() override;

    bool create(toolkit::HWND parent) override;
    void setBounds(int x, int y, int width, int height) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

    // One row per entry whose new id is a current item, in ascending old id.
    void setMap(const std::map<int, int>& table);
    std::map<int, int> getMap();
    // Builds the table from an older exported game; a reader error is shown and changes nothing.
    void importFromGameData(const std::filesystem::path& archive);
    // Fills the item picker from the item database ("%03d:%03d %s", position, id, name).
    void fillItemPicker();
    // The editor row into the table: the row with the old id gets the picked item (appended when
    // there is none) and is selected. Nothing without a picked item.
    void applyEditorRow();

    toolkit::Table& getTable() { return table; }
    toolkit::TableToolbar& getToolbar() { return toolbar; }
    toolkit::UpDownTextField& getOldIdField() { return oldIdField; }
    toolkit::ComboBox& getItemPicker() { return itemPicker; }

private:
    bool onAddRow(toolkit::TableToolbar& toolbar) override;
    void onRowsRemoved(toolkit::TableToolbar& toolbar) override;
    void appendRow(int oldId, int newId, const std::u16string& name);
    void renumber();
    void rowSelected();

    toolkit::Table table;
    toolkit::TableToolbar toolbar;
    toolkit::UpDownTextField oldIdField;
    toolkit::HWND newIdLabel = nullptr;
    toolkit::ComboBox itemPicker;
};

}  // namespace editor
