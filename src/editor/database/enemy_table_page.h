#pragma once
// The "EnemyTables" tab: an encounter table's name and its entries (leading enemy, priority) in
// an EnemyTableTable. An entry whose enemy no longer exists shows "???" with its id and is stored
// back unchanged; a stored priority outside the field's range stays until the author types one.
#include <string>

#include "database/enemy_table_database.h"
#include "editor/database/base_data_table.h"
#include "editor/database/database_sheet_page.h"

namespace editor {

class EnemyTableTable : public BaseDataTable {
public:
    enum Column { NumberColumn = 0, PriorityColumn = 1, EnemyColumn = 2, IdColumn = 3 };

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;

    void showEntries(const EnemyTableModel* record);
    void storeEntries(EnemyTableModel& record);
    // Writes the row (appending one at or past the end); a negative row does nothing.
    void setRow(int row, int enemyId, int priority);
    int getRowEnemyId(int row);
    // The first row whose cell equals the text; -1 for none or column -1.
    int findRow(const std::string& text, int column);
    // The enemies may have changed: the choices again (keeping the selection) and the names.
    void refreshEnemies();

    bool hasCompare() const override { return true; }
    int compareCells(const std::string& a, const std::string& b, int column) const override;
    void addEntry() override;
    void updateTools() override;
    void onRowSelected() override;

private:
    // The enemy id of the choice box's selection; -1 for none.
    int chosenEnemyId();
    bool filling = false;
};

class EnemyTableDialog : public DatabaseSheetPage<EnemyTableDatabase, EnemyTableModel> {
public:
    static constexpr int kNameBytes = 18;

    bool onInitDialog() override;
    bool onSetActive() override;
    void showData(EnemyTableModel& record) override;
    void storeData(EnemyTableModel& record) override;

    EnemyTableTable& getEntryTable() { return entries; }

private:
    EnemyTableTable entries;
};

}  // namespace editor
