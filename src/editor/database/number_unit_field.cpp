/*
 * Combines a number field with a unit list and gives both as one text, such as "12px". The chosen
 * unit sets the number's step, range and whether a decimal point may be typed, at creation and
 * whenever the selection changes. One step below zero stands for no value and is shown blank.
 */
#include "editor/database/number_unit_field.h"

#include "toolkit/decimal_point_edit.h"

namespace editor::Xml {

using namespace toolkit;

namespace {

constexpr int kUnitChoiceId = 2;
constexpr int kUnitWidth = 40;

// The order of the units is also the order of the list's entries, so a selected position indexes
// this table.
struct Unit {
    const char* name;
    float step;
    float maximum;
};
// The minimum is one step below zero: "not set".
constexpr Unit kUnits[] = {{"px", 1.0f, 640.0f}, {"em", 0.1f, 32.0f}, {"%", 1.0f, 255.0f}};

}  // namespace

NumberUnitTextField::NumberUnitTextField() = default;
NumberUnitTextField::~NumberUnitTextField() = default;

void NumberUnitTextField::setEnabled(bool enable) {
    numberField.setEnabled(enable);
    unitChoice.setEnabled(enable);
    GroupComponent::setEnabled(enable);
}

std::string NumberUnitTextField::getName() const {
    // What the number edit shows: an emptied edit gives no value, even before it is validated.
    const std::string number = numberField.getInner().getName();
    // A blank number gives an empty text rather than a unit alone.
    if (number.empty()) return {};
    const int unit = unitChoice.getSelectedIndex();
    return number + (unit >= 0 && unit < 3 ? kUnits[unit].name : "");
}

bool NumberUnitTextField::create(HWND parent) {
    if (!GroupComponent::create(parent)) return false;
    numberField.createPane(m_hWnd, 0, 0, 20, 18);
    unitChoice.create(m_hWnd, kUnitChoiceId, 20, 0, kUnitWidth, 200);
    for (const Unit& unit : kUnits) unitChoice.addItem(unit.name);
    unitChoice.setSelectedIndex(0);
    applyUnit();
    numberField.setBlankAtMinimum(true);
    // The range must be set first: applyUnit has made -1 the minimum for px, so this value starts
    // the field blank.
    numberField.setValue(-1.0);
    return true;
}

bool NumberUnitTextField::createPane(HWND parent, int x, int y, int width, int height) {
    if (!create(parent)) return false;
    setBounds(x, y, width, height);
    return true;
}

void NumberUnitTextField::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    // Before create has made the children, only the group's own bounds are set.
    if (!unitChoice.getHWND()) return;
    // A width of 100 leaves 60 for the number; below 40 it gets 0, not a negative width.
    numberField.setBounds(0, 0, std::max(width - kUnitWidth, 0), height);
    unitChoice.setBounds(std::max(width - kUnitWidth, 0), 0, kUnitWidth, height);
}

bool NumberUnitTextField::onCommand(HWND control, int, int code) {
    if (control == unitChoice.getHWND() && code == CBN_SELCHANGE) applyUnit();
    return false;
}

void NumberUnitTextField::applyUnit() {
    // Without a selection, -1 is clamped to 0 and px applies.
    const int index = std::clamp(unitChoice.getSelectedIndex(), 0, 2);
    const Unit& unit = kUnits[index];
    numberField.setStep(unit.step);
    setDecimalPointAllowed(numberField.getInner(), unit.step < 1.0f);
    // For em this gives -0.1 to 32, for % -1 to 255.
    numberField.setRange(-unit.step, unit.maximum);
}

}  // namespace editor::Xml
