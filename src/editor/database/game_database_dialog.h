#pragma once
// GameDatabaseDialog<Database, Model>: the record dialog bound to one list singleton. It keeps
// the current record (the one the fields show), stores the fields into it whenever another row
// is selected, the page is left or the dialog saves, routes the record table's notifications
// (selection, Delete, Ctrl+C, Ctrl+V, drag, custom draw, right click), tints rows by filter and
// marker, and offers the in-dialog copy buffer, clearing, markers and the record count change.
// A concrete dialog builds its controls in onInitDialog (ending with initRows) and moves a
// record to and from its fields in showData and storeData.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The record classes first: they use Qt's keyword names (slots) as field names, and the
// toolkit's headers bring Qt's in (programs built without QT_NO_KEYWORDS include this too).
#include "editor/database/database_dialog_traits.h"
// clang-format off
#include "editor/database/base_game_database_dialog.h"
// clang-format on
#include "foundation/message_box.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"

namespace editor {

template <class Database, class Model>
class GameDatabaseDialog : public BaseGameDatabaseDialog {
public:
    using Traits = DatabaseDialogTraits<Database>;
    using Record = Model;

    GameDatabaseDialog() { init(); }
    ~GameDatabaseDialog() override = default;

    // Stores the fields into the current record, then writes the list's file.
    bool save() override {
        if (Model* record = dataAt(currentIndex)) storeData(*record);
        return Database::getInstance().save();
    }
    // Leaving the page stores the fields.
    bool onSelectionChanged() override {
        changeSelection();
        return true;
    }
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    int getDataCount() override { return Database::getCount(); }
    std::u16string getDataName(int i) override {
        const Model* record = dataAt(i);
        return record ? recordDisplayName(*record) : std::u16string();
    }
    // Stores the current record's fields, resizes the list (resizeDatabase), rebuilds the rows
    // and shows the selected row's record again (the last one when the current one went).
    void setDataCount(int count) override;
    // A dragged row dropped on another: the record moves there and stays current.
    void onRowsMoved(int from, int to) override;

    virtual int onCustomDraw(toolkit::NMLVCUSTOMDRAW& draw);
    virtual bool isPastable(int i) { return isEditable(i) && !copyBuffer.empty(); }
    virtual void showData(Model& record) = 0;
    virtual void storeData(Model& record) = 0;
    virtual bool matchesFilter(FilterPane& pane, Model& record) {
        (void)pane, (void)record;
        return false;
    }

    static constexpr bool supportsMarkers() { return Traits::supportsMarkers; }
    // Record i of the list, null outside it.
    static Model* dataAt(int i) { return Database::getInstance().get(i); }

    // No current record, an empty copy buffer, the initial row 0.
    void init() {
        initialIndex = 0;
        currentIndex = -1;
        updating = false;
        copyBuffer.clear();
    }
    // The last step of a build: the rows, the dialog's onSetActive, the initial row (and, in a
    // dialog without an Apply button, the list's text as shown).
    void initRows() {
        refreshRows();
        onSetActive();
        selectInitialRow();
        if constexpr (kHasListText) {
            if (!propertyPage && !applyButton.getHWND()) shownListText = Database::getInstance().writeListText();
        }
    }
    // With an Apply button, whether it is enabled; without one, whether the list (the fields
    // stored into the current record first) differs from the list as the dialog first showed it.
    bool hasEditsNotApplied() override {
        if constexpr (kHasListText) {
            if (!applyButton.getHWND()) {
                if (Model* record = dataAt(currentIndex)) storeData(*record);
                return Database::getInstance().writeListText() != shownListText;
            }
        }
        return BaseGameDatabaseDialog::hasEditsNotApplied();
    }
    void selectInitialRow();
    void changeSelection();
    void moveData(int from, int to) { Database::getInstance().move(from, to); }

