#pragma once
// Graphics: the drawing surface of both programs. An Image of its own plus the drawing state
// (pen, fill colour, font, text colours and alignment, background mode) and a drawing origin.
// Pictures, alpha fills, grey conversion and triangles are composed by our own per-pixel code on
// the surface's bytes; text, lines, polygons and ellipses are drawn by QPainter through a
// Format_RGB32 view of the same memory (no antialiasing for shapes, greyscale antialiased text).
//
// A Graphics is used by one thread at a time. Text needs a QGuiApplication; without one, text
// calls draw nothing and measure 0.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QFontMetrics>

#include "media/bitmap.h"
#include "media/log_font.h"
#include "media/rect.h"

class QPainter;

struct Point {
    int x = 0;
    int y = 0;
};

// Raster operations of drawTo.
enum : uint32_t { SRCCOPY = 0x00CC0020u, SRCPAINT = 0x00EE0086u };

// Pen styles.
enum PenStyle : int {
    PenSolid = 0, PenDash = 1, PenDot = 2, PenDashDot = 3, PenDashDotDot = 4, PenNull = 5
};
// Background modes.
enum BackgroundMode : int { Transparent = 1, Opaque = 2 };
// Text alignment flags: horizontal (left 0, right 2, centre 6) | vertical (top 0, bottom 8,
// baseline 24).
enum TextAlign : int {
    TextAlignLeft = 0, TextAlignRight = 2, TextAlignCenter = 6,
    TextAlignTop = 0, TextAlignBottom = 8, TextAlignBaseline = 24
};

class Graphics {
public:
    Graphics();
    Graphics(int width, int height);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // Block transfer of the whole surface onto target at (x + origin x, y + origin y); the width
    // and height arguments are not used. SRCCOPY and SRCPAINT copy or OR all four bytes; other
    // operations are logged and ignored. target may be this surface.
    virtual void drawTo(Graphics& target, int x, int y, int width, int height,
                        uint32_t rasterOperation = SRCCOPY);
    // Width of the widest line (lines split at runs of CR and LF; tabs every 8 average
    // character widths).
    virtual int getStringWidth(std::u16string_view text);
    // The same for the program's narrow text (UTF-8).
    virtual int getStringWidthA(std::string_view text);
    virtual void fillRectAlpha(const Rect& rect, COLORREF color, int alpha);
    virtual void fillRect(int x, int y, int width, int height);
    virtual void fillRect(const Rect& rect);
    virtual void fillQuad(const Point points[4]);
    // colour -1 (0xFFFFFFFF) draws with the stored pen; any other a 1-pixel solid line.
    virtual void drawLine(int x1, int y1, int x2, int y2, COLORREF color);
    virtual void drawPolygon(const Point* points, int count, int width, COLORREF color);
    virtual void drawImage(Image& image, const Rect& destination, const Rect& source);
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& destination, const Rect& source);
    virtual void drawString(std::u16string_view text, int x, int y);
    virtual void drawStringCopy(std::u16string text, int x, int y);
    virtual void drawBorderStringA(std::string_view text, int x, int y, COLORREF textColor,
                                   COLORREF borderColor);
    virtual void drawBorderString(std::u16string_view text, int x, int y, COLORREF textColor,
                                  COLORREF borderColor);

    // The picture at its own position and scale, the whole picture.
    void drawImage(Image& image);
    void drawImageAlpha(Image& image, const Rect& destination, const Rect& source, int alpha);
    void createImage(int width, int height);
    void reset();
    // Every byte of the surface 0.
    void clear();
    void setPen(int style, int width, COLORREF color);
    void setTextAlign(int alignment) { textAlign = alignment; }
    int getTextAlign() const { return textAlign; }
    void setTextColor(COLORREF color) { textColor = color; }
    COLORREF getTextColor() const { return textColor; }
    // The fill colour of fillRect, fillQuad, round rectangles, ellipses and pies.
    // Also ends a hollow brush.
    void setFillColor(COLORREF color);
    // Round rectangles, ellipses and pies draw their outline only, until the next setFillColor.
    void setHollowBrush() { hollowBrush = true; }
    bool isHollowBrush() const { return hollowBrush; }
    int getBrushColor() const { return brushColor; }
    void setBackgroundMode(int mode) { backgroundMode = mode; }
    int getBackgroundMode() const { return backgroundMode; }
    void setBackgroundColor(COLORREF color) { backgroundColor = static_cast<int>(color); }
    void setFont(const LogFont& font);
    const LogFont& getFont() const { return font; }
    // The font's height (ascent + descent): the advance of drawString per line, less spacing.
    int getFontHeight();
    void setLineSpacing(int spacing) { lineSpacing = spacing; }
    int getLineSpacing() const { return lineSpacing; }
    void setOrigin(int x, int y) { originX = x; originY = y; }
    int getOriginX() const { return originX; }
    int getOriginY() const { return originY; }
    Image& getImage() { return surface; }
    int getWidth() const { return surface.getWidth(); }
    int getHeight() const { return surface.getHeight(); }

    void drawDoubleFrame(const Rect& rect, int width, COLORREF innerColor, COLORREF outerColor);
    void drawRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight);
    void drawEllipse(int x, int y, int width, int height);
    void drawPie(int x, int y, int width, int height, double startAngle, double sweepAngle);
    // Dotted rectangle outline, every other pixel inverted (drawn twice it disappears).
    void drawFocusRect(const Rect& rect);
    void grayscale(const Rect& rect);
    // Draws the texture onto this surface in draw mode; corners x0, y0 .. x3, y3; no origin.
    void drawImageQuad(Image& texture, const int corners[8]);
    // Steps of lowering font.height until text fits maxWidth (not below 8); font keeps the
    // last height and becomes the current font.
    int shrinkFontToFit(LogFont& font, std::u16string_view text, int maxWidth);

