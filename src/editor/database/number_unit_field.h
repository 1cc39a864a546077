#pragma once
// NumberUnitTextField: a number and its unit ("px", "em", "%") for the novel pane's position
// and size rows. The number's range and step follow the unit; one step below zero stands for
// "not set" and shows an empty field, which gives no value.
#include <string>

#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/up_down_text_field.h"

namespace editor::Xml {

class NumberUnitTextField : public toolkit::GroupComponent {
public:
    NumberUnitTextField();
    ~NumberUnitTextField() override;

    void setEnabled(bool enable) override;
    // The number's text followed by the unit ("12px", "1.5em", "50%"); empty when the number is.
    std::string getName() const override;
    bool create(toolkit::HWND parent) override;
    bool createPane(toolkit::HWND parent, int x, int y, int width, int height) override;
    void setBounds(int x, int y, int width, int height) override;
    // A new unit chosen: applyUnit.
    bool onCommand(toolkit::HWND control, int id, int code) override;
    // The range, step and number form of the selected unit.
    void applyUnit();

    toolkit::UpDownTextField& getNumberField() { return numberField; }
    toolkit::ComboBox& getUnitChoice() { return unitChoice; }

private:
    mutable toolkit::UpDownTextField numberField;
    mutable toolkit::ComboBox unitChoice;
};

}  // namespace editor::Xml
