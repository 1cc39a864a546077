#pragma once
// The script database dialog (Data/Scripts.xml): per script its two names and its text in the
// embedded IDE, whose checks see the variables pc, a and b declared before it.
#include "database/editor_lists.h"
#include "editor/database/text_database_dialog.h"
#include "toolkit/text_area.h"

namespace editor {

class ScriptDatabaseDialog : public TextDatabaseDialog<ScriptDatabase, ScriptData> {
public:
    static constexpr const char16_t* kScriptHeader = u"var pc: PlayerCharacter; var a: Battler; var b: Battler; ";

    explicit ScriptDatabaseDialog(int initialRow = 0);
    ~ScriptDatabaseDialog() override;

    bool onInitDialog() override;
    void showData(ScriptData& record) override;
    void storeData(ScriptData& record) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }

protected:
    std::string fileName() const override { return "Scripts.xml"; }
    void loadList() override;

private:
    toolkit::SecondLanguageTextField name2Field;
};

// Runs the dialog modally over the owner, on the initial row.
void runScriptDatabaseDialog(toolkit::HWND owner, int initialRow = 0);

}  // namespace editor
