/*
 * Shows the trap list as a table with a row of editors beneath it, writes edits straight into the
 * trap records and ticks the traps an item table holds. A row's number is the trap's position in
 * the list, so table and list must keep the same order. Selecting a row fills the editors; a
 * change in an editor goes through onCommand and storeField to the record, then back to the row
 * and on to the parent window as kTrapChanged. Two guards keep the pane from reacting to its own
 * changes: the table's update state and the filling flag. refresh builds the rows and fills the
 * skill and script boxes, so it has to run before showTraps or storeTraps has rows to work on.
 */
#include "editor/database/trap_table_pane.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/item_table_list.h"
#include "database/skill_database.h"
#include "editor/database/trap_rows.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kTableHeight = 280;
constexpr int kEditorHeight = 18;
constexpr int kScriptButtonWidth = 20;
// The width only serves the first layout in onCreate; forwardSize works out new widths from the
// titles and the room available.
constexpr int kColumnWidth = 133;
constexpr int kScrollBarWidth = 17;
constexpr int kComboArrowWidth = 20;
// Must stay equal to TrapRows::ScriptColumn, as it indexes the same column arrays.
constexpr int kScriptColumn = 3;

// Answers null when the row has no trap, which callers use as the test for a usable selection.
TreasureBoxTrapData* trapAt(int row) { return TreasureBoxTrapList::getInstance().get(row); }

}  // namespace

MyrTrapTablePnae::MyrTrapTablePnae() { registerWindowClass("MyrTrapTablePnae", "", 0, IDC_ARROW); }
MyrTrapTablePnae::~MyrTrapTablePnae() { MyrTrapTablePnae::destroy(); }

// One function shared by all panes. It is empty until someone assigns to the returned reference,
// and chooseScript tests for that before calling it.
std::function<void(HWND, int)>& MyrTrapTablePnae::scriptDialogRunner() {
    static std::function<void(HWND, int)> runner;
    return runner;
}

bool MyrTrapTablePnae::onCreate() {
    GroupComponent::onCreate();
    table.create(m_hWnd);
    static const char* const titles[TrapRows::kColumns] = {"Trap", "Second Language", "Activation skill",
                                                           "Script", "Contents Obtainable", "Target"};
    for (int c = 0; c < TrapRows::kColumns; ++c) {
        // The last column gives up the scroll bar's width so that the columns and the bar fit side
        // by side.
        const int width = c + 1 < TrapRows::kColumns ? kColumnWidth : kColumnWidth - kScrollBarWidth;
        table.addColumn(StringTable::getNarrow(titles[c]), width);
    }
    table.enableCheckBoxes(0);
    nameField.createPane(m_hWnd, 0, kTableHeight, kColumnWidth, kEditorHeight);
    otherNameField.createPane(m_hWnd, kColumnWidth, kTableHeight, kColumnWidth, kEditorHeight);
    // The skill and script boxes stay empty here; refresh fills them from the databases.
    skillBox.createPane(m_hWnd, 2 * kColumnWidth, kTableHeight, kColumnWidth, 300);
    scriptBox.createPane(m_hWnd, 3 * kColumnWidth, kTableHeight, kColumnWidth - kScriptButtonWidth, 300);
    scriptButton.create(m_hWnd, "...", 4 * kColumnWidth - kScriptButtonWidth, kTableHeight, kScriptButtonWidth,
                        kEditorHeight);
    contentsBox.createPane(m_hWnd, 4 * kColumnWidth, kTableHeight, kColumnWidth, 80);
    // The order matters: entry 0 means not obtainable and entry 1 obtainable, matching the 0 and 1
    // of TrapRows::Editors::contents.
    contentsBox.addItem(StringTable::getNarrow("No Contents"));
    contentsBox.addItem(StringTable::getNarrow("Contents Obtainable"));
    contentsBox.setSelectedIndex(0);
    contentsBox.setToolTip(StringTable::getNarrow("Sets whether the contents are available when the trap is triggered"), 500);
    targetBox.createPane(m_hWnd, 5 * kColumnWidth, kTableHeight, kColumnWidth, 80);
    // Entries are added in target number order, so the selected index is the target stored in the
    // trap.
    for (int t = 0; t < TrapRows::kTargets; ++t) targetBox.addItem(TrapRows::targetText(t));
    targetBox.setSelectedIndex(0);
    return false;
}

