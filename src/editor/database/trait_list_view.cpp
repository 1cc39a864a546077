/*
 * Edits a list of traits in a table, with a kind choice, a data choice, a number field and a tool
 * bar below it. The table is the only store: zero-width columns hold type, data id and value as
 * text, and getRowTrait parses them back. Type and data id together identify a row, so adding a
 * pair that is already listed updates its row. Control runs both ways, since a changed choice
 * selects the matching row and a selected row loads the editors; the filling flag keeps one
 * direction from setting off the other.
 */
#include "editor/database/trait_list_view.h"

#include <algorithm>

#include "editor/database/base_game_database_dialog.h"
#include "editor/database/trait_rows.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kKindWidth = 90;
constexpr int kDataWidth = 70;
constexpr int kMinimumDataWidth = 40;
constexpr int kValueWidth = 50;
// Given to the combo boxes as their height, which for a drop-down covers the opened list and not
// just the closed field.
constexpr int kDropDownHeight = 200;
constexpr int kTraitColumnWidth = 40;  // "Trait" with the header's margins

}  // namespace

bool TraitListView::onCreate() {
    GroupComponent::onCreate();
    kindChoice.createPane(m_hWnd, 0, 0, kKindWidth, kDropDownHeight);
    for (int i = 0; i < kTraitKindCount; ++i) {
        const std::string kind = getTraitTypeName(getTraitKindType(i));
        kindChoice.addItem(kind);
        // Keeps the widest kind name plus the drop button and 4 pixels; forwardSize uses it as the
        // least width that shows each kind whole.
        kindNeed = std::max(kindNeed, measureStringWidth(toWide(kind), kindChoice.getFont()) + ComboBox::kButtonWidth + 4);
    }
    kindChoice.setSelectedIndex(0);
    choice.createPane(m_hWnd, kKindWidth, 0, kDataWidth, kDropDownHeight);
    numberField.createPane(m_hWnd, kKindWidth + kDataWidth, 0, kValueWidth, 20);
    numberField.setValue(100);
    // Must come after the data choice and the number field are created, because it fills the one
    // and sets the range of the other. Position 0 matches the kind selected above.
    fillDataList(0);
    toolbar.setDirectionButtonsShown(true);
    toolbar.create(m_hWnd);
    toolbar.setItemTable(&table);
    toolbar.setListener(this);
    table.create(m_hWnd);
    // Without this style the table does not show its selection while another control has the
    // focus.
    table.setStyle(table.getStyle() & ~static_cast<int>(LVS_SHOWSELALWAYS));
    table.addColumn(StringTable::getNarrow("Trait"), kTraitColumnWidth);
    table.addColumn(StringTable::getNarrow("Type"), 80);
    // This column and the next two have no width: they carry the raw type, data id and value that
    // findRow and getRowTrait read.
    table.addColumn(StringTable::getNarrow("Type"), 0);
    table.addColumn(StringTable::getNarrow("DataId"), 0);
    table.addColumn(StringTable::getNarrow("Value"), 0);
    table.addColumn(StringTable::getNarrow("Detail"), 100);
    return false;
}

LRESULT TraitListView::forwardSize(WPARAM, LPARAM) {
    const int width = getWidth();
    const int height = getHeight();
    const int bar = kToolRowHeight;
    // A view too narrow for the editors and the tool bar in one row puts the tool bar in a
    // second row at the right; the kind choice then takes the width the row has left, the data
    // choice giving way (down to its least) until the longest kind shows whole.
    const int kindLeast = std::max(kKindWidth, kindNeed);
    // With kindNeed at 90 or less the editors take 90 + 70 + 50 = 210, so the second row appears
    // when width is below 210 + kToolbarWidth.
    const bool twoRows = width < kindLeast + kDataWidth + kValueWidth + kToolbarWidth;
    const int editorsY = height - (twoRows ? 2 : 1) * bar;
    if (table.getHWND()) {
        table.setBounds(0, 0, width, std::max(editorsY, 0));
        // The 80 is the width given to the visible "Type" column in onCreate; the two must change
        // together.
        table.setColumnWidth(TraitDetailColumn, std::max(0, width - kTraitColumnWidth - 80 - 4));
    }
    // For two rows at width 200: a kindLeast of 100 leaves 50 for the data choice and 100 for the
    // kind. A kindLeast of 120 would leave 30, which is raised to 40, and the kind gets 110.
    const int dataWidth =
        twoRows ? std::clamp(width - kindLeast - kValueWidth, kMinimumDataWidth, kDataWidth) : kDataWidth;
    const int kindWidth = twoRows ? std::max(width - dataWidth - kValueWidth, kKindWidth) : kindLeast;
    if (kindChoice.getHWND()) kindChoice.setBounds(0, editorsY, kindWidth, kDropDownHeight);
    if (choice.getHWND()) choice.setBounds(kindWidth, editorsY, dataWidth, kDropDownHeight);
    if (numberField.getHWND()) numberField.setBounds(kindWidth + dataWidth, editorsY, kValueWidth, bar);
    if (toolbar.getHWND()) {
        if (twoRows) toolbar.setBounds(std::max(width - kToolbarWidth, 0), editorsY + bar, kToolbarWidth, bar);
        else toolbar.setBounds(kindWidth + dataWidth + kValueWidth, editorsY, kToolbarWidth, bar);
    }
    return 0;
}

