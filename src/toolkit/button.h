#pragma once
// Button: the owner-drawn push button (class "ButtonPane"): a rounded, lightly shaded face with
// a centred caption, or a face from a 64-pixel-wide strip of 16-pixel frames (normal, hovered,
// pressed, pressed outside / focused) stretched by a nine-slice rule.
#include <optional>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "toolkit/state_button.h"

namespace toolkit {

class Button : public StateButton {
public:
    Button();
    ~Button() override;

    bool create(HWND parent) override;
    void applyTheme() override;
    void paint(Graphics& g) override;
    virtual bool create(HWND parent, int id);
    virtual bool create(HWND parent, const std::string& text, int x, int y, int width, int height);
    virtual bool create(HWND parent, int id, const std::string& text, int x, int y, int width,
                        int height);
    virtual void drawImageFace(Graphics& g);
    virtual void drawFace(Graphics& g);
    virtual void drawText(Graphics& g);

    // The face strip; load or draw it before the button paints.
    Image& getImage() { return image; }
    int getCornerRadius() const { return cornerRadius; }
    void setCornerRadius(int radius) { cornerRadius = radius; }
    // The radius drawFace uses for a face of width w.
    int faceRadius(int width) const { return width < 24 ? 4 : cornerRadius; }

protected:
    // The last standard face drawn and what it depends on: a repaint in the same state copies
    // the pixels instead of drawing them again.
    struct FaceKey {
        int width = 0;
        int height = 0;
        bool pressed = false;
        bool hovered = false;
        bool focused = false;
        bool enabled = false;
        COLORREF background = 0;
        COLORREF foreground = 0;
        int radius = 0;
        std::string caption;
        LogFont font;
        bool operator==(const FaceKey&) const = default;
    };

    Image image;
    int cornerRadius = 12;
    std::optional<FaceKey> cachedKey;
    std::vector<uint8_t> cachedFace;
};

// Draws the source frame into the destination by the nine-slice rule of button strips: below
// 33 pixels the halves of the frame, else 16-pixel corners and stretched edges and centre.
void drawNineSlice(Graphics& g, Image& image, const Rect& destination, const Rect& source);

}  // namespace toolkit