LRESULT MyrTrapTablePnae::forwardSize(WPARAM, LPARAM) {
    const int width = getWidth();
    // A size message can arrive before onCreate has made the table; there is nothing to lay out
    // then.
    if (!table.getHWND()) return 0;
    table.setBounds(0, 0, width, kTableHeight);
    // Each column first gets its title's width (a header draws its text 4 pixels in), at least
    // room for a trap's check box and name and for the script's box beside its button, then an
    // equal share of what is left. When they together need more than the width, the script's
    // column keeps its room (its box would show one letter of "None") and the others get their
    // part of the rest in proportion to their needs.
    std::array<int, TrapRows::kColumns> least = {64, 0, 0, 0, 0, 0};
    // The script's box, whose drop-down arrow takes a part, beside the "..." button: room for
    // "None" in the language.
    least[kScriptColumn] = measureStringWidth(toWide(StringTable::getNarrow("None")), table.getFont()) +
                           kComboArrowWidth + 8 + kScriptButtonWidth;
    std::array<int, TrapRows::kColumns> needs{};
    int needed = 0;
    int index = 0;
    for (const toolkit::TableColumn& column : table.getColumns()) {
        // The arrays have room for kColumns entries, so further table columns are left out of the
        // layout.
        if (index == TrapRows::kColumns) break;
        // The 10 pixels leave the header text some margin on both sides.
        needs[index] = std::max(measureStringWidth(column.name, table.getFont()) + 10, least[index]);
        needed += needs[index++];
    }
    // The rows' scroll bar and the table's frame take their part of the width.
    const int columnsWidth = std::max(width - kScrollBarWidth - 4, 0);
    std::array<int, TrapRows::kColumns> widths{};
    if (needed <= columnsWidth) {
        const int room = columnsWidth - needed;
        // Each share is the difference of two running totals, so rounding loses no pixel: a room
        // of 20 over six columns gives 3, 3, 4, 3, 3 and 4.
        for (int c = 0; c < TrapRows::kColumns; ++c)
            widths[c] = needs[c] + room * (c + 1) / TrapRows::kColumns - room * c / TrapRows::kColumns;
    } else {
        // Even the script's column cannot be wider than the whole width, which keeps the rest from
        // going negative.
        widths[kScriptColumn] = std::min(least[kScriptColumn], columnsWidth);
        const int rest = columnsWidth - widths[kScriptColumn];
        const int restNeeded = needed - needs[kScriptColumn];
        int neededBefore = 0;
        int given = 0;
        for (int c = 0; c < TrapRows::kColumns; ++c) {
            if (c == kScriptColumn) continue;
            neededBefore += needs[c];
            // The end of each column is computed from the running need, and its width is the
            // distance from the previous end, so the widths add up to rest exactly. With rest 200
            // and needs 64, 110, 110, 90 and 76 the ends are 28, 77, 126, 166 and 200, giving
            // widths 28, 49, 49, 40 and 34.
            const int end = restNeeded > 0 ? rest * neededBefore / restNeeded : 0;
            widths[c] = end - given;
            given = end;
        }
    }
    // Running sum of the widths: left[c] is where column c starts and the extra last element is
    // where the final column ends. The editors take their places from it, so they line up with the
    // columns above.
    std::array<int, TrapRows::kColumns + 1> left{};
    for (int c = 0; c < TrapRows::kColumns; ++c) {
        left[c + 1] = left[c] + widths[c];
        table.setColumnWidth(c, widths[c]);
    }
    const auto span = [&left](int c) { return left[c + 1] - left[c]; };
    nameField.setBounds(left[0], kTableHeight, span(0), kEditorHeight);
    otherNameField.setBounds(left[1], kTableHeight, span(1), kEditorHeight);
    skillBox.setBounds(left[2], kTableHeight, span(2), 300);
    scriptBox.setBounds(left[3], kTableHeight, span(3) - kScriptButtonWidth, 300);
    // Placed back from the start of the next column, in the strip that the script box left free.
    scriptButton.setBounds(left[4] - kScriptButtonWidth, kTableHeight, kScriptButtonWidth, kEditorHeight);
    contentsBox.setBounds(left[4], kTableHeight, span(4), 80);
    // Runs to the pane's right edge, and so also covers the part set aside for the scroll bar and
    // frame.
    targetBox.setBounds(left[5], kTableHeight, width - left[5], 80);
    return 0;
}

