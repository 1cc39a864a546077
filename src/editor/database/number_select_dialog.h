#pragma once
// NumberSelectDialog: asks one whole number within a range ("Change Maximum"): a spin field
// that keeps its value inside the range while the user types, OK and Cancel.
#include <string>

#include "toolkit/dialog.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class NumberSelectDialog : public toolkit::Dialog {
public:
    static constexpr int kClientWidth = 220;
    static constexpr int kClientHeight = 100;
    // What a title bar takes beside the title: the window's icon, three buttons and margins.
    static constexpr int kTitleBarRoom = 130;
    // The client width: 220, or one and a half times the title's width in the bold application
    // font and the title bar's room when that is more.
    static int widthForTitle(const std::string& title);

    NumberSelectDialog(int value, int minimum, int maximum);
    ~NumberSelectDialog() override;

    bool onInitDialog() override;
    // Keeps the field's number for getValue (the window goes when the dialog ends).
    bool onOk() override;
    // The number in the field; after OK the number it ended with.
    int getValue() const;
    toolkit::UpDownTextField& getNumberField() { return numberField; }

private:
    toolkit::UpDownTextField numberField;
    int value;
    int minimum;
    int maximum;
};

}  // namespace editor
