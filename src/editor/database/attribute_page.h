#pragma once
// The "Attributes" tab: the name in both data languages and the icon.
#include "database/attribute_database.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/game_icon_pane.h"

namespace editor {

class AttributeDialog : public DatabaseSheetPage<MyrAttributeList, MyrAttributeData>, public toolkit::ChangeListener {
public:
    static constexpr int kNameBytes = 19;

    AttributeDialog();
    ~AttributeDialog() override;

    bool onInitDialog() override;
    void showData(MyrAttributeData& record) override;
    void storeData(MyrAttributeData& record) override;
    // The icon pane's choice.
    void stateChanged(toolkit::ChangeEvent event) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    GameIconPane& getIconPane() { return iconPane; }

private:
    toolkit::SecondLanguageTextField name2Field;
    GameIconPane iconPane;
};

}  // namespace editor