LRESULT MyrTrapTablePnae::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        auto& header = *reinterpret_cast<NotifyHeader*>(lParam);
        // Notices raised while the table is updating come from this pane's own changes. Dropping
        // them here is what lets the other methods wrap their table changes in beginUpdate and
        // endUpdate.
        if (header.hwndFrom != table.getHWND() || table.isUpdating()) return 0;
        if (header.code == NM_RCLICK) {
            showRowMenu();
            return 0;
        }
        if (header.code == LVN_ITEMCHANGED) {
            // Traps past the trap set's 32 bits have no box that counts.
            for (int row = TrapRows::kBoxedTraps; row < table.getRowCount(); ++row) {
                // Only ticked rows are written, so a notice caused by the unticking itself finds
                // nothing left to change.
                if (table.isChecked(row)) table.setChecked(row, false);
            }
            const TreasureBoxTrapData* trap = trapAt(table.getSelectedIndex());
            if (trap) {
                // With the table marked as updating, onCommand ignores what the editors report
                // while they are being filled.
                table.beginUpdate();
                showInEditors(*trap);
                table.endUpdate();
            }
        }
        // The owner gets the table's notice under this pane's own handle and id, after the editors
        // already show the selected trap.
        notifyOwner(header.code);
        return 0;
    }
    return GroupComponent::windowProc(window, message, wParam, lParam);
}

bool MyrTrapTablePnae::onCommand(HWND control, int, int code) {
    // Setting an edit control's text from code raises EN_UPDATE just as typing does. Without this
    // test, filling the editors would store half-filled values into the selected trap.
    if (filling || table.isUpdating()) return false;
    if (control == scriptButton.getHWND() && code == BN_CLICKED_CODE) {
        chooseScript();
        return false;
    }
    const std::array<std::pair<HWND, int>, 6> editors = {{{nameField.getHWND(), TrapRows::NameField},
                                                          {otherNameField.getHWND(), TrapRows::OtherNameField},
                                                          {skillBox.getHWND(), TrapRows::SkillField},
                                                          {scriptBox.getHWND(), TrapRows::ScriptField},
                                                          {contentsBox.getHWND(), TrapRows::ContentsField},
                                                          {targetBox.getHWND(), TrapRows::TargetField}}};
    for (const auto& [window, field] : editors) {
        if (window != control) continue;
        const bool isName = field == TrapRows::NameField || field == TrapRows::OtherNameField;
        // Names are stored at each change of the text, the boxes when another entry is picked.
        // Other codes, such as focus changes, store nothing.
        if ((isName && code == EN_UPDATE) || (!isName && code == CBN_SELCHANGE)) storeField(field);
    }
    return false;
}

// Reads every editor but passes the one field on, so TrapRows::store leaves the trap's other
// values as they are, including those a box cannot show.
void MyrTrapTablePnae::storeField(int field) {
    const int row = table.getSelectedIndex();
    TreasureBoxTrapData* trap = trapAt(row);
    if (!trap) return;
    TrapRows::Editors editors;
    editors.name = nameField.getWideText();
    editors.otherName = otherNameField.getWideText();
    editors.skill = skillBox.getSelectedIndex();
    editors.script = scriptBox.getSelectedIndex();
    editors.contents = contentsBox.getSelectedIndex();
    editors.target = targetBox.getSelectedIndex();
    TrapRows::store(*trap, static_cast<TrapRows::Field>(field), editors);
    // Only the row is rewritten. Filling the editors again would set the text of a name while it
    // is being typed.
    showTrapRow(row);
    notifyOwner(kTrapChanged);
}

