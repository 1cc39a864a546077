#include "editor/database/item_id_map_list_view.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cstdio>

#include "database/item_database.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/item_id_import.h"
#include "foundation/exception.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/resource_manager.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kToolbarHeight = 24;
constexpr int kEditorRowHeight = 20;
constexpr int kOldIdWidth = 110;
constexpr int kLabelWidth = 50;


}  // namespace

ItemIdMapListView::ItemIdMapListView() = default;
ItemIdMapListView::~ItemIdMapListView() = default;

bool ItemIdMapListView::create(HWND parent) {
    if (!Component::create(parent)) return false;
    HWND self = getHWND();
    table.create(self);
    table.addColumn("No", 36);
    table.addColumn(text("Old ID"), 50);
    table.addColumn(text("New ID"), 50);
    table.addColumn(text("Name"), 120);
    toolbar.createPane(self, 0, 0, 60, kToolbarHeight);
    toolbar.setItemTable(&table);
    toolbar.setListener(this);
    oldIdField.createPane(self, 0, 0, kOldIdWidth, kEditorRowHeight);
    oldIdField.localize("Old ID");
    oldIdField.setRange(0, 254);
    oldIdField.setValue(0);
    newIdLabel = createStaticText(self, text("New ID"), 0, 0, kLabelWidth, kEditorRowHeight);
    if (newIdLabel) newIdLabel->setProperty("alignment", static_cast<int>(Qt::AlignCenter));
    itemPicker.create(self, kPickerId, 0, 0, 100, 200);
    fillItemPicker();
    toolbar.updateButtons();
    return true;
}

void ItemIdMapListView::setBounds(int x, int y, int width, int height) {
    Component::setBounds(x, y, width, height);
    const int tableHeight = std::max(height - kToolbarHeight - kEditorRowHeight, 0);
    table.setBounds(0, 0, width, tableHeight);
    table.setColumnWidth(3, std::max(width - 36 - 50 - 50 - getVerticalScrollBarWidth() - 4, 20));
    toolbar.setBounds(0, tableHeight, 60, kToolbarHeight);
    const int rowY = tableHeight + kToolbarHeight;
    oldIdField.setBounds(0, rowY, kOldIdWidth, kEditorRowHeight);
    if (newIdLabel) moveWindow(newIdLabel, kOldIdWidth, rowY, kLabelWidth, kEditorRowHeight);
    itemPicker.setBounds(kOldIdWidth + kLabelWidth, rowY, std::max(width - kOldIdWidth - kLabelWidth, 20), 200);
}

void ItemIdMapListView::fillItemPicker() {
    itemPicker.removeAllItems();
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) {
        const MyrItemModel* item = items.get(i);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%03d:%03d ", i, item->getId());
        itemPicker.setItemData(itemPicker.addItem(prefix + toMultiByte(item->getLocalizedName())), item->getId());
    }
    if (itemPicker.getItemCount() > 0) itemPicker.setSelectedIndex(0);
}

void ItemIdMapListView::appendRow(int oldId, int newId, const std::u16string& name) {
    const int row = table.insertItem("", -1);
    table.setItemText(std::to_string(oldId), row, 1);
    table.setItemText(std::to_string(newId), row, 2);
    table.setItemText(name, row, 3);
}

void ItemIdMapListView::renumber() {
    for (int row = 0; row < table.getRowCount(); ++row) table.setItemText(std::to_string(row + 1), row, 0);
}

void ItemIdMapListView::setMap(const std::map<int, int>& map) {
    table.beginUpdate();
    table.removeAllItems();
    for (const ItemIdRow& row : itemIdRows(map)) appendRow(row.oldId, row.newId, row.name);
    renumber();
    table.endUpdate();
    toolbar.updateButtons();
}

std::map<int, int> ItemIdMapListView::getMap() {
    std::map<int, int> map;
    for (int row = 0; row < table.getRowCount(); ++row)
        map[std::atoi(table.getItemText(row, 1).c_str())] = std::atoi(table.getItemText(row, 2).c_str());
    return map;
}

void ItemIdMapListView::importFromGameData(const std::filesystem::path& archive) {
    std::optional<std::map<int, int>> imported;
    try {
        imported = importItemIdTable(archive);
    } catch (const Exception& failure) {
        platform::notifier().showMessage(AppFrame::kCaption, toMultiByte(failure.getMessage()),
                                         platform::NotifyIcon::Warning);
        return;
    }
    if (imported) setMap(*imported);
}

void ItemIdMapListView::applyEditorRow() {
    const int picked = itemPicker.getSelectedIndex();
    if (picked < 0) return;
    const MyrItemModel* item = MyrItemList::getInstance().getById(itemPicker.getItemData(picked));
    if (!item) return;
    const int oldId = oldIdField.getIntValue();
    table.beginUpdate();
    int row = 0;
    while (row < table.getRowCount() && std::atoi(table.getItemText(row, 1).c_str()) != oldId) ++row;
    if (row == table.getRowCount()) row = table.insertItem("", -1);
    table.setItemText(item->getLocalizedName(), row, 3);
    table.setItemText(std::to_string(item->getId()), row, 2);
    table.setItemText(std::to_string(oldId), row, 1);
    renumber();
    table.clearSelection();
    table.ensureVisible(row);
    table.selectRow(row);
    table.endUpdate();
    toolbar.updateButtons();
}

void ItemIdMapListView::rowSelected() {
    const int row = table.getSelectedIndex();
    toolbar.updateButtons();
    if (row < 0 || table.isUpdating()) return;
    const int index = itemPicker.findItemData(std::atoi(table.getItemText(row, 2).c_str()));
    if (index >= 0) itemPicker.setSelectedIndex(index);
    oldIdField.setValue(std::atoi(table.getItemText(row, 1).c_str()));
}

bool ItemIdMapListView::onAddRow(TableToolbar&) {
    applyEditorRow();
    return true;
}

void ItemIdMapListView::onRowsRemoved(TableToolbar&) { renumber(); }

LRESULT ItemIdMapListView::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->hwndFrom == table.getHWND() && header->code == LVN_ITEMCHANGED) rowSelected();
    }
    return Component::windowProc(window, message, wParam, lParam);
}

}  // namespace editor
