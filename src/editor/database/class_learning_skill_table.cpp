/*
 * Keeps the learning entries in the table's own cells while the author works on them. showEntries
 * fills the rows from a record, every cell change goes through setRow, and storeEntries reads the
 * ID and LV cells back and hands them to the LearningSkillRows member. The skill choice and the
 * level field follow the selected row and also act on it, so code that changes rows or controls
 * itself raises the filling flag first, and the handlers then ignore the notices this causes.
 */
#include "editor/database/class_learning_skill_table.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "database/class_database.h"
#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/skill_database.h"
#include "editor/database/base_game_database_dialog.h"
#include "editor/database/choice_fillers.h"
#include "editor/database/held_fields.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

// Goes from id to list position to record; callers test the result for null, which stands for a
// skill that no longer exists.
const SkillModel* skillById(int id) { return SkillDatabase::getInstance().get(getSkillIndexById(id)); }

}  // namespace

bool ClassLearningSkillTable::onCreate() {
    GroupComponent::onCreate();
    table.create(m_hWnd);
    // The selection stays visible while the focus is in the level field, whose changes go to the
    // selected rows.
    table.setStyle(table.getStyle() | static_cast<int>(LVS_SHOWSELALWAYS));
    // A header is drawn 4 pixels in: a column is as wide as its header needs, its usual width at
    // least. The narrow number columns leave the skill name room within the table's width.
    auto addColumn = [this](const std::string& title, int width) {
        // A title measuring 30 pixels needs 4 + 30 + 6 = 40, so a column with the usual width 24
        // becomes 40 wide.
        table.addColumn(title, std::max(width, 4 + measureStringWidth(toWide(title), table.getFont()) + 6));
    };
    // The order must match the Column enum, whose values address the cells everywhere else.
    addColumn("No", 24);
    addColumn("LV", 24);
    addColumn(StringTable::getNarrow("Learning Skills"), 80);
    addColumn("ID", 24);
    addColumn(StringTable::getNarrow("Rank"), 34);
    addColumn(StringTable::getNarrow("Type"), 46);
    numberField.createPane(m_hWnd, 0, 320, 32, 20);
    numberField.setRange(1, 99);
    numberField.setToolTip(StringTable::getNarrow("Level"), 500);
    choice.createPane(m_hWnd, 32, 320, 238 - kToolbarWidth, 300);
    toolbar.setDirectionButtonsShown(true);
    toolbar.create(m_hWnd);
    toolbar.setItemTable(&table);
    toolbar.setListener(this);
    return true;
}

bool ClassLearningSkillTable::onCommand(HWND control, int, int code) {
    // Without this test, a notice raised by onRowSelected setting the level field would write one
    // row's level into every selected row.
    if (filling) return false;
    if (control == numberField.getHWND() && code == EN_CHANGE) {
        const int level = numberField.getIntValue();
        // Each selected row gets its own ID back with the new level, so one change can set the
        // level of several skills at once.
        for (int row : table.getSelectedIndices()) setRow(row, std::atoi(table.getItemText(row, IdColumn).c_str()), level);
        return true;
    }
    if (control == choice.getHWND() && code == CBN_SELCHANGE) {
        const int row = findRow(chosenSkillId());
        if (row >= 0) {
            // With filling set, onRowSelected returns early, so jumping to the row of a listed
            // skill leaves the number in the level field as it is.
            filling = true;
            table.clearSelection();
            table.ensureVisible(row);
            table.selectRow(row);
            filling = false;
        }
        updateTools();
    }
    return false;
}

