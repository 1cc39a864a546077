#pragma once
// The drawing classes scripts see: Graphics (an off-screen surface with the script colour
// conventions), Image (a picture with position, scale, opacity and colour key) and Rectangle.
// Script values hold Graphics and Image through shared handles, so a listed picture or an
// image taken from a surface stays alive while anything still refers to it.
#include <cstdint>
#include <memory>
#include <string>

#include "media/graphics.h"
#include "media/rect.h"

class Interpreter;
struct OperandData;

namespace interpreter {

// The surface a script draws on. Script colours are 0xRRGGBB; the surface stores 0x00BBGGRR.
// The fill value keeps the script's top byte: 0 is an opaque fill, anything else the opacity
// of an alpha fill.
class Graphics : public ::Graphics {
public:
    // A surface of the current logical screen size with a fresh drawing state.
    Graphics();

    // Font from the game's window font at the default size, transparent background, opaque
    // black fill, white text, colour key 0.
    void resetDrawingState();
    // A new surface of that size (each side capped at 4096, empty when not above 0) and a fresh
    // drawing state.
    void setSize(int width, int height);

    using ::Graphics::fillRect;
    void fillRect(int x, int y, int width, int height) override;
    // The script's 0xAARRGGBB; answers the previous fill value 0xAABBGGRR.
    uint32_t setFillValue(uint32_t argb);
    uint32_t getFillValue() const { return fillValue; }
    // The script's 0xRRGGBB; answers the previous text colour 0x00BBGGRR.
    uint32_t setScriptTextColor(uint32_t rgb);
    // Both colours in script order.
    void drawScriptBorderString(std::u16string_view text, int x, int y, uint32_t textColor, uint32_t borderColor);
    // Font height limited to 1..1024; answers the previous height.
    int setFontSize(int size);
    int getFontSize() const { return getFont().height; }

private:
    uint32_t fillValue = 0;
};

// 0xRRGGBB <-> 0x00BBGGRR, the top byte kept.
constexpr uint32_t swapRedBlue(uint32_t value) {
    return (value & 0xFF00FF00u) | ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu);
}

}  // namespace interpreter

namespace game {

// The native object behind a script Image value.
struct ScriptImage {
    std::shared_ptr<Image> image = std::make_shared<Image>();
};

// The native object behind a script Graphics value.
struct ScriptGraphics {
    std::shared_ptr<interpreter::Graphics> graphics = std::make_shared<interpreter::Graphics>();
    // The surface's own image, sharing ownership of the surface.
    std::shared_ptr<Image> surfaceImage() const {
        return std::shared_ptr<Image>(graphics, &graphics->getImage());
    }
};

// The native object behind a script Rectangle value.
struct ScriptRect : Rect {};

// The picture a script value stands for: a Graphics value's surface image or an Image value's
// picture; null for anything else.
std::shared_ptr<Image> imageOfValue(const OperandData& value);

// Registers Graphics, Image and Rectangle (the order of the engine's registration puts
// TextAlign between the first two: the callers pass each step).
void registerGraphicsClass();
void registerImageClass();
void registerRectangleClass();

}  // namespace game
