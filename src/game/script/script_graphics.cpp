/*
 * Gives scripts a drawing surface, pictures and rectangles. A bound script call lands in a binding
 * struct, which forwards it to the native object behind a shared handle or, for Rectangle, is that
 * object itself. Fill, text and border colours pass through swapRedBlue on their way to the
 * surface, while the fill's opacity byte stays in fillValue for fillRect to read. The class
 * definitions are function-local statics whose addresses also tell which native type a script
 * value carries, so registration and the value lookups must go through the same accessor
 * functions.
 */
#include "game/script/script_graphics.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "game/windows/layout_metrics.h"
#include "game/windows/window_settings.h"
#include "media/image_manager.h"
#include "platform/path_resolver.h"
#include "script/script_library.h"
#include "script/sq_class_def.h"

namespace interpreter {

// setSize both makes the surface and resets the drawing state, so nothing else has to be set up
// here.
Graphics::Graphics() {
    const game::LayoutMetrics& metrics = game::layoutMetrics();
    setSize(metrics.screenWidth, metrics.screenHeight);
}

// Works on the current image, because the colour key belongs to its bitmap; it therefore has to
// run after createImage, as setSize does.
void Graphics::resetDrawingState() {
    const game::LayoutMetrics& metrics = game::layoutMetrics();
    LogFont font;
    font.face = game::windowSettings().windowFontName();
    font.height = metrics.fontSize;
    font.weight = static_cast<int>(400.0f * metrics.uiScale);
    setFont(font);
    setBackgroundMode(Transparent);
    // fillValue and the base class's fill colour must change together. setFillValue skips its work
    // when the new value equals fillValue, so a stale copy here would leave the wrong colour in
    // the base class.
    fillValue = 0;
    ::Graphics::setFillColor(0);
    setTextColor(0xFFFFFF);
    getImage().getBitmap().setColorKey(0);
}

// Negative sides become 0 before the image is made. The reset that follows also discards the font,
// text colour and fill a script had chosen, so they must be set again after a resize.
void Graphics::setSize(int width, int height) {
    createImage(std::max(width, 0), std::max(height, 0));
    resetDrawingState();
}

void Graphics::fillRect(int x, int y, int width, int height) {
    // The top byte picks the path: 0 uses the plain opaque fill, and 1 to 255 blends with that
    // opacity. A fill of 0xFF000000 therefore goes through the alpha path, not the plain one.
    const int alpha = static_cast<int>(fillValue >> 24);
    if (alpha == 0)
        ::Graphics::fillRect(x, y, width, height);
    else
        fillRectAlpha(Rect(x, y, width, height), fillValue & 0xFFFFFFu, alpha);
}

// The value is kept in surface order with its top byte. For example 0x80FF0000 (half-opaque red)
// becomes 0x800000FF: the base class gets colour 0x0000FF, and fillRect later reads opacity 128
// from fillValue.
uint32_t Graphics::setFillValue(uint32_t argb) {
    const uint32_t previous = fillValue;
    const uint32_t value = swapRedBlue(argb);
    if (value == previous) return previous;
    fillValue = value;
    ::Graphics::setFillColor(value & 0xFFFFFFu);
    return previous;
}

uint32_t Graphics::setScriptTextColor(uint32_t rgb) {
    const uint32_t previous = getTextColor();
    // swapRedBlue keeps the top byte, so the mask removes it afterwards: 0xFF112233 turns into
    // 0xFF332211 and is stored as 0x332211.
    setTextColor(swapRedBlue(rgb) & 0xFFFFFFu);
    return previous;
}

void Graphics::drawScriptBorderString(std::u16string_view text, int x, int y, uint32_t textColor,
                                      uint32_t borderColor) {
    // One mask comes before the swap and one after it. Both give the same result, since the swap
    // never moves the top byte.
    drawBorderString(text, x, y, swapRedBlue(textColor & 0xFFFFFFu), swapRedBlue(borderColor) & 0xFFFFFFu);
}

// Changes only the height in a copy of the current font and sets that copy, so face and weight
// stay as they were. A size of 5000 is stored as 1024, and the answer is the height before the
// call.
int Graphics::setFontSize(int size) {
    LogFont font = getFont();
    const int previous = font.height;
    // 0 is the default size and a height below 0 the characters' own height, as for any font;
    // only the size of the number is bounded.
    font.height = std::clamp(size, -1024, 1024);
    setFont(font);
    return previous;
}

}  // namespace interpreter