// Names and types sort by the rules of the user's language, the other columns as numbers, so that
// level 10 comes after 9. The locale result can be any integer and is reduced to -1, 0 or 1.
int ClassLearningSkillTable::compareCells(const std::string& a, const std::string& b, int column) const {
    if (column == SkillColumn || column == TypeColumn) {
        const int order = QString::fromStdString(a).localeAwareCompare(QString::fromStdString(b));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return LearningSkillRows::compareNumbers(a.c_str(), b.c_str());
}

int ClassLearningSkillTable::chosenSkillId() { return getSkillIdAt(choice.getSelectedIndex()); }

// Comparing text works because setRow writes the ID cell with std::to_string, without leading
// zeros. With duplicate ids the first row is found; -1 means not listed.
int ClassLearningSkillTable::findRow(int skillId) {
    const std::string text = std::to_string(skillId);
    for (int i = 0; i < table.getRowCount(); ++i) {
        if (table.getItemText(i, IdColumn) == text) return i;
    }
    return -1;
}

// Leaves the "No" cell alone, so callers that add or insert rows run renumberRows afterwards.
void ClassLearningSkillTable::setRow(int row, int skillId, int level) {
    if (row < 0) return;
    if (row >= table.getRowCount()) row = table.insertItem("", table.getRowCount());
    const SkillModel* skill = skillById(skillId);
    char missing[16];
    // A missing skill 7 shows "007" as its name, while its ID cell holds the plain "7" that
    // findRow and currentRows read. Rank and type stay empty.
    std::snprintf(missing, sizeof missing, "%03d", skillId);
    table.setItemText(std::to_string(level), row, LevelColumn);
    table.setItemText(skill ? toMultiByte(skill->getLocalizedName()) : std::string(missing), row, SkillColumn);
    table.setItemText(std::to_string(skillId), row, IdColumn);
    table.setItemText(skill ? std::to_string(skill->getRank()) : std::string(), row, RankColumn);
    table.setItemText(skill ? getSkillTypeName(skill->getType()) : std::string(), row, TypeColumn);
}

void ClassLearningSkillTable::addEntry() {
    const int skillId = chosenSkillId();
    if (skillId < 0) return;
    const SkillModel* skill = skillById(skillId);
    if (!acceptIdOrRefuse(skill ? skill->getLocalizedName() : std::u16string(), skillId, LearningSkillRows::kMinSkillId,
                          LearningSkillRows::kMaxSkillId)) {
        return;
    }
    int row = findRow(skillId);
    if (row < 0) {
        // The limit counts for new rows only; a listed skill can still get a new level in a full
        // table.
        if (table.getRowCount() >= getMaxRowCount()) {
            platform::notifier().showMessage("Quarnix", StringTable::getNarrow("Cannot register more"),
                                             platform::NotifyIcon::Warning);
            return;
        }
        const int selected = table.getSelectedIndex();
        // With five rows and row 2 selected, the new row is inserted at 3. With no selection row
        // becomes 5, which is past the end, so setRow appends it.
        row = selected < 0 ? table.getRowCount() : table.insertItem("", selected + 1);
    }
    filling = true;
    table.clearSelection();
    setRow(row, skillId, numberField.getIntValue());
    renumberRows();
    table.ensureVisible(row);
    table.selectRow(row);
    filling = false;
    toolkit::setFocus(table.getHWND());
    updateTools();
}

void ClassLearningSkillTable::updateTools() {
    const int skillId = chosenSkillId();
    // A listed skill is not addable: choosing it selects its row, and its level is then changed
    // through the level field. The plus button is set after updateButtons so that this answer is
    // the one that stands.
    const bool addable = LearningSkillRows::isStorableSkillId(skillId) && findRow(skillId) < 0 &&
                         table.getRowCount() < getMaxRowCount();
    toolbar.updateButtons();
    toolbar.getPlusButton().setEnabled(addable);
}

LRESULT ClassLearningSkillTable::onCustomDraw(NMLVCUSTOMDRAW& draw) {
    const LRESULT answer = BaseDataTable::onCustomDraw(draw);
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT) return answer;
    // A row whose skill carries a marker with a colour takes that colour (blended half and half
    // with a selection colour the base gave it).
    const int row = static_cast<int>(draw.dwItemSpec);
    const SkillModel* skill = SkillDatabase::getInstance().getById(std::atoi(table.getItemText(row, IdColumn).c_str()));
    const MarkerModel* marker = skill ? MarkerDatabase::getInstance().getById(skill->getMarker()) : nullptr;
    if (!marker || !marker->hasColor()) return answer;
    // CDRF_NEWFONT in the base's answer tells that it has already set colours. The same flag is
    // returned below, as the list view needs it to take over the changed colour.
    draw.clrTextBk = (answer & CDRF_NEWFONT) ? blendColor(draw.clrTextBk, marker->getBackgroundColor(), 0.5)
                                             : marker->getBackgroundColor();
    return answer | CDRF_NEWFONT;
}

void ClassLearningSkillTable::onRowSelected() {
    if (filling) return;
    const int row = table.getSelectedIndex();
    // With no row selected, the choice and the level field keep their contents, ready for the next
    // entry.
    if (row >= 0) {
        filling = true;
        choice.setSelectedIndex(getSkillIndexById(std::atoi(table.getItemText(row, IdColumn).c_str())));
        numberField.setValue(std::atoi(table.getItemText(row, LevelColumn).c_str()));
        filling = false;
    }
    updateTools();
}

// Rewrites each row from its own ID and LV cells, so names, ranks and types follow the current
// skill list while the entries and their order stay.
void ClassLearningSkillTable::refreshSkills() {
    filling = true;
    fillSkillChoices(choice);
    for (int i = 0; i < table.getRowCount(); ++i) {
        setRow(i, std::atoi(table.getItemText(i, IdColumn).c_str()), std::atoi(table.getItemText(i, LevelColumn).c_str()));
    }
    filling = false;
    updateTools();
}

void ClassLearningSkillTable::showEntries(const MyrCharClassData& record) {
    rows.show(record);
    filling = true;
    table.beginUpdate();
    table.removeAllItems();
    int i = 0;
    // The table was just emptied, so each index equals the row count and setRow appends.
    for (const LearningRow& row : rows.shownRows()) setRow(i++, row.skillId, row.level);
    table.endUpdate();
    renumberRows();
    filling = false;
    updateTools();
}

// Gives the rows in the order shown, so sorting or moving rows changes the order handed to the
// store.
std::vector<LearningRow> ClassLearningSkillTable::currentRows() {
    std::vector<LearningRow> current;
    for (int i = 0; i < table.getRowCount(); ++i) {
        current.push_back({std::atoi(table.getItemText(i, IdColumn).c_str()), std::atoi(table.getItemText(i, LevelColumn).c_str())});
    }
    return current;
}

void ClassLearningSkillTable::storeEntries(MyrCharClassData& record) { rows.store(currentRows(), record); }

}  // namespace editor