private:
    void blit(const Bitmap& bitmap, const Rect& destination, const Rect& source);
    void drawTextLine(QPainter& painter, std::u16string_view line, int x, int y);
    void drawStringWith(std::u16string_view text, int x, int y, COLORREF color);
    bool beginPainter(QPainter& painter, QImage& view);
    // The metrics of the current font, kept until the font changes (lists measure thousands
    // of texts).
    const QFontMetrics& fontMetrics();

    int originX = 0;
    int originY = 0;
    Image surface;
    int penStyle = PenSolid;
    int penWidth = 1;
    COLORREF penColor = 0xFFFFFF;
    COLORREF fillColor = 0xFFFFFF;
    int brushColor = 1;
    COLORREF textColor = 0xFFFFFF;
    int backgroundColor = 1;
    int backgroundMode = Opaque;
    int textAlign = TextAlignLeft | TextAlignTop;
    LogFont font;
    int lineSpacing = 0;
    bool hollowBrush = false;
    std::unique_ptr<QFontMetrics> metrics;
    LogFont metricsFont;
};

// The 1 × 1 measurement with a font of its own.
int measureStringWidth(std::u16string_view text, const LogFont& font);
// Scan fill of a triangle with single pixels of the colour (alpha byte 0); vertices are x, y.
struct Vertex {
    float x = 0;
    float y = 0;
    float z = 0;
};
void fillTriangle(Graphics& graphics, const Vertex& a, const Vertex& b, const Vertex& c,
                  COLORREF color);
// A window border from a 64 × 64 skin of 16 × 16 pieces; null skin = the built-in one.
void drawSkinFrame(Graphics& graphics, Image* skin, int x, int y, int width, int height);
// printf-style formatting (UTF-8 format and arguments), then drawStringCopy.
void drawFormattedString(Graphics& graphics, int x, int y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// (x, y, truncate(width × scale x), truncate(height × scale y)) of the picture.
Rect getImageBounds(const Image& image);