bool TraitListView::onCommand(HWND control, int, int code) {
    if (filling || code != CBN_SELCHANGE) return false;
    // The data list is refilled before the row search, since selectMatchingRow reads the data
    // choice and would otherwise look up an entry of the previous kind.
    if (control == kindChoice.getHWND()) fillDataList(kindChoice.getSelectedIndex());
    if (control == kindChoice.getHWND() || control == choice.getHWND()) selectMatchingRow();
    return false;
}

void TraitListView::fillDataList(int kindPosition) {
    // Restores the earlier value instead of clearing the flag, because onRowSelected calls this
    // with filling already set and still has controls to change afterwards.
    const bool wasFilling = filling;
    filling = true;
    const int type = getTraitKindType(kindPosition);
    choice.removeAllItems();
    for (const TraitDataEntry& entry : getTraitDataEntries(type)) {
        const int index = choice.addItem(entry.name);
        // The data id travels with the entry, so later code never has to derive it from the
        // position in the list.
        choice.setItemData(index, entry.dataId);
    }
    const TraitValueRange range = getTraitValueRange(type);
    numberField.setRange(range.minimum, range.maximum);
    choice.setSelectedIndex(0);
    filling = wasFilling;
}

void TraitListView::refreshLists() {
    // Remembers the position, not the data id, as fillDataList goes back to the first entry. If
    // the new list is too short for that position, the first entry stays selected.
    const int data = choice.getSelectedIndex();
    fillDataList(kindChoice.getSelectedIndex());
    if (data >= 0 && data < choice.getItemCount()) choice.setSelectedIndex(data);
}

TraitModel TraitListView::chosenTrait() {
    const int data = choice.getSelectedIndex();
    // With no data entry selected the trait gets data id 0.
    return TraitModel(getTraitKindType(kindChoice.getSelectedIndex()), data >= 0 ? choice.getItemData(data) : 0,
                      numberField.getIntValue());
}

void TraitListView::selectMatchingRow() {
    const TraitModel trait = chosenTrait();
    const int row = findRow(trait.getType(), trait.getDataId());
    // Without a matching row the table keeps its present selection.
    if (row < 0) return;
    table.clearSelection();
    table.selectRow(row);
    table.ensureVisible(row);
    updateTools();
}

int TraitListView::findRow(int type, int dataId) {
    // Compares cell texts, so the hidden cells must hold plain decimal numbers as std::to_string
    // writes them.
    const std::string typeText = std::to_string(type);
    const std::string dataText = std::to_string(dataId);
    for (int i = 0; i < table.getRowCount(); ++i) {
        if (table.getItemText(i, TraitTypeColumn) == typeText && table.getItemText(i, TraitDataIdColumn) == dataText) {
            return i;
        }
    }
    return -1;
}

int TraitListView::addOrUpdateRow(const TraitModel& trait) {
    int row = findRow(trait.getType(), trait.getDataId());
    // A new row starts with an empty number cell. The loop below begins at TraitKindColumn and
    // leaves it so; addEntry calls renumberRows afterwards.
    if (row < 0) row = table.insertItem("", table.getRowCount());
    const auto cells = getTraitRowCells(trait);
    for (int column = TraitKindColumn; column < TraitColumnCount; ++column) {
        table.setItemText(cells[static_cast<size_t>(column)], row, column);
    }
    return row;
}

