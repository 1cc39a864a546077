/*
 * Shows one formula picker per row and turns the picked entry into a formula id and back. Rows are
 * described with addRow first; create then makes their windows, setBounds places them and
 * fillLists loads the pickers from the formula database. Entry 0 of a filled picker is "None" with
 * the id -1, and entry i + 1 is the record at position i; forwardCommand relies on that shift. The
 * selection lives only in the pickers, so an id can be read or set only once their windows exist.
 */
#include "editor/frame/formula_list_pane.h"

#include <algorithm>
#include <cstdio>

#include "database/editor_lists.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace editor {

using namespace toolkit;

FormulaListPane::FormulaListPane() = default;
FormulaListPane::~FormulaListPane() = default;

// Only stores the texts and allocates the controls; create makes the windows for the rows present
// at that time, so all rows must be added before it. The controls are held by pointer, so their
// addresses stay the same when the vector grows.
void FormulaListPane::addRow(const std::string& caption, const std::string& description,
                             const std::string& declarations) {
    Row row;
    row.caption = caption;
    row.description = description;
    row.declarations = declarations;
    row.picker = std::make_unique<ComboBox>();
    row.button = std::make_unique<Button>();
    rows.push_back(std::move(row));
}

bool FormulaListPane::create(HWND parent) {
    if (!Component::create(parent)) return false;
    group.create(getHWND(), StringTable::getNarrow("Formulas"), 0, 0, 10, 10);
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        row.label = createStaticText(getHWND(), row.caption, 0, 0, captionWidth, kRowHeight);
        // Buttons are numbered from 1000 and pickers from 1100, so the two ranges stay apart for
        // up to 100 rows. forwardCommand finds the row from the button's number.
        row.picker->create(getHWND(), static_cast<int>(kFirstButtonId + 100 + i), 0, 0, 10, 200);
        row.button->create(getHWND(), static_cast<int>(kFirstButtonId + i), "...", 0, 0, 20, kRowHeight);
    }
    return true;
}

int FormulaListPane::captionSpace() const {
    int space = captionWidth;
    for (const Row& row : rows) {
        if (!row.label) continue;
        const WinApiWindow* label = findObject(row.label);
        // Measured in the label's own font, or a default one if its window object is not found,
        // with 4 pixels to spare.
        const int needed = measureStringWidth(getWindowTextWide(row.label), label ? label->getFont() : LogFont{}) + 4;
        space = std::max(space, needed);
    }
    return space;
}

void FormulaListPane::layoutRows(int width) {
    group.setBounds(0, 0, width, getPreferredHeight());
    // A long caption takes room from the picker, which keeps 60 pixels at least.
    const int caption = std::min(captionSpace(), std::max(captionWidth, width - 4 - 24 - 60));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Under the group's caption.
        const int y = kFirstRowTop + static_cast<int>(i) * kRowHeight;
        Row& row = rows[i];
        if (row.label) moveWindow(row.label, 4, y, caption, kRowHeight);
        row.picker->setBounds(4 + caption, y, std::max(width - caption - 4 - 24, 0), 200);
        row.button->setBounds(width - 24, y, 20, kRowHeight);
    }
}

void FormulaListPane::setBounds(int x, int y, int width, int height) {
    Component::setBounds(x, y, width, height);
    layoutRows(width);
}

void FormulaListPane::fillLists() {
    FormulaDatabase& formulas = FormulaDatabase::getInstance();
    for (int r = 0; r < getRowCount(); ++r) {
        // The id must be read before the entries are removed, since the picker is the only place
        // that holds it.
        const int keep = getFormulaId(r);
        ComboBox& picker = *rows[static_cast<size_t>(r)].picker;
        picker.removeAllItems();
        picker.setItemData(picker.addItem(StringTable::getNarrow("None")), -1);
        // Numbered by position, as the formula database's own rows are.
        for (int i = 0; i < formulas.size(); ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d: ", i);
            const int index = picker.addItem(number + toMultiByte(formulas.get(i)->getLocalizedName()));
            picker.setItemData(index, formulas.get(i)->getId());
        }
        // Restores by id, not by position, so a record that moved stays selected; one that was
        // deleted falls back to "None".
        setFormulaId(r, keep);
    }
}

ComboBox* FormulaListPane::getPicker(int row) {
    return row >= 0 && row < getRowCount() ? rows[static_cast<size_t>(row)].picker.get() : nullptr;
}

int FormulaListPane::getFormulaId(int row) {
    ComboBox* picker = getPicker(row);
    if (!picker || !picker->getHWND()) return -1;
    const int index = picker->getSelectedIndex();
    // A negative index means that nothing is selected, which is reported like "None".
    return index < 0 ? -1 : picker->getItemData(index);
}

void FormulaListPane::setFormulaId(int row, int id) {
    ComboBox* picker = getPicker(row);
    if (!picker || !picker->getHWND()) return;
    // Starts at "None", which remains chosen when no entry carries the id.
    int chosen = 0;
    for (int i = 0; i < picker->getItemCount(); ++i)
        if (picker->getItemData(i) == id) chosen = i;
    picker->setSelectedIndex(chosen);
}

void FormulaListPane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    const int id = loWord(static_cast<uintptr_t>(wParam));
    if (id >= kFirstButtonId && id < kFirstButtonId + getRowCount()) {
        if (openFormulaDatabase) {
            openFormulaDatabase();
        } else {
            const Row& row = rows[static_cast<size_t>(id - kFirstButtonId)];
            // Entry 0 is "None", so the first record is passed as position 0 and "None" as -1.
            editorExtensions().openFormulaDatabase(row.picker->getSelectedIndex() - 1, row.description, row.declarations);
        }
        // Records may have been renamed, added or removed meanwhile, so every picker is reloaded,
        // not just this row's.
        fillLists();
        return;
    }
    Component::forwardCommand(wParam, lParam);
}

}  // namespace editor
