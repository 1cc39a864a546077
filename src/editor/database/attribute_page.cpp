#include "editor/database/attribute_page.h"

#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"

namespace editor {

AttributeDialog::AttributeDialog() = default;
AttributeDialog::~AttributeDialog() = default;

bool AttributeDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createMaximumButton();
    const int y = createNameField(138, 4, 80, 20, false);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(m_hWnd, 138, y, 80, 20);
    name2Field.setMaxLength(kNameBytes);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Icon"), 226, 4, 40, 15);
    iconPane.create(m_hWnd);
    iconPane.setBounds(226, 22, 36, 36);
    iconPane.addChangeListener(static_cast<toolkit::ChangeListener*>(this));
    initRows();
    return true;
}

void AttributeDialog::showData(MyrAttributeData& record) {
    const bool second = LanguageSetting::getInstance().isSecondLanguage();
    setName(second ? record.getName2() : record.getName());
    name2Field.setText(toMultiByte(second ? record.getName() : record.getName2()));
    iconPane.setIcon(record.getIcon());
}

void AttributeDialog::storeData(MyrAttributeData& record) {
    const std::u16string name = getName();
    const std::u16string name2 = name2Field.getWideText();
    if (LanguageSetting::getInstance().isSecondLanguage()) {
        record.setName2(name);
        record.setName(name2);
    } else {
        record.setName(name);
        record.setName2(name2);
    }
    record.setIcon(static_cast<int16_t>(iconPane.getIcon()));
}

void AttributeDialog::stateChanged(toolkit::ChangeEvent) { notifyModified(); }

}  // namespace editor
