#include "editor/database/number_select_dialog.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

#include "foundation/string_table.h"

namespace editor {

using namespace toolkit;

int NumberSelectDialog::widthForTitle(const std::string& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // A window manager's title font is often larger than the program's: half as wide again.
    const int text = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(title));
    return std::max(kClientWidth, text * 3 / 2 + kTitleBarRoom);
}

NumberSelectDialog::NumberSelectDialog(int value, int minimum, int maximum)
    : value(value), minimum(minimum), maximum(maximum) {}

NumberSelectDialog::~NumberSelectDialog() = default;

bool NumberSelectDialog::onInitDialog() {
    numberField.createPane(getHWND(), 8, 8, 120, 20);
    const std::string title = StringTable::getNarrow("Change Maximum");
    setTitleString(title);
    numberField.localize(StringTable::getNarrow("Maximum"));
    numberField.setRange(minimum, maximum);
    numberField.setValue(value);
    setFixedFrameStyle();
    createButtons(OkId | CancelId);
    // Wide enough that a window manager's title bar shows the whole title beside its buttons.
    centerOn(widthForTitle(title), kClientHeight, nullptr);
    return true;
}

bool NumberSelectDialog::onOk() {
    value = numberField.getIntValue();
    return true;
}

int NumberSelectDialog::getValue() const { return numberField.getHWND() ? numberField.getIntValue() : value; }

}  // namespace editor