TraitModel TraitListView::getRowTrait(int row) {
    return parseTraitRow(table.getItemText(row, TraitTypeColumn), table.getItemText(row, TraitDataIdColumn),
                         table.getItemText(row, TraitValueColumn));
}

void TraitListView::setTraits(const TraitModelList& traits) {
    TraitRows rows;
    rows.setTraits(traits);
    table.beginUpdate();
    table.removeAllItems();
    for (int i = 0; i < rows.size(); ++i) {
        const int row = table.insertItem(std::to_string(i + 1), i);
        const auto cells = getTraitRowCells(rows.at(i));
        for (int column = TraitKindColumn; column < TraitColumnCount; ++column) {
            table.setItemText(cells[static_cast<size_t>(column)], row, column);
        }
    }
    table.endUpdate();
    updateTools();
}

TraitModelList TraitListView::getTraits() {
    TraitRows rows;
    // Built anew from the cells on each call, so a change to the hidden columns directly changes
    // the list handed back.
    for (int i = 0; i < table.getRowCount(); ++i) rows.addOrUpdate(getRowTrait(i));
    return rows.toList();
}

int TraitListView::compareCells(const std::string& a, const std::string& b, int) const {
    return compareTraitCells(a, b);
}

void TraitListView::sortByColumn(int column) {
    // The column sorted by may differ from the one clicked, through getTraitSortColumn; the arrow
    // still goes on the clicked column, and the 0 clears it from the others.
    BaseDataTable::sortByColumn(getTraitSortColumn(column));
    const HWND header = reinterpret_cast<HWND>(toolkit::sendMessage(table.getHWND(), LVM_GETHEADER));
    for (int i = 0; i < table.getColumnCount(); ++i) setHeaderSortArrow(header, i, i == column ? HDF_SORTDOWN : 0);
}

void TraitListView::addEntry() {
    // While this is set onRowSelected returns at once, so selecting the row does not load the
    // editors again. That also skips its tool bar update, hence the updateTools call at the end.
    filling = true;
    const int row = addOrUpdateRow(chosenTrait());
    renumberRows();
    table.clearSelection();
    table.selectRow(row);
    table.ensureVisible(row);
    filling = false;
    updateTools();
}

void TraitListView::updateTools() { toolbar.updateButtons(); }

void TraitListView::onRowSelected() {
    if (filling) return;
    const int row = table.getSelectedIndex();
    if (row >= 0) {
        filling = true;
        const TraitModel trait = getRowTrait(row);
        const int position = getTraitKindPosition(trait.getType());
        // Refills the data list only for another kind. This has to precede the data id search,
        // which needs the new kind's entries, and setValue, which needs its range.
        if (kindChoice.getSelectedIndex() != position) {
            kindChoice.setSelectedIndex(position);
            fillDataList(position);
        }
        const int data = choice.findItemData(trait.getDataId());
        // A data id missing from the list leaves the data choice as it is.
        if (data >= 0) choice.setSelectedIndex(data);
        numberField.setValue(trait.getValue());
        filling = false;
    }
    updateTools();
}

LRESULT TraitListView::onCustomDraw(NMLVCUSTOMDRAW& draw) {
    // Custom draw goes from the whole control to items to cells, and each stage has to ask for the
    // next; otherwise the cell stage below would not be reached.
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The base class still prepares the row, but its return value is dropped in favour of one
        // that asks for cell notifications.
        BaseDataTable::onCustomDraw(draw);
        return CDRF_NOTIFYSUBITEMDRAW | CDRF_NEWFONT;
    }
    if (draw.dwDrawStage != (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) return 0;
    const int row = static_cast<int>(draw.dwItemSpec);
    const std::vector<int> selected = table.getSelectedIndices();
    const bool isSelected = std::find(selected.begin(), selected.end(), row) != selected.end();
    const int type = getRowTrait(row).getType();
    COLORREF color = draw.clrTextBk;
    if (draw.iSubItem == TraitNumberColumn) color = getTraitKindColor(type);
    if (draw.iSubItem == TraitKindColumn) color = getTraitDataColor(type);
    // Only the two tinted columns are blended, half and half with the row's background, so the
    // tint stays visible on a selected row. In the other columns color is still the background it
    // started as.
    if (draw.iSubItem <= TraitKindColumn && isSelected) color = blendColor(color, draw.clrTextBk, 0.5);
    draw.clrTextBk = color;
    return CDRF_NEWFONT;
}

}  // namespace editor
