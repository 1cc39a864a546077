/*
 * Paints a one-line text whose place follows from style bits and alignment, and sizes labels from
 * their text. Both constructors run the same setup before anything else is set on the label.
 * Painting uses absolute coordinates and goes from back to front: frame, text, title, focus mark.
 */
#include "game/windows/game_label.h"

#include <typeinfo>

#include "foundation/string_table.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"

namespace game {

namespace {

void makeLabelLook(GameWindow& label) {
    label.setClassName("LabelComponent");
    label.setStyle(label.getStyle() & ~kStyleSelectable);
    label.setFocusable(false);
}

}  // namespace

GameLabel::GameLabel() { makeLabelLook(*this); }

GameLabel::GameLabel(GameWindow* parentWindow, std::u16string value, int newX, int newY, int newWidth, int newHeight)
    : GameComponent(parentWindow, newX, newY, newWidth, newHeight) {
    makeLabelLook(*this);
    text = std::move(value);
}

int GameLabel::getFitWidth(std::u16string_view value) const {
    const LayoutMetrics& m = layoutMetrics();
    const int w = measureText(value) + m.marginX;
    return w >= m.screenWidth ? m.screenWidth : w;
}

// The exact type is tested because a derived class may change its picture by itself; such an
// object answers false even when its children are still.
bool GameLabel::isStill() { return typeid(*this) == typeid(GameLabel) && areVisibleChildrenStill(); }

void GameLabel::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    int tx = ax;
    int ty = ay;
    if ((style & kStyleSelectable) != 0) tx += m.cursorWidth;
    if ((style & kStyleFramed) != 0) {
        paintFrame(g);
        tx += m.marginLeft;
        ty += m.marginTop;
    }
    g.setFont(font);
    g.setTextColor(isEnabled() ? textColor : kDisabledTextColor);
    g.setBackgroundMode(Transparent);
    const std::u16string shown = getText();
    // Right and centre alignment start again from ax, so the cursor and frame shifts above hold
    // for left alignment only, while ty keeps its margin. A text 40 wide centred in a width of 100
    // starts at ax + 30.
    if (alignment == kAlignRight)
        tx = ax + width - m.marginLeft - measureText(shown);
    else if (alignment == kAlignCenter)
        tx = ax + (width - measureText(shown)) / 2;
    g.drawString(shown, tx, ty);
    const std::u16string shownTitle = getTitle();
    if (!shownTitle.empty()) {
        // The title straddles the top edge, and the opaque strip must come first to hide the frame
        // line behind the letters.
        const int y2 = ay - m.fontSize / 2;
        g.fillRectAlpha(Rect(tx, y2, measureText(shownTitle), m.fontSize), backgroundColor, 255);
        g.drawString(shownTitle, tx, y2);
    }
    if (showFocusMark) drawFocusMark(g);
}

GameLabel* makeTitleLabel(GameWindow& parent) {
    const LayoutMetrics& m = layoutMetrics();
    auto* label = new GameLabel();
    label->setStyle(kStyleFramed);
    label->setOpacity(parent.getOpacity());
    label->setText(StringTable::getInstance().get(u"FRAME_TITLE"));
    const int w = label->getFitWidth(label->getRawText());
    label->setBounds((m.screenWidth - w) / 2, m.fontSize / 2, w, m.marginTop + m.marginBottom + m.fontSize);
    return label;
}

}  // namespace game