void MyrTrapTablePnae::notifyOwner(int code) {
    NotifyHeader notice;
    notice.hwndFrom = m_hWnd;
    notice.idFrom = static_cast<uintptr_t>(getDlgCtrlId(m_hWnd));
    notice.code = code;
    // sendMessage returns after the parent has handled the notice, so the local structure lives
    // long enough. The parent must not keep the pointer.
    sendMessage(getParentWindow(m_hWnd), WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
}

void MyrTrapTablePnae::fillScriptBox() {
    const std::vector<std::string> entries = scriptChoiceEntries();
    const int previous = scriptBox.getSelectedIndex();
    scriptBox.removeAllItems();
    for (const std::string& entry : entries) scriptBox.addItem(entry);
    // Keeps the position, not the script: if 10 entries shrink to 6, a selection of 8 becomes 5.
    // No selection, -1, stays -1. chooseScript corrects the selection by id afterwards.
    scriptBox.setSelectedIndex(std::min(previous, static_cast<int>(entries.size()) - 1));
}

// Rebuilds boxes and rows from the databases while keeping the selected row. It sets no check
// marks, so showTraps has to follow to tick an item table's traps on the new rows.
void MyrTrapTablePnae::refresh() {
    filling = true;
    // A box without selection goes to the first skill. With no skills at all, the minimum below
    // gives -1 again.
    const int skill = std::max(skillBox.getSelectedIndex(), 0);
    skillBox.removeAllItems();
    const int skills = SkillDatabase::getInstance().size();
    for (int i = 0; i < skills; ++i) skillBox.addItem(getSkillRowText(i));
    skillBox.setSelectedIndex(std::min(skill, skills - 1));
    fillScriptBox();
    // Has to be read before the rows are removed, as the selection goes with them.
    const int selected = table.getSelectedIndex();
    table.beginUpdate();
    table.removeAllItems();
    const int traps = TreasureBoxTrapList::getInstance().size();
    for (int i = 0; i < traps; ++i) table.insertRow(std::u16string(), -1);
    table.endUpdate();
    // The rows are filled after endUpdate because showTrapRow does nothing while the table is
    // updating; moved into the loop above, it would leave them empty.
    for (int i = 0; i < traps; ++i) showTrapRow(i);
    table.beginUpdate();
    // The list may have become shorter, so the old row is selected only if it still has a trap.
    if (trapAt(selected)) table.selectRow(selected);
    table.endUpdate();
    filling = false;
    // The reselection raised no handled notice, so the editors are filled here. This also replaces
    // the box positions kept above with the trap's real values.
    if (const TreasureBoxTrapData* trap = trapAt(selected)) showInEditors(*trap);
}

void MyrTrapTablePnae::showTraps(const ItemTableData& record) {
    table.beginUpdate();
    const int rows = table.getRowCount();
    // The limit is tested first, so hasTrap is not asked about positions without a bit. Updating
    // keeps these ticks from being reported to the owner as edits.
    for (int i = 0; i < rows; ++i) table.setChecked(i, i < TrapRows::kBoxedTraps && record.hasTrap(i));
    table.endUpdate();
}

void MyrTrapTablePnae::storeTraps(ItemTableData& record) {
    // The limit also keeps the shift below at 31 or less.
    const int rows = std::min(table.getRowCount(), TrapRows::kBoxedTraps);
    uint32_t checked = 0;
    for (int i = 0; i < rows; ++i) {
        // Ticks on rows 0 and 2 give 5. Bits of positions without a row are not in this set;
        // mergeChecks takes them from the record's stored value.
        if (table.isChecked(i)) checked |= 1u << i;
    }
    record.setTraps(TrapRows::mergeChecks(record.getTraps(), checked, rows));
}

void MyrTrapTablePnae::showTrapRow(int row) {
    const TreasureBoxTrapData* trap = trapAt(row);
    // Callers must have ended their own update first, or the row silently keeps its old texts.
    if (table.isUpdating() || !trap) return;
    table.beginUpdate();
    const auto cells = TrapRows::cells(*trap);
    for (int c = 0; c < TrapRows::kColumns; ++c) table.setValueAt(cells[static_cast<size_t>(c)], row, c);
    table.endUpdate();
}

void MyrTrapTablePnae::showInEditors(const TreasureBoxTrapData& trap) {
    // The former value is put back instead of false, so a caller that is itself filling stays
    // guarded after this call.
    const bool wasFilling = filling;
    filling = true;
    const TrapRows::Editors shown = TrapRows::editorsFor(trap);
    nameField.setText(toMultiByte(shown.name));
    otherNameField.setText(toMultiByte(shown.otherName));
    // A value of -1 clears the box's selection, which is how a skill, script or target without an
    // entry appears.
    skillBox.setSelectedIndex(shown.skill);
    scriptBox.setSelectedIndex(shown.script);
    contentsBox.setSelectedIndex(shown.contents);
    targetBox.setSelectedIndex(shown.target);
    filling = wasFilling;
}

// Serves both the look of the menu and the check in runMenuCommand. Without a selection the row is
// -1 and each command is refused.
bool MyrTrapTablePnae::isMenuItemEnabled(int command) {
    const int row = table.getSelectedIndex();
    switch (command) {
    // Besides the table's ends, TrapRows::canSwap can forbid the move: row 32 cannot go up while
    // an item table holds trap 31.
    case kUp: return row > 0 && TrapRows::canSwap(row, row - 1);
    case kDown: return row >= 0 && row + 1 < table.getRowCount() && TrapRows::canSwap(row, row + 1);
    case kClear: return row >= 0;
    default: return false;
    }
}

void MyrTrapTablePnae::showRowMenu() {
    // The owner hears of the click before the menu opens, and the enabled states are worked out
    // after it has answered.
    notifyOwner(NM_RCLICK);
    PopupMenu menu;
    menu.addItem(StringTable::getNarrow("Up"), kUp, isMenuItemEnabled(kUp));
    menu.addItem(StringTable::getNarrow("Down"), kDown, isMenuItemEnabled(kDown));
    menu.addSeparator();
    menu.addItem(StringTable::getNarrow("Clear"), kClear, isMenuItemEnabled(kClear));
    // TPM_RETURNCMD makes the menu return the chosen command instead of sending it as a message,
    // so it can be run right here.
    runMenuCommand(menu.showAtCursor(m_hWnd, TPM_RETURNCMD));
}

bool MyrTrapTablePnae::runMenuCommand(int command) {
    // Checked again because the command need not come from the menu. An unknown command also ends
    // here, so past this point it is one of the three.
    if (!isMenuItemEnabled(command)) return false;
    const int row = table.getSelectedIndex();
    if (command == kClear) {
        TrapRows::clear(row);
        // The selection does not change when a trap is cleared, so no table notice would refill
        // the editors.
        showInEditors(*trapAt(row));
        showTrapRow(row);
    } else {
        moveTrap(row, command == kUp ? row - 1 : row + 1);
    }
    notifyOwner(kTrapChanged);
    return true;
}

void MyrTrapTablePnae::moveTrap(int from, int to) {
    // Records and item table bits change first. If the swap is refused, the table has not been
    // touched.
    if (!TrapRows::swap(from, to)) return;
    // Both ticks are read before either is set, else the second would copy the first.
    const bool fromChecked = table.isChecked(from);
    const bool toChecked = table.isChecked(to);
    table.beginUpdate();
    // The ticks travel with their traps, as the bits in the item tables do; a row past the limit
    // never receives one. Moving ticked row 5 to unticked row 4 leaves 4 ticked and 5 not.
    table.setChecked(from, to < TrapRows::kBoxedTraps && toChecked);
    table.setChecked(to, from < TrapRows::kBoxedTraps && fromChecked);
    table.endUpdate();
    // Outside the update on purpose, since showTrapRow returns at once during one.
    showTrapRow(from);
    showTrapRow(to);
    table.beginUpdate();
    table.clearSelection();
    table.selectRow(to);
    table.ensureVisible(to);
    table.endUpdate();
    // Selecting the new row happened during an update, so its notice was dropped and the editors
    // need filling by hand.
    showInEditors(*trapAt(to));
}

void MyrTrapTablePnae::chooseScript() {
    const int entry = scriptBox.getSelectedIndex();
    // The id is remembered because positions may shift while the script dialog is open. Entry 0
    // and no selection both give -1.
    const int chosenId = entry > 0 ? getScriptIdAt(entry - 1) : -1;
    // The dialog gets a script position: entry 3 passes 2, and "None" passes -1.
    if (scriptDialogRunner()) scriptDialogRunner()(m_hWnd, entry - 1);
    filling = true;
    fillScriptBox();
    // Finds the remembered script at its present position and adds one for the "None" entry. A box
    // that had no selection is left as fillScriptBox set it.
    if (entry >= 0) scriptBox.setSelectedIndex(chosenId < 0 ? 0 : getScriptIndexById(chosenId) + 1);
    filling = false;
    // The script's name may have changed, so the row is drawn again. With a trap selected, its
    // stored script then decides what the box shows, not the entry restored above.
    if (const TreasureBoxTrapData* trap = trapAt(table.getSelectedIndex())) {
        showTrapRow(table.getSelectedIndex());
        showInEditors(*trap);
    }
}

}  // namespace editor
