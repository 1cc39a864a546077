#pragma once
// CheckBox: a two-state box with a tick and a caption (class "CheckBox"); BS_LEFTTEXT puts the
// caption to the left of the box.
#include "toolkit/state_button.h"

namespace toolkit {

class CheckBox : public StateButton {
public:
    CheckBox();
    ~CheckBox() override;

    bool create(HWND parent) override;
    void paint(Graphics& g) override;
    // Space ticks it; Enter is the dialog's.
    bool pressesOnEnter() const override { return false; }
    virtual int getBoxWidth() const { return boxWidth; }
    virtual int getBoxHeight() const { return boxHeight; }
    virtual bool create(HWND parent, const std::string& text, int x, int y, int width, int height);
    virtual bool create(HWND parent, int id, const std::string& text, int x, int y, int width,
                        int height);
    virtual void drawCheckMark(Graphics& g, int x, int y);
    virtual void drawBox(Graphics& g, int x, int y);
    virtual void drawText(Graphics& g, int x, int y);

    void setBoxSize(int width, int height);
    // Width = box + caption + 5; the height stays.
    void fitToText();
    // The width that shows a caption of the width whole beside (or on) the box.
    virtual int getWidthForCaption(int captionWidth) const { return getBoxWidth() + captionWidth + 5; }
    void setUncheckedFill(COLORREF color) { uncheckedFill = color; }
    void setCheckedFill(COLORREF color) { checkedFill = color; }
    void setMarkColor(COLORREF color) { markColor = color; }

protected:
    int boxWidth = 15;
    int boxHeight = 15;
    COLORREF uncheckedFill = 0xFFFFFFFFu;  // -1: the background stays
    COLORREF checkedFill = 0xE18040;
    COLORREF markColor = 0xF0F0F0;
};

// Draws a caption as the check box and radio button do when disabled: highlight one pixel down
// and right, then grey.
void drawDisabledCaption(Graphics& g, const std::u16string& caption, int x, int y);

}  // namespace toolkit
