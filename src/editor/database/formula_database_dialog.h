#pragma once
// The formula database dialog (Data/Formulas.xml, first id 1): per formula its name and its text
// in the embedded IDE, whose checks see the header (a and b declared) before the formula and a
// closing semicolon after it; an example text above the fields says what the formula computes.
#include <string>

#include "database/editor_lists.h"
#include "editor/database/text_database_dialog.h"

namespace editor {

class FormulaDatabaseDialog : public TextDatabaseDialog<FormulaDatabase, FormulaData> {
public:
    static constexpr const char16_t* kDefaultHeader = u"var a: Battler;\nvar b: Battler;";

    explicit FormulaDatabaseDialog(int initialRow = 0);
    ~FormulaDatabaseDialog() override;

    // Both before the dialog runs; empty keeps the default.
    void setExampleText(const std::string& text) { exampleText = text; }
    void setScriptHeader(const std::u16string& text) { header = text; }

    bool onInitDialog() override;
    void showData(FormulaData& record) override;
    void storeData(FormulaData& record) override;

    // The example text as shown.
    std::string getShownExampleText() const;
    toolkit::HWND getExampleLabel() const { return exampleLabel; }
    const std::u16string& getScriptHeader() const { return header; }

protected:
    std::string fileName() const override { return "Formulas.xml"; }
    void loadList() override;

private:
    std::string exampleText;
    std::u16string header = kDefaultHeader;
    toolkit::HWND exampleLabel = nullptr;
};

// Runs the dialog modally over the owner on the initial row (-1: none chosen, row 0 shown),
// with the example text and header when they are not empty.
void runFormulaDatabaseDialog(toolkit::HWND owner, int initialRow, const std::string& exampleText = {},
                              const std::u16string& header = {});

}  // namespace editor
