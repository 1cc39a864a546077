/*
 * Edits the formula list: each row's name and script text pass between the record and the fields
 * through showData and storeData, which the base dialog calls when rows change, are pasted or
 * cleared. runFormulaDatabaseDialog is the modal entry point; it sets the example text and header
 * first, because onInitDialog reads both while building the controls.
 */
#include "editor/database/formula_database_dialog.h"

#include <QLabel>

#include <algorithm>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"

namespace editor {

// The base constructor's init() resets the initial index to 0, so the row is set in the body,
// after it.
FormulaDatabaseDialog::FormulaDatabaseDialog(int initialRow) { setInitialIndex(initialRow); }
FormulaDatabaseDialog::~FormulaDatabaseDialog() = default;

void FormulaDatabaseDialog::loadList() { loadFormulaDatabase("Formulas.xml", 0); }

std::string FormulaDatabaseDialog::getShownExampleText() const {
    return exampleText.empty() ? StringTable::getNarrow("FormulaDatabase: Example") : exampleText;
}

bool FormulaDatabaseDialog::onInitDialog() {
    beginBuild(StringTable::getNarrow("FormulaDatabase"));
    const int width = toolkit::getClientRectOf(*this).width;
    createRecordTable(0, 0, kRecordTableWidth);
    createMaximumButton();
    // The label starts at x 302 and leaves 4 pixels on the right, so a client width of 800 gives
    // 494; max keeps a narrow window from yielding a negative width.
    exampleLabel = toolkit::createStaticText(getHWND(), getShownExampleText(), 302, 4, std::max(width - 306, 0), 80);
    // A description longer than a line (the System dialog's price formula) wraps within the
    // label from its top, as a static text does.
    if (auto* label = qobject_cast<QLabel*>(exampleLabel)) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    createNameField(kFieldX, 4, 160, 20, true);
    // 84 is the bottom edge of the example label (4 + 80).
    finishBuild(84, header, u";");
    return false;
}

void FormulaDatabaseDialog::showData(FormulaData& record) {
    setName(record.getLocalizedName());
    idLabel.setText("ID: " + std::to_string(record.getId()));
    showText(record.getFormula());
}

// The id is shown but not stored: paste and clear show another record and then store the fields
// into the row's own one, which keeps its id.
void FormulaDatabaseDialog::storeData(FormulaData& record) {
    record.setName(getName());
    record.setFormula(storedText());
}

void runFormulaDatabaseDialog(toolkit::HWND owner, int initialRow, const std::string& exampleText,
                              const std::u16string& header) {
    FormulaDatabaseDialog dialog(initialRow);
    if (!exampleText.empty()) dialog.setExampleText(exampleText);
    if (!header.empty()) dialog.setScriptHeader(header);
    toolkit::Dialog::showModal(owner, dialog);
}

}  // namespace editor
