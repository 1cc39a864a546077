#pragma once
// Glyph buttons: 20 x 20 Buttons with the standard face that draw a line glyph instead of a
// caption (a chevron, minus, plus, cross, maximize frame, three bars).
#include "toolkit/button.h"

namespace toolkit {

// The glyph colour of the line glyphs, and of them disabled.
constexpr COLORREF kGlyphColor = 0xFA502E;
constexpr COLORREF kGlyphDisabledColor = 0xB4B4B4;

// Base of the line glyphs: 20 x 20 at creation; drawText draws the glyph with a 2-pixel pen.
class GlyphButton : public Button {
public:
    bool onCreate() override;
    void drawText(Graphics& g) override;

protected:
    // Where onCreate puts the button: its own position, or the origin.
    virtual bool movesToOrigin() const { return false; }
    // The glyph around (cx, cy) (cy one lower while pressed) with the pen set.
    virtual void drawGlyph(Graphics& g, int cx, int cy) = 0;
    static void line(Graphics& g, int x1, int y1, int x2, int y2);
};

// A chevron: direction 0 up, 1 down, any other value nothing.
class DirectionButton : public GlyphButton {
public:
    ~DirectionButton() override;
    void setDirection(int value) { direction = value; repaint(nullptr, false); }
    int getDirection() const { return direction; }

protected:
    bool movesToOrigin() const override { return true; }
    void drawGlyph(Graphics& g, int cx, int cy) override;

private:
    int direction = 0;
};

class MinusButton : public GlyphButton {
public:
    ~MinusButton() override;

protected:
    void drawGlyph(Graphics& g, int cx, int cy) override;
};

class PlusButton : public GlyphButton {
public:
    ~PlusButton() override;

protected:
    void drawGlyph(Graphics& g, int cx, int cy) override;
};

class CloseButton : public GlyphButton {
public:
    ~CloseButton() override;

protected:
    void drawGlyph(Graphics& g, int cx, int cy) override;
};

// A dotted frame and a diagonal; active draws it on a grey ground.
class MaximizeButton : public GlyphButton {
public:
    ~MaximizeButton() override;
    void setActive(bool value) { active = value; repaint(nullptr, false); }
    bool isActive() const { return active; }
    // The overlay pane's toggle: inverts `active`; isOn answers it (not the click state).
    void toggle() { setActive(!active); }
    bool isOn() const { return active; }

protected:
    void drawGlyph(Graphics& g, int cx, int cy) override;

private:
    bool active = false;
};

// Three bars. Unless focusable, it hands the focus straight back to the window that had it,
// so a click reaches its listener without taking the focus from, say, a list.
class HamburgerButton : public Button {
public:
    ~HamburgerButton() override;
    bool onCreate() override;
    bool onSetFocus(HWND previous) override;
    void drawText(Graphics& g) override;
    void setFocusable(bool value);
    bool isFocusable() const { return focusable; }

private:
    bool focusable = false;
};

}  // namespace toolkit
