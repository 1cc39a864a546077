#pragma once
// UpDownTextField: the number entry of the editor's dialogs and panes (class
// "UpDownTextField"): a caption, a number edit and a column of two arrows. The value is typed,
// stepped with the arrows, the Up and Down keys or the wheel, or dragged vertically while an
// arrow is held, and stays within [minimum, maximum]; a step below 1 shows one decimal. Every
// change of the edit's text is announced three ways: the toolkit event NM_CHAR, WM_COMMAND
// with EN_CHANGE and WM_VSCROLL carrying the integer value. Double-to-int conversions saturate.
#include <string>

#include "toolkit/component.h"
#include "toolkit/text_area.h"

namespace toolkit {

class UpDownTextField : public Component {
public:
    // The number edit: forwards every key-down to the field before handling it itself.
    class InnerTextField : public TextField {
    public:
        ~InnerTextField() override;
        bool onKeyDown(WPARAM key, LPARAM lParam) override;
    };

    static constexpr int kPushed = 0x200;  // an arrow shown pressed

    UpDownTextField();
    ~UpDownTextField() override;

    void setEnabled(bool enable) override;
    void setBackgroundColor(COLORREF color) override;
    bool create(HWND parent) override;
    bool createPane(HWND parent, int x, int y, int width, int height) override;
    // The text last shown or typed.
    std::string getName() const override;
    // An empty key shows a single space.
    void localize(const std::string& key) override;
    void setBounds(int x, int y, int width, int height) override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    // WM_CTLCOLOREDIT from the number edit: the field's text colour on its background.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onSetFocus(HWND previous) override;
    bool onKeyDown(WPARAM key, LPARAM lParam) override;
    bool onKeyUp(WPARAM key, LPARAM lParam) override;
    bool onLButtonUp() override;
    bool onLButtonDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    bool onMouseWheel(int x, int y, int keys, int notches) override;
    virtual void drawArrows(Graphics& g);
    // The field or its number edit has the keyboard focus.
    virtual bool isFocusWithin() const;

    // Clamps the value into the new range, shows it again and lays the edit out anew (the
    // number's width follows the maximum). Nothing checks that minimum <= maximum.
    void setRange(int minimum, int maximum);
    void setRange(float minimum, float maximum);
    void setStep(float value) { step = value; }
    void setBlankAtMinimum(bool blank) { blankAtMinimum = blank; }
    void setLabelBackground(COLORREF color) { labelBackground = color; }
    void setValue(double value);
    void revalidate() { setValue(getValue()); }
    // The shown text read as a number (the edit's text when that is empty, else the minimum),
    // kept within the range: a number still being typed may lie outside it until the field is
    // left or Enter confirms it, or it can no longer reach the range; then the field shows the
    // nearest value of the range.
    double getValue() const;
    int getIntValue() const;
    int computeTextWidth() const;
    // Caption above the number when the field is too narrow for both side by side.
    void fitLayout();
    void onSize(int width, int height);

    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }
    float getStep() const { return step; }
    int getLayout() const { return layout; }
    bool isDragging() const { return dragging; }
    int getUpState() const { return upState; }
    int getDownState() const { return downState; }
    InnerTextField& getInner() { return inner; }
    // The arrow column in client coordinates.
    Rect getArrowColumn() const;

private:
    void applyRange(double newMinimum, double newMaximum);
    void onEditChange();
    // Shows the nearest value of the range in place of a typed number outside it.
    void commitTyping();
    // The typed number as it stands, unclamped.
    double readTypedValue() const;
    void stepBy(double units);
    void postScroll();
    Rect getFrameRect() const;

    InnerTextField inner;
    int dragX = 0;
    int dragY = 0;
    bool dragging = false;
    int upState = 0;
    int downState = 0;
    double minimum = 0.0;
    double maximum = 100.0;
    float step = 1.0f;
    COLORREF labelBackground;
    std::string currentText;
    int layout = 1;
    int labelBand = 0;
    bool blankAtMinimum = false;
};

}  // namespace toolkit
