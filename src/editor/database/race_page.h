#pragma once
// The "Races" tab: the short name, the initial abilities, the undead flag and, per attribute and
// per state, the race's efficiency and resistivity. Rows 0 to 5 are fixed (no clear, paste or
// move); their fields stay editable. Values the fields cannot show are held by a RaceForm.
#include <array>

#include "database/race_database.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/race_form.h"
#include "toolkit/check_box.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class MyrCharRaceDialog : public DatabaseSheetPage<MyrCharRace, MyrCharRaceData> {
public:
    static constexpr int kFields = RaceForm::kFields;
    static constexpr int kFixedRows = 6;

    MyrCharRaceDialog();
    ~MyrCharRaceDialog() override;

    bool onInitDialog() override;
    // The field captions follow the attribute and state names.
    bool onSetActive() override;
    bool isEditable(int i) override { return i >= kFixedRows; }
    void showData(MyrCharRaceData& record) override;
    void storeData(MyrCharRaceData& record) override;
    void onCommand(toolkit::HWND control, int id, int code) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::TextField& getShortNameField() { return shortNameField; }
    AbilityListView& getInitialAttributeView() { return initialAttributeView; }
    toolkit::CheckBox& getUndeadCheck() { return undeadCheck; }
    toolkit::UpDownTextField& getEfficiencyField(int i) { return attributeEfficiencyFields[size_t(i)]; }
    toolkit::UpDownTextField& getResistivityField(int i) { return stateResistivityFields[size_t(i)]; }
    const RaceForm& getForm() const { return form; }

private:
    toolkit::SecondLanguageTextField name2Field;
    AbilityListView initialAttributeView;
    std::array<toolkit::UpDownTextField, kFields> stateResistivityFields;
    std::array<toolkit::UpDownTextField, kFields> attributeEfficiencyFields;
    toolkit::TextField shortNameField;
    toolkit::CheckBox undeadCheck;
    RaceForm form;
    bool showing = false;
};

}  // namespace editor
