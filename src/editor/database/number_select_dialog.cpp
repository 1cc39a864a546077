#include "editor/database/number_select_dialog.h"

#include "foundation/string_table.h"

namespace editor {

using namespace toolkit;

NumberSelectDialog::NumberSelectDialog(int value, int minimum, int maximum)
    : value(value), minimum(minimum), maximum(maximum) {}

NumberSelectDialog::~NumberSelectDialog() = default;

bool NumberSelectDialog::onInitDialog() {
    numberField.createPane(getHWND(), 8, 8, 120, 20);
    setTitleString(StringTable::getNarrow("Change Maximum"));
    numberField.localize(StringTable::getNarrow("Maximum"));
    numberField.setRange(minimum, maximum);
    numberField.setValue(value);
    setFixedFrameStyle();
    createButtons(OkId | CancelId);
    centerOn(220, 100, nullptr);
    return true;
}

bool NumberSelectDialog::onOk() {
    value = numberField.getIntValue();
    return true;
}

int NumberSelectDialog::getValue() const { return numberField.getHWND() ? numberField.getIntValue() : value; }

}  // namespace editor