    // ---- record operations ----
    void copySelected();
    void pasteSelected();
    void clearSelected();
    void copyData(int i);
    void pasteData(int i);
    void clearData(int i);
    void setMarker(int i, int id) {
        if constexpr (Traits::supportsMarkers) {
            if (Model* record = dataAt(i)) record->setMarker(id);
        } else {
            (void)i, (void)id;
        }
    }
    int getMarkerId(int i) {
        if constexpr (Traits::supportsMarkers) {
            if (const Model* record = dataAt(i)) return record->getMarker();
        }
        (void)i;
        return -1;
    }
    Model* getSelectedData() { return dataAt(getSelectedIndex()); }
    bool hasCopy() const { return !copyBuffer.empty(); }

    // The row menu at the pointer; the chosen command runs through runMenuCommand.
    void showContextMenu();
    void buildContextMenu(toolkit::PopupMenu& menu);
    // Runs a command of the row menu as the menu would (0: nothing).
    void runMenuCommand(int command);

    // The list's own resize: generic (default records appended with free ids, records removed
    // from the end), or capped and renumbered.
    void resizeDatabase(int count);

protected:
    // The record's id, or its position for lists without ids.
    static int idOf(const Model& record, int position) {
        if constexpr (Traits::hasIds) {
            (void)position;
            return static_cast<int>(record.getId());
        } else {
            (void)record;
            return position;
        }
    }

    std::vector<Model> copyBuffer;

private:
    static constexpr bool kHasListText = requires(const Database& list) { list.writeListText(); };
    // The list's text as the dialog first showed it (dialogs without an Apply button).
    std::u16string shownListText;

