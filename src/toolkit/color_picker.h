#pragma once
// ColorPicker: a Button showing a colour swatch and its caption. A click opens a colour dialog
// from the current colour; while it is open the picker follows the colour the user points at
// and tells its change listeners (a ChangeEvent whose id is the colour), so they can preview
// it; Cancel restores the old colour. Each picker keeps its own 16 custom colours.
#include <array>
#include <string>

#include "toolkit/button.h"
#include "toolkit/events.h"

namespace toolkit {

class ColorPicker : public Button, public ActionListener {
public:
    static constexpr int kCustomColorCount = 16;

    explicit ColorPicker(const std::string& caption = {});
    ~ColorPicker() override;

    bool onCreate() override;
    void paint(Graphics& g) override;
    void drawText(Graphics& g) override;
    // Runs the colour dialog modally over the picker's top-level window.
    virtual void choose();
    // A ChangeEvent (id = the colour) to the change listeners.
    virtual void fireColorChanged();
    void actionPerformed(ActionEvent& event) override;
    // A click tells the parent and runs the dialog, but raises no click ChangeEvent: the
    // change listeners hear colours only, the final one last.
    void click(bool byKey) override;

    COLORREF getColor() const { return color; }
    // Stores and repaints; tells nobody. Works before the window exists.
    void setColor(COLORREF value);
    const std::array<COLORREF, kCustomColorCount>& getCustomColors() const { return customColors; }

private:
    COLORREF color = 0;
    std::array<COLORREF, kCustomColorCount> customColors;
    std::string caption;
};

}  // namespace toolkit
