/*
 * Declares the page that joins three parts: the controls, a ClassForm that decides what they show
 * and store, and a learning table that looks after its own entries. The form is a copy, brought in
 * line with the controls when a record is shown or stored and not at every keystroke.
 */
#pragma once
// The "Classes" tab: level-up values, required abilities, special skills, alignments, the
// experience table of the first 13 levels, the AC and attack-count formulas and the learning
// table. What the controls show and store is ClassForm's (held values, kept mask bits, the
// experience table) and LearningSkillRows' (the learning entries).
#include <array>

#include "database/class_database.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/class_form.h"
#include "editor/database/class_learning_skill_table.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/formula_pick_pane.h"
#include "toolkit/group_box.h"
#include "toolkit/table.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

// The base supplies the record list, the name field and the copied record; this class adds the
// controls for a class and both directions of copying.
class MyrCharClassDialog : public DatabaseSheetPage<MyrCharClassList, MyrCharClassData> {
public:
    static constexpr int kNameBytes = 19;
    static constexpr int kShortNameBytes = 8;

    MyrCharClassDialog();
    ~MyrCharClassDialog() override;

    bool onInitDialog() override;
    bool onSetActive() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    bool isEditable(int) override { return false; }
    bool isClearable(int) override { return true; }
    bool isPastable(int) override { return hasCopy(); }
    void showData(MyrCharClassData& record) override;
    void storeData(MyrCharClassData& record) override;

    // The numbers are those of the last showData or storeData, while isHeld follows the author's
    // edits at once.
    const ClassForm& getForm() const { return form; }
    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::TextField& getShortNameField() { return shortNameField; }
    toolkit::UpDownTextField& getHpDiceField() { return hpDiceField; }
    toolkit::UpDownTextField& getMpDiceField() { return mpDiceField; }
    toolkit::UpDownTextField& getThiefLevelField() { return thiefLevelField; }
    toolkit::UpDownTextField& getDetectionLevelField() { return detectionLevelField; }
    AbilityListView& getRequiredParameterView() { return requiredParameterView; }
    toolkit::Table& getSpecialSkillTable() { return specialSkillTable; }
    // k counts from 0 and is not checked: 0 is the field "1LV:" and 12 is "13LV:".
    toolkit::UpDownTextField& getExpField(int k) { return expFields[size_t(k)]; }
    toolkit::Table& getAlignmentTable() { return alignmentTable; }
    FormulaPickPane& getFormulaPane() { return formulaPane; }
    ClassLearningSkillTable& getLearningSkillTable() { return learningSkillTable; }

private:
    // The caller sets showing first.
    void showForm();
    // Has to run before form.store.
    void readForm();

    ClassForm form;
    // True while the page itself fills the controls; onCommand and the formula pick listener then
    // release nothing.
    bool showing = false;
    toolkit::SecondLanguageTextField name2Field;
    toolkit::TextField shortNameField;
    toolkit::UpDownTextField hpDiceField;
    toolkit::UpDownTextField mpDiceField;
    AbilityListView requiredParameterView;
    std::array<toolkit::UpDownTextField, ClassForm::kExpFields> expFields;
    toolkit::UpDownTextField thiefLevelField;
    toolkit::UpDownTextField detectionLevelField;
    FormulaPickPane formulaPane;
    toolkit::Table specialSkillTable;
    toolkit::Table alignmentTable;
    toolkit::GroupBox expGroup;
    ClassLearningSkillTable learningSkillTable;
};

}  // namespace editor
