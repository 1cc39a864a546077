#pragma once
// "System Settings": the project's system record (title, version, item slots, default visible
// distance, second language, selling-price formula, automatic saves). Reads Data/System.xml
// when it opens; OK stores and saves, and stays open when the save fails or is refused.
#include "editor/frame/formula_list_pane.h"
#include "editor/frame/system_settings.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/table.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class SystemDialog : public toolkit::Dialog {
public:
    static constexpr int kVersionControlId = 100;

    SystemDialog();
    ~SystemDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    // Escape and the close box ask before they drop values other than the dialog opened with.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;

    void setAutoSaveMask(uint32_t mask);
    uint32_t getAutoSaveMask();

    // The default visible distance the record held when the dialog opened.
    int getOpenedVisibleDistance() const { return openedVisibleDistance; }
    toolkit::TextField& getTitleField() { return titleField; }
    toolkit::UpDownTextField& getItemLimitField() { return itemLimitField; }
    toolkit::UpDownTextField& getVisibleDistanceField() { return visibleDistanceField; }
    toolkit::CheckBox& getSecondLanguageCheck() { return secondLanguageCheck; }
    FormulaListPane& getFormulaPane() { return formulaPane; }
    toolkit::Table& getAutoSaveTable() { return autoSaveTable; }

private:
    // The values the controls show, as OK stores them.
    SystemValues shownValues();

    toolkit::TextField titleField;
    toolkit::TextField versionField;
    toolkit::Button versionControlButton;
    toolkit::UpDownTextField itemLimitField;
    toolkit::UpDownTextField visibleDistanceField;
    toolkit::CheckBox secondLanguageCheck;
    FormulaListPane formulaPane;
    toolkit::Table autoSaveTable;
    int openedVisibleDistance = 0;
    SystemValues valuesAtOpening;
};

}  // namespace editor
