/*
 * Lays out the record table, two name fields and an icon chooser, and moves one attribute record
 * between these controls and the data. showData and storeData mirror each other and both use the
 * language-name helpers, so the two fields must be passed in the same order in both directions.
 */
#include "editor/database/attribute_page.h"

#include "editor/database/language_names.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"

namespace editor {

AttributeDialog::AttributeDialog() = default;
AttributeDialog::~AttributeDialog() = default;

bool AttributeDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createMaximumButton();
    // y comes back as the first free line under the name field: 4 + 2 * 20 = 44, where the second
    // name goes.
    const int y = createNameField(138, 4, 80, 20, false);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(m_hWnd, 138, y, 80, 20);
    name2Field.setMaxLength(kNameBytes);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Icon"), 226, 4, 70, 15);
    iconPane.create(m_hWnd);
    iconPane.setBounds(226, 22, 36, 36);
    iconPane.addChangeListener(static_cast<toolkit::ChangeListener*>(this));
    initRows();
    return true;
}

void AttributeDialog::showData(MyrAttributeData& record) {
    const auto [name, otherName] = languageNames(record);
    setName(name);
    name2Field.setText(toMultiByte(otherName));
    iconPane.setIcon(record.getIcon());
}

void AttributeDialog::storeData(MyrAttributeData& record) {
    storeLanguageNames(record, getName(), name2Field.getWideText());
    record.setIcon(static_cast<int16_t>(iconPane.getIcon()));
}

void AttributeDialog::stateChanged(toolkit::ChangeEvent) { notifyModified(); }

}  // namespace editor
