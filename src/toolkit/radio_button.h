#pragma once
// RadioButton: a round mark with a caption (class "RadioButton"). Checking it unchecks the
// radio-style siblings of its group: backwards up to one with WS_GROUP, forwards up to and
// including one with WS_GROUP (WS_GROUP marks a group's last button).
#include "toolkit/state_button.h"

namespace toolkit {

class RadioButton : public StateButton {
public:
    RadioButton();
    ~RadioButton() override;

    bool create(HWND parent) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    void click(bool byKey) override;
    // Space checks it; Enter is the dialog's.
    bool pressesOnEnter() const override { return false; }
    virtual bool create(HWND parent, const std::string& text, int x, int y, int width, int height);
    virtual bool create(HWND parent, int id, const std::string& text, int x, int y, int width,
                        int height);

    bool isChecked() const { return isSelected(); }
    void setChecked(bool checked) { setStateAndRepaint(checked); }
    void uncheckSiblings();
};

}  // namespace toolkit