    void resizeRecords(int count);
};

template <class Database, class Model>
toolkit::LRESULT GameDatabaseDialog<Database, Model>::onNotify(toolkit::WPARAM, toolkit::LPARAM lParam) {
    using namespace toolkit;
    auto* header = reinterpret_cast<NotifyHeader*>(lParam);
    if (!header) return 0;
    if (header->code == NM_RCLICK) {
        if (header->hwndFrom == itemTable.getHWND()) showContextMenu();
        return 1;
    }
    if (!itemTable.getHWND() || header->hwndFrom != itemTable.getHWND()) return 0;
    switch (header->code) {
    case LVN_ITEMCHANGED:
        changeSelection();
        return 1;
    case LVN_KEYDOWN: {
        const int key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        const bool control = getKeyState(0x11) < 0;
        if (key == 0x2E) clearSelected();
        else if (key == 'C') { if (control) copySelected(); }
        else if (key == 'V') { if (control) pasteSelected(); }
        else return 0;
        return 1;
    }
    case LVN_BEGINDRAG:
        updating = true;
        itemTable.setFocus();
        itemTable.beginDrag(getHWND(), reinterpret_cast<const NMLISTVIEW*>(lParam));
        if (!itemTable.isDragging()) updating = false;  // no drag started: nothing to wait for
        return 0;
    case NM_CUSTOMDRAW:
        return onCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    default:
        return 0;
    }
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::selectInitialRow() {
    const int row = std::max(initialIndex, 0);
    if (row >= itemTable.getRowCount()) return;
    itemTable.selectRow(row);
    if (initialIndex > 0) {
        // Posted in this order, so that the row ends at the top of the visible part.
        toolkit::postMessage(itemTable.getHWND(), toolkit::LVM_ENSUREVISIBLE,
                             static_cast<toolkit::WPARAM>(std::max(itemTable.getRowCount() - 1, 0)), 0);
        toolkit::postMessage(itemTable.getHWND(), toolkit::LVM_ENSUREVISIBLE, static_cast<toolkit::WPARAM>(row), 0);
    }
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::changeSelection() {
    if (updating) return;
    if (Model* record = dataAt(currentIndex)) storeData(*record);
    const int selected = getSelectedIndex();
    if (selected == currentIndex) return;
    currentIndex = selected;
    if (Model* record = dataAt(selected)) {
        const bool previous = setFilling(true);
        showData(*record);
        setFilling(previous);
    }
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::setDataCount(int count) {
    if (Model* record = dataAt(currentIndex)) storeData(*record);
    itemTable.beginUpdate();
    resizeDatabase(count);
    int first = getSelectedIndex();
    refreshRows();
    const int rows = itemTable.getRowCount();
    if (rows <= currentIndex) first = rows - 1;
    currentIndex = -1;
    if (first < 0 && rows > 0) first = 0;
    if (first != -1) {
        first = std::min(first, rows - 1);
        itemTable.selectRow(first);
        itemTable.ensureVisible(first);
    }
    itemTable.endUpdate();
    // No row is left to show: the fields must not keep the removed record's values.
    if (rows == 0) showNoData();
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::onRowsMoved(int from, int to) {
    moveData(from, to);
    currentIndex = to;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) setRowText(getDataName(i), i);
}

template <class Database, class Model>
int GameDatabaseDialog<Database, Model>::onCustomDraw(toolkit::NMLVCUSTOMDRAW& draw) {
    if (draw.dwDrawStage == toolkit::CDDS_PREPAINT) return toolkit::CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != toolkit::CDDS_ITEMPREPAINT) return 0;
    const int row = static_cast<int>(draw.dwItemSpec);
    Model* record = dataAt(row);
    const bool match = sidePane && record && !recordDisplayName(*record).empty() && matchesFilter(*sidePane, *record);
    return paintRowColors(draw, row, match, getMarkerId(row));
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::copySelected() {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    if (rows.size() != 1) return refuse(selectOneRowText());
    copyData(rows.front());
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::pasteSelected() {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    if (rows.size() != 1) return refuse(selectOneRowText());
    pasteData(rows.front());
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::clearSelected() {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    const bool previous = setUpdating(true);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) clearData(*row);
    setUpdating(previous);
    // The fields showed the cleared defaults; the current record comes back (with its row).
    if (!rows.empty())
        if (Model* record = dataAt(currentIndex)) showData(*record);
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::copyData(int i) {
    if (!isCopyable(i)) return refuse(rowRefusedText(i));
    const Model* record = dataAt(i);
    if (!record) {
        showMessage(std::string_view("Couldn't copy data."));
        return;
    }
    copyBuffer.clear();
    copyBuffer.push_back(*record);
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::pasteData(int i) {
    if (copyBuffer.empty()) return;
    if (!isPastable(i)) return refuse(rowRefusedText(i));
    Model* record = dataAt(i);
    if (!record) {
        showMessage(std::string_view("Couldn't paste data."));
        return;
    }
    Model& buffered = copyBuffer.front();
    if constexpr (Traits::hasIds) {
        const auto ownId = buffered.getId();
        buffered.setId(record->getId());
        showData(buffered);
        storeData(*record);
        buffered.setId(ownId);
    } else {
        showData(buffered);
        storeData(*record);
    }
    notifyModified();
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::clearData(int i) {
    if (!isClearable(i)) return refuse(rowRefusedText(i));
    Model* record = dataAt(i);
    if (!record) {
        showMessage(std::string_view("Couldn't clear data."));
        return;
    }
    {
        auto fresh = std::make_unique<Model>();
        if constexpr (Traits::hasIds) fresh->setId(record->getId());
        showData(*fresh);
    }
    storeData(*record);
    setMarker(i, -1);
    setRowText(getDataName(i), i);
    notifyModified();
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::showContextMenu() {
    toolkit::PopupMenu menu;
    buildContextMenu(menu);
    runMenuCommand(menu.showAtCursor(getHWND(), toolkit::TPM_RETURNCMD));
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::buildContextMenu(toolkit::PopupMenu& menu) {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    const int first = rows.empty() ? -1 : rows.front();
    if constexpr (Traits::supportsMarkers) addMarkerMenu(menu, !rows.empty());
    addRecordMenu(menu, rows.size() == 1 && isCopyable(first) && dataAt(first) != nullptr,
                  rows.size() == 1 && isPastable(first) && !copyBuffer.empty(),
                  isClearable(first) && dataAt(first) != nullptr);
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::runMenuCommand(int command) {
    const std::vector<int> rows = itemTable.getSelectedIndices();
    const int first = rows.empty() ? -1 : rows.front();
    switch (command) {
    case kCopyCommand: copyData(first); return;
    case kPasteCommand: pasteData(first); return;
    case kClearCommand: clearSelected(); return;
    case kEditMarkerCommand: openMarkerDatabase(); return;
    case kClearMarkerCommand:
        for (int row : rows) setMarker(row, -1);
        itemTable.repaint();
        if (!rows.empty()) notifyModified();
        return;
    default:
        if (command <= kMarkerCommandBase) return;
        for (int row : rows) setMarker(row, command - kMarkerCommandBase);
        itemTable.repaint();
        if (!rows.empty()) notifyModified();
    }
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::resizeDatabase(int count) {
    if constexpr (Traits::resizeCap > 0) {
        resizeRecords(std::min(count, Traits::resizeCap));
        Database::getInstance().fixIds(Traits::firstId);
    } else {
        resizeRecords(count);
    }
}

template <class Database, class Model>
void GameDatabaseDialog<Database, Model>::resizeRecords(int count) {
    Database& list = Database::getInstance();
    count = std::max(count, 0);
    while (list.size() > count) list.remove(list.size() - 1);
    if (list.size() >= count) return;
    // New records take the lowest ids from the list's first id on that no record carries.
    std::set<long long> taken;
    if constexpr (Traits::hasIds)
        for (int i = 0; i < list.size(); ++i) taken.insert(list.get(i)->getId());
    long long next = Traits::firstId;
    while (list.size() < count) {
        auto record = std::make_unique<Model>();
        if constexpr (Traits::hasIds) {
            while (taken.count(next)) ++next;
            record->setId(static_cast<int32_t>(next));
            taken.insert(next);
        }
        list.insert(std::move(record), -1);
    }
}

// The 21 instances are compiled once, in game_database_dialog_instances.cpp.
extern template class GameDatabaseDialog<MessageTable, MessageTableData>;
extern template class GameDatabaseDialog<FormulaDatabase, FormulaData>;
extern template class GameDatabaseDialog<NovelScriptDatabase, NovelScriptData>;
extern template class GameDatabaseDialog<ScriptDatabase, ScriptData>;
extern template class GameDatabaseDialog<MarkerDatabase, MarkerModel>;
extern template class GameDatabaseDialog<NPCList, NPC>;
extern template class GameDatabaseDialog<VersionControlDatabase, VersionControlModel>;
extern template class GameDatabaseDialog<SpellTypeDatabase, SpellTypeModel>;
extern template class GameDatabaseDialog<WeaponTypeDatabase, WeaponTypeModel>;
extern template class GameDatabaseDialog<ItemTableList, ItemTableData>;
extern template class GameDatabaseDialog<EnemyTableDatabase, EnemyTableModel>;
extern template class GameDatabaseDialog<EnemyActionList, EnemyActionData>;
extern template class GameDatabaseDialog<SkillDatabase, SkillModel>;
extern template class GameDatabaseDialog<MyrCharClassList, MyrCharClassData>;
extern template class GameDatabaseDialog<MyrCharRace, MyrCharRaceData>;
extern template class GameDatabaseDialog<StateDatabase, StateModel>;
extern template class GameDatabaseDialog<MyrItemList, MyrItemModel>;
extern template class GameDatabaseDialog<MyrCharacterList, MyrCharacter>;
extern template class GameDatabaseDialog<MyrAttributeList, MyrAttributeData>;
extern template class GameDatabaseDialog<MyrEnemyList, MyrEnemyData>;
extern template class GameDatabaseDialog<TreasureBoxList, TreasureBoxData>;

}  // namespace editor
