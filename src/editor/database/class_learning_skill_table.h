#pragma once
// ClassLearningSkillTable: the skills a class learns and at which level ("No", "LV", the
// skill's name, "ID", its rank and type). Adding a listed skill updates its level in place; a
// new one goes after the selected row (else at the end). Only skills whose id fits the
// record's byte (1-255) can be added, and at most 100 rows. A row whose skill no longer exists
// shows the id as "%03d" and is stored back; LearningSkillRows keeps an untouched table's
// entries exactly as stored.
#include <string>
#include <vector>

#include "editor/database/base_data_table.h"
#include "editor/database/learning_rows.h"

class MyrCharClassData;

namespace editor {

class ClassLearningSkillTable : public BaseDataTable {
public:
    enum Column { NumberColumn = 0, LevelColumn = 1, SkillColumn = 2, IdColumn = 3, RankColumn = 4, TypeColumn = 5 };

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    int getMaxRowCount() const override { return LearningSkillRows::kMaxRows; }
    bool hasCompare() const override { return true; }
    int compareCells(const std::string& a, const std::string& b, int column) const override;
    void addEntry() override;
    void updateTools() override;
    void onRowSelected() override;
    toolkit::LRESULT onCustomDraw(toolkit::NMLVCUSTOMDRAW& draw) override;

    // The skill choice again (keeping its entry as far as it exists) and the rows' skill cells.
    void refreshSkills();
    void showEntries(const MyrCharClassData& record);
    void storeEntries(MyrCharClassData& record);
    // Writes the row (appending one at or past the end); a negative row does nothing.
    void setRow(int row, int skillId, int level);
    std::vector<LearningRow> currentRows();

private:
    int chosenSkillId();
    int findRow(int skillId);

    LearningSkillRows rows;
    bool filling = false;
};

}  // namespace editor
