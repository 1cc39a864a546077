#pragma once
// TextCheckBox: the check box of the database pages' check lists drawn as a rounded tile: the
// whole control is the box, a checked tile is filled blue, the caption is centred on it (from
// the left edge, clipped, when it is wider), and no tick is drawn. Checking and events are the
// CheckBox's.
#include "toolkit/check_box.h"

namespace editor {

class TextCheckBox : public toolkit::CheckBox {
public:
    static constexpr COLORREF kCheckedFill = 0xEBA050;
    static constexpr COLORREF kFocusOuter = 0xFFD790;
    static constexpr COLORREF kFocusInner = 0xA87854;
    static constexpr int kCaptionMargin = 6;

    TextCheckBox();

    int getBoxWidth() const override { return getWidth() - 1; }
    int getBoxHeight() const override { return getHeight() - 1; }
    // The caption and a margin inside the frame on each side.
    int getWidthForCaption(int captionWidth) const override { return captionWidth + kCaptionMargin; }
    void paint(Graphics& g) override;
    void drawCheckMark(Graphics& g, int x, int y) override;
    void drawBox(Graphics& g, int x, int y) override;
    void drawText(Graphics& g, int x, int y) override;
};

}  // namespace editor
