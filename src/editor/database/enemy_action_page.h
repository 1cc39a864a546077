#pragma once
// The "Action" tab: an enemy action pattern's name, how the enemy picks (the type) and its eight
// actions, each a skill. A box without a selection (a deleted skill, a type outside the list)
// keeps what the record stored there; the pattern's ids are rebuilt from the eight boxes in
// order keeping the positive ones, so an untouched pattern stores back exactly what it held.
#include "database/enemy_action_database.h"
#include "editor/database/database_sheet_page.h"
#include "toolkit/combo_box.h"

namespace editor {

class EnemyActionDialog : public DatabaseSheetPage<EnemyActionList, EnemyActionData> {
public:
    static constexpr int kActionCount = 8;
    static constexpr int kNameBytes = 18;

    EnemyActionDialog();
    ~EnemyActionDialog() override;

    bool onInitDialog() override;
    // The skills may have changed on the Skills tab: new lists, the record shown again.
    bool onSetActive() override;
    void showData(EnemyActionData& record) override;
    void storeData(EnemyActionData& record) override;

    toolkit::ComboBox& getTypeChoice() { return typeChoice; }
    toolkit::ComboBoxLight& getActionChoice(int i) { return actionChoices[i]; }

private:
    toolkit::ComboBox typeChoice;
    toolkit::ComboBoxLight actionChoices[kActionCount];
};

}  // namespace editor