namespace game {
namespace {

// Native side of the script class Graphics. The inherited handle already holds a screen-sized
// surface when the object is made; the script constructor, which is bound to setSize, then
// replaces its size.
struct GraphicsBinding : ScriptGraphics {
    static int getDefaultFontSize() { return layoutMetrics().fontSize; }
    void setSize(int width, int height) { graphics->setSize(width, height); }
    void drawBorderString(const std::u16string& text, int x, int y, int textColor, int borderColor) {
        graphics->drawScriptBorderString(text, x, y, static_cast<uint32_t>(textColor), static_cast<uint32_t>(borderColor));
    }
    void fillRect(int x, int y, int width, int height) { graphics->fillRect(x, y, width, height); }
    void fillOval(int x, int y, int width, int height) { graphics->drawEllipse(x, y, width, height); }
    void fillArc(int x, int y, int width, int height, int start, int sweep) {
        graphics->drawPie(x, y, width, height, start, sweep);
    }
    int getWidth() const { return graphics->getWidth(); }
    int getHeight() const { return graphics->getHeight(); }
    void setColorKey(int rgb) {
        // The script's red and blue change places here, so that the key matches pixels in surface
        // order: 0xFF0000 becomes 0x0000FF.
        graphics->getImage().getBitmap().setColorKey(interpreter::swapRedBlue(static_cast<uint32_t>(rgb)));
    }
    uint32_t setTextColor(uint32_t rgb) { return graphics->setScriptTextColor(rgb); }
    uint32_t setFillColor(uint32_t argb) { return graphics->setFillValue(argb); }
    void setTextAlign(int flags) { graphics->setTextAlign(flags); }
    int clear() {
        graphics->clear();
        return 0;
    }
    int getFontSize() const { return graphics->getFontSize(); }
    int setFontSize(int size) { return graphics->setFontSize(size); }
    void drawFrame(int x, int y, int width, int height) {
        // The handle is kept in a local because drawSkinFrame takes a bare pointer; the picture
        // must stay alive until the frame is drawn.
        std::shared_ptr<Image> skin = ImageManager::getInstance().getImage(u"Graphics/System/system.png");
        drawSkinFrame(*graphics, skin.get(), x, y, width, height);
    }
    int getImage(Interpreter& vm);
    int drawString(Interpreter& vm);
    int drawImage(Interpreter& vm);
};

// Native side of the script class Image. Its picture may be its own or, when made by
// GraphicsBinding::getImage, the live image of a surface.
struct ImageBinding : ScriptImage {
    // A load that throws a standard exception becomes a log line and the answer false, so the
    // script can go on and test the result.
    bool load(const std::u16string& path) {
        try {
            return image->load(path);
        } catch (const std::exception& error) {
            FileLogger::getInstance().error(toWide(std::string("Image.load: ") + error.what()));
            return false;
        }
    }
    void setColorKeyEnabled(bool on) { image->setColorKeyEnabled(on); }
    // The checks run from cheap to costly and each one ends with false: an empty bitmap (not
    // logged), a name without a picture extension, then a path the resolver refuses. Only the
    // resolved path reaches the image, never the script's own text.
    bool saveAs(const std::u16string& path) {
        if (image->getBitmap().isEmpty()) return false;
        // A picture is written only under a picture's name, so a script cannot replace the
        // save or a list of the project with picture bytes.
        const std::u16string extension = pictureExtension(path);
        if (extension != u".png" && extension != u".bmp") {
            FileLogger::getInstance().error(u"Image.saveAs: " + path + u" is not the name of a picture (.png or .bmp); nothing is written");
            return false;
        }
        // Script paths are resolved against the script project folder, and through the variant
        // meant for writing.
        const platform::PathResolver resolver(getScriptProjectFolder());
        const platform::PathResult target = resolver.resolveForWrite(path);
        if (!target) {
            FileLogger::getInstance().error(toWide("Image.saveAs: " + target.error()));
            return false;
        }
        return image->saveAs(target.path().u16string());
    }
    // The image takes position and scale as pairs, so each one-axis setter reads the other axis
    // back and passes it on unchanged.
    void setX(int x) { image->setPosition(x, image->getY()); }
    void setY(int y) { image->setPosition(image->getX(), y); }
    void setScaleX(double f) { image->setScale(f, image->getScaleY()); }
    void setScaleY(double f) { image->setScale(image->getScaleX(), f); }
    double getScaleX() const { return image->getScaleX(); }
    double getScaleY() const { return image->getScaleY(); }
    // Comes from the same getImageBounds that drawImage uses as its default destination, so a
    // script measures the size that would be drawn.
    int getScaledWidth() const { return getImageBounds(*image).width; }
    int getScaledHeight() const { return getImageBounds(*image).height; }
    int getWidth() const { return image->getWidth(); }
    int getHeight() const { return image->getHeight(); }
    void setOpacity(double value) { image->setOpacity(value); }
    void setColorKey(uint32_t value) { image->getBitmap().setColorKey(value & 0xFFFFFFu); }
    // Fits the picture into the rectangle by scaling, not by changing its pixels: a picture 200
    // wide given width 50 gets a horizontal scale of 0.25. An axis whose picture size is 0 keeps
    // its old scale, which avoids a division by zero.
    void setBounds(int x, int y, int width, int height) {
        image->setPosition(x, y);
        double sx = image->getScaleX();
        double sy = image->getScaleY();
        if (image->getWidth() != 0) sx = static_cast<double>(width) / image->getWidth();
        if (image->getHeight() != 0) sy = static_cast<double>(height) / image->getHeight();
        image->setScale(sx, sy);
    }
};

// Native side of the script class Rectangle. It adds no data of its own and writes the fields as
// given, without limiting a negative width or height in the one-field setters.
struct RectBinding : ScriptRect {
    void set(int newX, int newY, int newWidth, int newHeight) { Rect::set(newX, newY, newWidth, newHeight); }
    void setX(int value) { x = value; }
    void setY(int value) { y = value; }
    void setWidth(int value) { width = value; }
    void setHeight(int value) { height = value; }
    int getX() const { return x; }
    int getY() const { return y; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    std::u16string toString() const {
        // Four 32-bit numbers of at most 11 characters, three separators of 2 and the end mark
        // need 51 bytes, so 64 always hold the text.
        char text[64];
        std::snprintf(text, sizeof text, "%d, %d, %d, %d", x, y, width, height);
        return toWide(text);
    }
};

// The definition is built on first use and there is one per class. Its address serves as the type
// tag that rectOfValue and imageOfValue compare, so no second definition may be made for the same
// class.
SQClassDef<GraphicsBinding>& graphicsClass() {
    static SQClassDef<GraphicsBinding> binding("Graphics");
    return binding;
}
SQClassDef<ImageBinding>& imageClass() {
    static SQClassDef<ImageBinding> binding("Image");
    return binding;
}
SQClassDef<RectBinding>& rectangleClass() {
    static SQClassDef<RectBinding> binding("Rectangle");
    return binding;
}

// The class is compared before the cast, because the instance pointer itself carries no type. The
// result points into the script's own object; callers copy the rectangle at once instead of
// keeping the pointer.
const Rect* rectOfValue(const OperandData& value) {
    if (value.getClassDef() != &rectangleClass()) return nullptr;
    return static_cast<const RectBinding*>(value.getInstance());
}

// The new Image shares the surface's picture rather than copying it, so later drawing on the
// surface shows in it. The native object has to be an ImageBinding, since imageOfValue casts
// instances of the Image class to that type.
int GraphicsBinding::getImage(Interpreter& vm) {
    vm.newObject("Image", new ImageBinding{{surfaceImage()}});
    return 0;
}

// Takes text, x, y and an optional alignment. Fewer than three arguments throw, and the alignment
// is read only when there are exactly four.
int GraphicsBinding::drawString(Interpreter& vm) {
    const int32_t n = vm.getTop();
    if (n < 3)
        throw interpreter::InterpreterException(u"The number of arguments is invalid.",
                                                "interpreter::Graphics::drawString4", 0, 1);
    const std::u16string text = vm.getString(0);
    int x = vm.argument(1).toInt();
    const int y = vm.argument(2).toInt();
    if (n == 4) {
        // Alignment is done by moving x left by the whole or half the text width. With x 100 and a
        // text 51 wide, right alignment draws at 49 and centred at 75, as the half is rounded
        // down. Other values leave x alone.
        const int align = vm.argument(3).toInt();
        if (align == TextAlignRight)
            x -= graphics->getStringWidth(text);
        else if (align == TextAlignCenter)
            x -= graphics->getStringWidth(text) / 2;
    }
    graphics->drawString(text, x, y);
    vm.setReturnValue(OperandData(0));
    return 0;
}

// Accepts a picture alone, a picture with one or two Rectangles, or a picture with eight numbers.
// The count of arguments chooses the form.
int GraphicsBinding::drawImage(Interpreter& vm) {
    const int32_t n = vm.getTop();
    if (n < 1)
        throw interpreter::InterpreterException(u"Not enough arguments.", "interpreter::Graphics::drawImage3", 0, 1);
    std::shared_ptr<Image> image = imageOfValue(vm.argument(0));
    if (!image) throw std::invalid_argument("the first parameter must be a Graphics or Image object.");
    if (n == 1) {
        graphics->drawImage(*image);
        return 0;
    }
    // These defaults draw the whole picture at its own position and scale; the forms below replace
    // one or both.
    Rect destination = getImageBounds(*image);
    Rect source(0, 0, image->getWidth(), image->getHeight());
    if (n == 9) {
        // In the form with numbers the source comes first and the destination second, the reverse
        // of the order used for Rectangles.
        source = Rect(vm.argument(1).toInt(), vm.argument(2).toInt(), vm.argument(3).toInt(), vm.argument(4).toInt());
        destination =
            Rect(vm.argument(5).toInt(), vm.argument(6).toInt(), vm.argument(7).toInt(), vm.argument(8).toInt());
    } else {
        // An argument that is not a Rectangle is passed over and its default stays, so a script
        // can give null as destination and still choose a source. Arguments after the third are
        // not read in this branch.
        if (const Rect* r = rectOfValue(vm.argument(1))) destination = *r;
        if (n > 2)
            if (const Rect* r = rectOfValue(vm.argument(2))) source = *r;
    }
    graphics->drawImage(*image, destination, source);
    return 0;
}

}  // namespace

// Each cast relies on the class compared just before it, so the type an instance was created with
// must match its class definition. For a Graphics value the returned handle keeps the entire
// surface alive, not just its image.
std::shared_ptr<Image> imageOfValue(const OperandData& value) {
    const ClassInterface* cls = value.getClassDef();
    void* instance = value.getInstance();
    if (!instance) return nullptr;
    if (cls == &graphicsClass()) return static_cast<GraphicsBinding*>(instance)->surfaceImage();
    if (cls == &imageClass()) return static_cast<ImageBinding*>(instance)->image;
    return nullptr;
}

void registerGraphicsClass() {
    auto& c = graphicsClass();
    c.addStaticMethod(&GraphicsBinding::getDefaultFontSize, "getDefaultFontSize");
    // The constructor and setSize share one member, so creating a Graphics and resizing it follow
    // the same steps.
    c.addVoidMethod(&GraphicsBinding::setSize, "constructor");
    c.addVMMethod(&GraphicsBinding::drawString, "drawString");
    c.addVMMethod(&GraphicsBinding::drawImage, "drawImage");
    c.addVoidMethod(&GraphicsBinding::drawBorderString, "drawBorderString");
    c.addVoidMethod(&GraphicsBinding::fillRect, "fillRect");
    c.addVoidMethod(&GraphicsBinding::fillOval, "fillOval");
    c.addVoidMethod(&GraphicsBinding::fillArc, "fillArc");
    c.addVMMethod(&GraphicsBinding::getImage, "getImage", 0);
    c.addMethod(&GraphicsBinding::getWidth, "getWidth");
    c.addMethod(&GraphicsBinding::getHeight, "getHeight");
    c.addVoidMethod(&GraphicsBinding::setColorKey, "setColorKey");
    c.addMethod(&GraphicsBinding::setTextColor, "setTextColor");
    c.addMethod(&GraphicsBinding::setFillColor, "setFillColor");
    c.addVoidMethod(&GraphicsBinding::setTextAlign, "setTextAlign");
    c.addMethod(&GraphicsBinding::clear, "clear");
    c.addMethod(&GraphicsBinding::getFontSize, "getFontSize");
    c.addMethod(&GraphicsBinding::setFontSize, "setFontSize");
    c.addVoidMethod(&GraphicsBinding::setSize, "setSize");
    c.addVoidMethod(&GraphicsBinding::drawFrame, "drawFrame");
    registerScriptClass(&c);
}

void registerImageClass() {
    auto& c = imageClass();
    c.addMethod(&ImageBinding::load, "load");
    c.addVoidMethod(&ImageBinding::setColorKeyEnabled, "setColorKeyEnabled");
    // A second script name for the same member, registered together with the value true.
    c.addVoidMethod(&ImageBinding::setColorKeyEnabled, "enableColorKey", true);
    c.addMethod(&ImageBinding::saveAs, "saveAs");
    c.addVoidMethod(&ImageBinding::setX, "setX");
    c.addVoidMethod(&ImageBinding::setY, "setY");
    c.addVoidMethod(&ImageBinding::setScaleX, "setScaleX");
    c.addVoidMethod(&ImageBinding::setScaleY, "setScaleY");
    c.addMethod(&ImageBinding::getScaleX, "getScaleX");
    c.addMethod(&ImageBinding::getScaleY, "getScaleY");
    c.addMethod(&ImageBinding::getScaledWidth, "getScaledWidth");
    c.addMethod(&ImageBinding::getScaledHeight, "getScaledHeight");
    c.addMethod(&ImageBinding::getWidth, "getWidth");
    c.addMethod(&ImageBinding::getHeight, "getHeight");
    c.addVoidMethod(&ImageBinding::setOpacity, "setOpacity");
    c.addVoidMethod(&ImageBinding::setColorKey, "setColorKey");
    c.addVoidMethod(&ImageBinding::setBounds, "setBounds");
    registerScriptClass(&c);
}

void registerRectangleClass() {
    auto& c = rectangleClass();
    // The constructor and set share one member, so both fill the four fields in the same way.
    c.addVoidMethod(&RectBinding::set, "constructor");
    c.addVoidMethod(&RectBinding::set, "set");
    c.addVoidMethod(&RectBinding::setX, "setX");
    c.addVoidMethod(&RectBinding::setY, "setY");
    c.addVoidMethod(&RectBinding::setWidth, "setWidth");
    c.addVoidMethod(&RectBinding::setHeight, "setHeight");
    c.addMethod(&RectBinding::getX, "getX");
    c.addMethod(&RectBinding::getY, "getY");
    c.addMethod(&RectBinding::getWidth, "getWidth");
    c.addMethod(&RectBinding::getHeight, "getHeight");
    c.addMethod(&RectBinding::toString, "toString");
    registerScriptClass(&c);
}

}  // namespace game
