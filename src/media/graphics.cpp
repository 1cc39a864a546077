/*
 * Draws shapes, pictures and text into the 32-bit bitmap of one surface. Fills, picture copies and
 * blending write the pixel bytes directly, while outlines, curves and text go through a QPainter
 * laid over the same memory, so the two routes can be mixed in any order. Picture drawing reduces
 * a destination and a source rectangle to a Sampling, which settles clipping, mirroring and
 * scaling once, and then runs a row or pixel function over it. The setters only store pen, fill
 * colour and font, which later drawing calls read. Text is measured and drawn by the same walk
 * over tab stops, so widths and positions agree.
 */
#include "media/graphics.h"
#include "media/qt_color.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "foundation/text_conversion.h"
#include "media/picture_io.h"
#include "media/pixel_rows.h"

namespace {

constexpr int MaxSurfaceSide = 4096;


// Qt's font classes need a QGuiApplication; a plain QCoreApplication is not enough. Without one,
// text is measured as 0 and not drawn.
bool textAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Lines of a text for measuring: the pieces between runs of CR and LF.
std::vector<std::u16string_view> splitAtLineBreaks(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Skips a whole run of breaks, so blank lines give no piece, which does not matter for the
        // widest line: "a", two CR LF pairs and "b" give two pieces. An empty text gives one empty
        // piece.
        start = text.find_first_not_of(u"\r\n", end);
        if (start == std::u16string_view::npos) break;
    }
    return lines;
}

// At least 1, because walkTabs divides by it.
int tabStop(const QFontMetrics& metrics) { return std::max(1, 8 * metrics.averageCharWidth()); }

// Walks a line's pieces between tabs: piece(text, x) for each, x advancing to the next tab
// stop after a tab. Returns the line's width; with measureLast false the last piece is not
// measured (a drawing walk needs only the offsets of the pieces), and the result is not the width.
template <class PieceFunction>
int walkTabs(const QFontMetrics& metrics, std::u16string_view line, PieceFunction piece, bool measureLast = true) {
    int width = 0;
    const int stop = tabStop(metrics);
    size_t start = 0;
    while (true) {
        const size_t tab = line.find(u'\t', start);
        const std::u16string_view part =
            line.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start);
        const QString text = QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
        piece(text, width);
        if (tab == std::u16string_view::npos && !measureLast) break;
        width += metrics.horizontalAdvance(text);
        if (tab == std::u16string_view::npos) break;
        // Moves to the next stop even when the text ends exactly on one: with a stop of 48, a
        // width of 50 and a width of 48 both go to 96.
        width = (width / stop + 1) * stop;
        start = tab + 1;
    }
    return width;
}

int lineWidth(const QFontMetrics& metrics, std::u16string_view line) {
    return walkTabs(metrics, line, [](const QString&, int) {});
}

// The nearest-neighbour mapping of a destination rectangle onto a source rectangle, shared by
// the compositor and the block transfer: destination columns jFirst..jEnd−1 lie on the target
// (mirrored on a negative width); each has its source byte offset, −1 outside the picture. When
// they sample consecutive source pixels (an unscaled picture, the usual case) only the first
// offset is kept, and a draw allocates nothing.
struct Sampling {
    bool mirrored = false;
    int height = 0;
    double sy = 0;
    int x0 = 0, y0 = 0;
    int jFirst = 0, jEnd = 0;
    bool run = false;
    int firstColumn = 0;
    std::vector<int> columns;  // the offsets, when they are not a run

    // Neither side of the destination may be zero, as both are divided by; blit and drawImage
    // return before that. A negative width mirrors, whereas a negative height only loses its sign.
    Sampling(const Rect& destination, const Rect& source, int originX, int originY,
             int targetWidth, int sourceWidth) {
        mirrored = destination.width < 0;
        const int width = std::abs(destination.width);
        height = std::abs(destination.height);
        const double sx = static_cast<double>(source.width) / width;
        sy = static_cast<double>(source.height) / height;
        x0 = destination.x - originX;
        y0 = destination.y - originY;
        // Mirrored, x0 is the rightmost column and j runs to the left: x0 = 9 and width -4 cover
        // columns 9, 8, 7, 6. With x0 = 102 on a target 100 wide, j starts at 3, which is column
        // 99. Unmirrored, x0 = -3 also starts at j = 3, there column 0. Clipping here spares the
        // drawing loops a test of each column.
        jFirst = mirrored ? std::max(0, x0 - (targetWidth - 1)) : std::max(0, -x0);
        jEnd = mirrored ? std::min(width, x0 + 1)
                        : static_cast<int>(std::min<int64_t>(width, int64_t{targetWidth} - x0));
        if (jFirst >= jEnd) return;
        const auto offset = [&](int j) {
            // Source column for step j: a source 10 wide drawn 20 wide has sx = 0.5 and reads
            // columns 0, 0, 1, 1, 2 and so on.
            const int column = static_cast<int>(source.x + j * sx);
            return column >= 0 && column < sourceWidth ? column * 4 : -1;
        };
        // The columns never fall as j grows unless the source width is negative, so first and
        // last offsets n − 1 pixels apart inside the picture make every step one pixel.
        const int first = offset(jFirst);
        run = !mirrored && first >= 0 && offset(jEnd - 1) == first + 4 * (jEnd - 1 - jFirst);
        if (run) {
            firstColumn = first;
            return;
        }
        columns.resize(static_cast<size_t>(jEnd - jFirst));
        for (int j = jFirst; j < jEnd; ++j) columns[static_cast<size_t>(j - jFirst)] = offset(j);
    }
    bool empty() const { return jFirst >= jEnd; }
    // Source row of destination row i, −1 outside the picture.
    int sourceRow(int i, const Rect& source, int sourceHeight) const {
        const int row = static_cast<int>(i * sy + source.y);
        // Tested for each row, so a source rectangle that reaches beyond the picture leaves those
        // destination rows untouched.
        return row >= 0 && row < sourceHeight ? row : -1;
    }
    // Whether the columns sample consecutive source pixels (left to right, one each): then
    // a destination row is a run of the source row.
    bool consecutive() const { return run; }
    // For consecutive columns: calls row(destination bytes, source bytes, pixel count) for every
    // destination row that lies on the target and samples inside the picture.
    template <class RowFunction>
    void forEachRun(Bitmap& target, const Bitmap& picture, const Rect& source, RowFunction run) const {
        const int count = jEnd - jFirst;
        for (int i = 0; i < height; ++i) {
            const int y = y0 + i;
            if (y < 0 || y >= target.getHeight()) continue;
            const int row = sourceRow(i, source, picture.getHeight());
            if (row < 0) continue;
            // x0 + jFirst is the left end only because a run is never mirrored. Call this only
            // when consecutive() is true, since firstColumn is set in that case alone.
            run(target.getBits() + static_cast<ptrdiff_t>(y) * target.getStride() + (x0 + jFirst) * 4,
                picture.getBits() + static_cast<ptrdiff_t>(row) * picture.getStride() + firstColumn, count);
        }
    }
    // Calls pixel(destination byte pointer, source byte pointer) for every destination pixel
    // that lies on the target and samples inside the picture.
    template <class PixelFunction>
    void forEachPixel(Bitmap& target, const Bitmap& picture, const Rect& source, PixelFunction pixel) const {
        const int step = mirrored ? -4 : 4;
        for (int i = 0; i < height; ++i) {
            const int y = y0 + i;
            if (y < 0 || y >= target.getHeight()) continue;
            const int row = sourceRow(i, source, picture.getHeight());
            if (row < 0) continue;
            const uint8_t* src = picture.getBits() + static_cast<ptrdiff_t>(row) * picture.getStride();
            uint8_t* dst = target.getBits() + static_cast<ptrdiff_t>(y) * target.getStride() +
                           (x0 + (mirrored ? -jFirst : jFirst)) * 4;
            // With a run the columns vector is empty, so the source offset is worked out from
            // firstColumn instead.
            if (run) {
                for (int j = jFirst; j < jEnd; ++j, dst += 4) pixel(dst, src + firstColumn + 4 * (j - jFirst));
                continue;
            }
            for (int offset : columns) {
                if (offset >= 0) pixel(dst, src + offset);
                // The destination moves on for skipped columns too, otherwise the later pixels
                // would shift.
                dst += step;
            }
        }
    }
};

}  // namespace

Graphics::Graphics() = default;

Graphics::Graphics(int width, int height) {
    // Sides are cut to MaxSurfaceSide. With both given as 0 no surface is made, and the drawing
    // functions do nothing until createImage.
    if (width != 0 || height != 0)
        surface.create(std::min(width, MaxSurfaceSide), std::min(height, MaxSurfaceSide));
}

Graphics::~Graphics() = default;

void Graphics::createImage(int width, int height) {
    reset();
    surface.create(std::min(width, MaxSurfaceSide), std::min(height, MaxSurfaceSide));
    originX = originY = 0;
    if (!surface.getBitmap().isEmpty()) fillColor = 0xFFFFFF;
}

void Graphics::reset() {
    originX = originY = 0;
    surface.release();
    brushColor = 1;
    textColor = 0xFFFFFF;
    // The value 1 stands for no chosen colour: drawTextLine paints an opaque text box white for
    // it.
    backgroundColor = 1;
    penStyle = PenSolid;
    penWidth = 1;
    penColor = 0xFFFFFF;
    fillColor = 0xFFFFFF;
    font = LogFont();
}

void Graphics::clear() {
    Bitmap& bitmap = surface.getBitmap();
    if (uint8_t* bits = bitmap.getBits())
        std::memset(bits, 0, static_cast<size_t>(bitmap.getStride()) * bitmap.getHeight());
}

void Graphics::setPen(int style, int width, COLORREF color) {
    penStyle = style;
    penWidth = width;
    penColor = color;
}

void Graphics::setFillColor(COLORREF color) {
    // Only the 24 colour bits are kept. Setting a colour also ends the hollow state, so later
    // ellipses, pies and rounded rectangles are filled again.
    fillColor = color & 0xFFFFFF;
    brushColor = static_cast<int>(fillColor);
    hollowBrush = false;
}

const QFontMetrics& Graphics::fontMetrics() {
    // setFont only stores the font, so the comparison here notices a change and rebuilds the
    // metrics. A returned reference is valid until the next call made after the font has changed.
    if (!metrics || !(metricsFont == font)) {
        metrics = std::make_unique<QFontMetrics>(toQFont(font));
        metricsFont = font;
    }
    return *metrics;
}

void Graphics::setFont(const LogFont& value) { font = value; }

int Graphics::getFontHeight() {
    if (!textAvailable()) return 0;
    QFontMetrics metrics(toQFont(font));
    return metrics.ascent() + metrics.descent();
}

// ---------------------------------------------------------------------------------------------
// Own pixel code

void Graphics::fillRect(const Rect& rect) {
    Bitmap& bitmap = surface.getBitmap();
    uint8_t* bits = bitmap.getBits();
    const Rect area = clipToSurface(rect, bitmap.getWidth(), bitmap.getHeight());
    if (!bits || area.isEmpty()) return;
    const int left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    uint8_t pixel[4];
    // The pixel is laid out as bytes and then read as one 32-bit value, which gives the right
    // order on any machine and lets a row be filled a whole pixel at a time. The fourth byte of
    // each filled pixel becomes 0.
    storeColor(pixel, fillColor, 0);
    uint32_t value;
    std::memcpy(&value, pixel, 4);
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * bitmap.getStride());
        std::fill(row + left, row + right, value);
    }
}

void Graphics::fillRect(int x, int y, int width, int height) { fillRect(Rect(x, y, width, height)); }

void Graphics::fillRectAlpha(const Rect& rect, COLORREF color, int alpha) {
    if (alpha <= 0) return;
    // A full alpha needs no blending. The fill colour is swapped directly instead of through
    // setFillColor, which would also change the brush, and is put back afterwards.
    if (alpha >= 255) {
        const COLORREF saved = fillColor;
        fillColor = color & 0xFFFFFF;
        fillRect(rect);
        fillColor = saved;
        return;
    }
    Bitmap& bitmap = surface.getBitmap();
    uint8_t* bits = bitmap.getBits();
    const Rect area = clipToSurface(rect, bitmap.getWidth(), bitmap.getHeight());
    if (!bits || area.isEmpty()) return;
    const int left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    for (int y = top; y < bottom; ++y)
        pixel_rows::blendRow(bits + static_cast<ptrdiff_t>(y) * bitmap.getStride() + left * 4, right - left, color, alpha);
}

void Graphics::grayscale(const Rect& rect) {
    Bitmap& bitmap = surface.getBitmap();
    uint8_t* bits = bitmap.getBits();
    const Rect area = clipToSurface(rect, bitmap.getWidth(), bitmap.getHeight());
    if (!bits || area.isEmpty()) return;
    const int left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    const bool keyed = bitmap.isColorKeyEnabled();
    const COLORREF key = bitmap.getColorKey();
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = bits + static_cast<ptrdiff_t>(y) * bitmap.getStride() + left * 4;
        for (int x = left; x < right; ++x, p += 4) {
            // Pixels in the key colour are left alone, so the transparent parts of a keyed picture
            // stay transparent.
            if (keyed && pixelColor(p) == key) continue;
            // The weights add up to 256, so the shift keeps white at 255; pure red becomes 77 *
            // 255 / 256 = 76.
            const auto grey = static_cast<uint8_t>((77 * p[2] + 151 * p[1] + 28 * p[0]) >> 8);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

// Inverts pixels, so a second call with the same rectangle and origin restores the picture.
void Graphics::drawFocusRect(const Rect& rect) {
    Bitmap& bitmap = surface.getBitmap();
    uint8_t* bits = bitmap.getBits();
    if (!bits || rect.width <= 0 || rect.height <= 0) return;
    const int x0 = rect.x - originX, y0 = rect.y - originY;
    const int x1 = x0 + rect.width - 1, y1 = y0 + rect.height - 1;
    auto invert = [&](int x, int y) {
        // Clipping happens per pixel while step still counts the hidden ones, so the dots do not
        // move when part of the frame is off the surface.
        if (x < 0 || y < 0 || x >= bitmap.getWidth() || y >= bitmap.getHeight()) return;
        uint8_t* p = bits + static_cast<ptrdiff_t>(y) * bitmap.getStride() + x * 4;
        p[0] ^= 0xFF;
        p[1] ^= 0xFF;
        p[2] ^= 0xFF;
    };
    // Walk the outline once, inverting every other pixel.
    int step = 0;
    // The four loops share step and visit each outline pixel once, so the dots alternate around
    // the corners. A 4 x 3 frame takes 4 + 2 + 3 + 1 = 10 steps and inverts 5 pixels.
    for (int x = x0; x <= x1; ++x, ++step)
        if (step % 2 == 0) invert(x, y0);
    for (int y = y0 + 1; y <= y1; ++y, ++step)
        if (step % 2 == 0) invert(x1, y);
    // Left out for a frame one row high, and the left side for one a column wide, because the walk
    // would come back over the same pixels and undo the inversion.
    if (y1 > y0)
        for (int x = x1 - 1; x >= x0; --x, ++step)
            if (step % 2 == 0) invert(x, y1);
    if (x1 > x0)
        for (int y = y1 - 1; y > y0; --y, ++step)
            if (step % 2 == 0) invert(x0, y);
}

void fillTriangle(Graphics& graphics, const Vertex& a, const Vertex& b, const Vertex& c,
                  COLORREF color) {
    Bitmap& bitmap = graphics.getImage().getBitmap();
    uint8_t* bits = bitmap.getBits();
    if (!bits) return;
    const Vertex* v[3] = {&a, &b, &c};
    // Sorted from top to bottom, so the edge from v[0] to v[2] spans all rows and the other two
    // edges share the opposite side.
    std::sort(v, v + 3, [](const Vertex* p, const Vertex* q) { return p->y < q->y; });
    // A row is painted when its centre lies between the highest and lowest vertex: y from 1.2 to
    // 3.7 gives rows 1 to 3, with centres 1.5, 2.5 and 3.5. Rounding columns in the same way lets
    // triangles with a common edge meet without a gap or a pixel painted twice.
    const int firstRow = static_cast<int>(std::floor(v[0]->y + 0.5f));
    const int endRow = static_cast<int>(std::floor(v[2]->y + 0.5f));
    if (firstRow >= endRow) return;
    auto edgeX = [](const Vertex* from, const Vertex* to, float y) {
        const float dy = to->y - from->y;
        // A horizontal edge has no slope to divide by, so its start point is used.
        if (dy == 0) return from->x;
        return from->x + (to->x - from->x) / dy * (y - from->y);
    };
    for (int row = firstRow; row < endRow; ++row) {
        const float centre = static_cast<float>(row) + 0.5f;
        const float xa = edgeX(v[0], v[2], centre);
        const float xb = centre < v[1]->y ? edgeX(v[0], v[1], centre) : edgeX(v[1], v[2], centre);
        if (row < 0 || row >= bitmap.getHeight()) continue;
        // The middle vertex can lie on either side of the long edge, hence the smaller and the
        // larger of the two. Both ends are clipped to the bitmap, and the end column is not
        // painted.
        const int from = std::max(0, static_cast<int>(std::floor(std::min(xa, xb) + 0.5f)));
        const int to = std::min(bitmap.getWidth(), static_cast<int>(std::floor(std::max(xa, xb) + 0.5f)));
        uint8_t* p = bits + static_cast<ptrdiff_t>(row) * bitmap.getStride();
        for (int x = from; x < to; ++x) storeColor(p + x * 4, color, 0);
    }
}

// The block-transfer path: nearest-neighbour with the compositor's column and row rule,
// mirrored on a negative width, all four bytes copied, pixels whose source lies outside the
// picture skipped.
void Graphics::blit(const Bitmap& bitmap, const Rect& destination, const Rect& source) {
    Bitmap& target = surface.getBitmap();
    uint8_t* dstBits = target.getBits();
    const uint8_t* srcBits = bitmap.getBits();
    if (!dstBits || !srcBits || destination.width == 0 || destination.height == 0 ||
        source.width == 0 || source.height == 0)
        return;
    const Sampling sampling(destination, source, originX, originY, target.getWidth(), bitmap.getWidth());
    if (sampling.empty()) return;
    if (sampling.consecutive()) {
        sampling.forEachRun(target, bitmap, source, [](uint8_t* dst, const uint8_t* s, int count) {
            // memmove rather than memcpy, because the picture may be the target itself and the two
            // runs of a row may overlap.
            std::memmove(dst, s, static_cast<size_t>(count) * 4);
        });
        return;
    }
    sampling.forEachPixel(target, bitmap, source, [](uint8_t* dst, const uint8_t* s) { std::memcpy(dst, s, 4); });
}

void Graphics::drawBitmap(const Bitmap& bitmap, const Rect& destination, const Rect& source) {
    blit(bitmap, destination, source);
}

// The picture compositor: colour key or per-pixel alpha, opacity, tint, mirroring and
// nearest-neighbour scaling. The destination's alpha byte is never written.
void Graphics::drawImage(Image& image, const Rect& destination, const Rect& source) {
    const double opacity = std::clamp(image.getOpacity(), 0.0, 1.0);
    // Truncated to 0..255, so an opacity of 0.5 becomes 127 and one below 1 / 255 draws nothing.
    const int a = static_cast<int>(opacity * 255);
    const Bitmap& bitmap = image.getBitmap();
    Bitmap& target = surface.getBitmap();
    uint8_t* dstBits = target.getBits();
    const uint8_t* srcBits = bitmap.getBits();
    if (a == 0 || destination.width == 0 || destination.height == 0 || source.width == 0 ||
        source.height == 0 || !dstBits || !srcBits)
        return;
    const bool alphaFlag = bitmap.hasAlpha();
    const bool keyed = bitmap.isColorKeyEnabled();
    // A picture with neither alpha nor a colour key is copied as it is; opacity and tint have no
    // effect on this path, and the fourth byte is copied too.
    if (!alphaFlag && !keyed) {
        blit(bitmap, destination, source);
        return;
    }
    const uint32_t tint = image.getTint();
    // The top byte of the tint is its strength and the lower three are a COLORREF. With strength
    // 128, keep is 127, and a channel of 0 under a tint of 255 becomes 255 - 127 = 128.
    const int tintAlpha = static_cast<int>(tint >> 24);
    const int tintBlue = colorBlue(tint), tintGreen = colorGreen(tint), tintRed = colorRed(tint);
    const int keep = 255 - tintAlpha;
    // The opacity tables of the per-pixel path, made when it is taken.
    uint8_t t[256], u[256];

    const Sampling sampling(destination, source, originX, originY, target.getWidth(), bitmap.getWidth());
    if (sampling.empty()) return;
    const COLORREF key = bitmap.getColorKey();
    // A picture drawn onto its own surface stays on the pixel path below, since its source and
    // destination could overlap inside a block.
    if (!alphaFlag && tintAlpha == 0 && sampling.consecutive() && &bitmap != &target) {
        // Unscaled, keyed, untinted: whole runs through the row kernel, which does the key test
        // and the opacity arithmetic of the per-pixel path below on four pixels at a time.
        sampling.forEachRun(target, bitmap, source, [key, a](uint8_t* dst, const uint8_t* s, int count) {
            pixel_rows::pictureRow(dst, s, count, key, a);
        });
        return;
    }
    // Works in a fixed order: tint the source colour, mix it into the destination by the pixel's
    // own alpha, then mix the result in again by the opacity of the whole picture.
    const auto composite = [&](uint8_t* dst, const uint8_t* s) {
        int pixelAlpha;
        // With per-pixel alpha the colour key is not looked at.
        if (alphaFlag) {
            pixelAlpha = s[3];
            if (pixelAlpha == 0) return;
        } else {
            pixelAlpha = 255;
            if (keyed && pixelColor(s) == key) return;
        }
        int b = s[0], g = s[1], r = s[2];
        if (tintAlpha != 0) {
            b = tintBlue + (b - tintBlue) * keep / 255;
            g = tintGreen + (g - tintGreen) * keep / 255;
            r = tintRed + (r - tintRed) * keep / 255;
        }
        if (pixelAlpha < 255) {
            b = dst[0] + (b - dst[0]) * pixelAlpha / 255;
            g = dst[1] + (g - dst[1]) * pixelAlpha / 255;
            r = dst[2] + (r - dst[2]) * pixelAlpha / 255;
        }
        if (a == 255) {
            dst[0] = static_cast<uint8_t>(b);
            dst[1] = static_cast<uint8_t>(g);
            dst[2] = static_cast<uint8_t>(r);
        } else {
            // Both table values are rounded so that the sum cannot pass 255. For a = 127, source
            // 200 over destination 100 gives t = 99 and u = 51, together 150.
            dst[0] = static_cast<uint8_t>(t[b] + u[dst[0]]);
            dst[1] = static_cast<uint8_t>(t[g] + u[dst[1]]);
            dst[2] = static_cast<uint8_t>(t[r] + u[dst[2]]);
        }
    };
    if (alphaFlag && a == 255 && tintAlpha == 0 && sampling.consecutive()) {
        // Unscaled and fully opaque: the opaque pixels (most of a picture) are copied and the
        // clear ones skipped in one pass over the run; only the translucent ones are blended.
        const auto opaqueOrClear = [&composite](uint8_t* dst, const uint8_t* s) {
            if (s[3] == 255) {
                dst[0] = s[0];
                dst[1] = s[1];
                dst[2] = s[2];
            } else if (s[3] != 0) {
                composite(dst, s);
            }
        };
        sampling.forEachRun(target, bitmap, source, [&opaqueOrClear](uint8_t* dst, const uint8_t* s, int count) {
            constexpr int kBlock = 8;
            // The colour bytes of a pixel as a 32-bit mask, in the machine's byte order.
            constexpr uint8_t colourBytes[4] = {0xFF, 0xFF, 0xFF, 0x00};
            // Built from bytes, so the mask covers the three colour bytes whatever the machine's
            // byte order.
            uint32_t colourMask;
            std::memcpy(&colourMask, colourBytes, 4);
            int k = 0;
            for (; k + kBlock <= count; k += kBlock, dst += 4 * kBlock, s += 4 * kBlock) {
                uint8_t alphas = 0xFF;
                // The combined value stays 0xFF only if all eight alpha bytes are 255; a single
                // lower one sends the block through the pixel function.
                for (int j = 0; j < kBlock; ++j) alphas &= s[4 * j + 3];
                if (alphas != 0xFF) {
                    for (int j = 0; j < kBlock; ++j) opaqueOrClear(dst + 4 * j, s + 4 * j);
                    // The loop header still moves both pointers on by eight pixels.
                    continue;
                }
                // Eight opaque pixels: colour bytes copied, the destination's fourth byte kept.
                for (int j = 0; j < kBlock; ++j) {
                    uint32_t from, to;
                    std::memcpy(&from, s + 4 * j, 4);
                    std::memcpy(&to, dst + 4 * j, 4);
                    to = (to & ~colourMask) | (from & colourMask);
                    std::memcpy(dst + 4 * j, &to, 4);
                }
            }
            // The up to seven pixels left after the last full block.
            for (; k < count; ++k, dst += 4, s += 4) opaqueOrClear(dst, s);
        });
        return;
    }
    // Filled only for a < 255, the one case in which composite reads the tables. The opaque pass
    // above has returned by now and never needs them.
    if (a < 255)
        for (int i = 0; i < 256; ++i) {
            t[i] = static_cast<uint8_t>(i * a / 255);
            u[i] = static_cast<uint8_t>(i - t[i]);
        }
    sampling.forEachPixel(target, bitmap, source, composite);
}

void Graphics::drawImage(Image& image) { drawImage(image, getImageBounds(image), Rect(0, 0, image.getWidth(), image.getHeight())); }

void Graphics::drawImageAlpha(Image& image, const Rect& destination, const Rect& source, int alpha) {
    const double saved = image.getOpacity();
    // drawImage takes the opacity from the picture, so it is changed for this one call and put
    // back afterwards.
    image.setOpacity(alpha / 255.0);
    drawImage(image, destination, source);
    image.setOpacity(saved);
}

// A negative horizontal scale gives a negative width, which drawImage takes as mirroring, with x
// as the rightmost column. Fractions are cut off: 33 at a scale of 0.5 gives 16.
Rect getImageBounds(const Image& image) {
    return Rect(image.getX(), image.getY(), static_cast<int>(image.getWidth() * image.getScaleX()),
                static_cast<int>(image.getHeight() * image.getScaleY()));
}

// The unnamed width and height are not used: the whole surface is copied, clipped to the target.
// Any operation other than a copy or a bitwise OR is logged and draws nothing.
void Graphics::drawTo(Graphics& target, int x, int y, int, int, uint32_t rasterOperation) {
    if (rasterOperation != SRCCOPY && rasterOperation != SRCPAINT) {
        picture_io::logError("Graphics::drawTo: unsupported raster operation " +
                             std::to_string(rasterOperation));
        return;
    }
    Bitmap& from = surface.getBitmap();
    Bitmap& to = target.surface.getBitmap();
    if (from.isEmpty() || to.isEmpty()) return;
    const int left = x + originX, top = y + originY;
    const int width = from.getWidth(), height = from.getHeight();
    // Clipped in source columns: with left = -5 the copy starts at source column 5, which lands on
    // target column 0. Rows work the same way.
    const int jFirst = std::max(0, -left), jEnd = std::min(width, to.getWidth() - left);
    const int iFirst = std::max(0, -top), iEnd = std::min(height, to.getHeight() - top);
    if (jFirst >= jEnd || iFirst >= iEnd) return;
    // A copy onto the same surface reads from a snapshot, so overlap cannot smear.
    std::vector<uint8_t> snapshot;
    const uint8_t* srcBits = from.getBits();
    // A shake draws the screen onto itself with a small shift. Without the snapshot, later rows
    // would read pixels that this loop has already overwritten.
    if (&target == this) {
        snapshot.assign(srcBits, srcBits + static_cast<size_t>(from.getStride()) * height);
        srcBits = snapshot.data();
    }
    const size_t bytes = static_cast<size_t>(jEnd - jFirst) * 4;
    for (int i = iFirst; i < iEnd; ++i) {
        const uint8_t* src = srcBits + static_cast<ptrdiff_t>(i) * from.getStride() + jFirst * 4;
        uint8_t* dst = to.getBits() + static_cast<ptrdiff_t>(top + i) * to.getStride() + (left + jFirst) * 4;
        if (rasterOperation == SRCCOPY) std::memcpy(dst, src, bytes);
        else pixel_rows::orRow(dst, src, jEnd - jFirst);
    }
}

// ---------------------------------------------------------------------------------------------
// QPainter route

bool Graphics::beginPainter(QPainter& painter, QImage& view) {
    Bitmap& bitmap = surface.getBitmap();
    if (bitmap.isEmpty()) return false;
    // The view wraps the bitmap's memory without copying it, so painting lands directly in the
    // surface. The bitmap must not be released or recreated while the painter is active. On false
    // there is nothing to paint on and the callers return.
    view = QImage(bitmap.getBits(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getStride(),
                  QImage::Format_RGB32);
    if (!painter.begin(&view)) return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    return true;
}

namespace {
QPen makePen(int style, int width, COLORREF color) {
    if (style == PenNull) return QPen(Qt::NoPen);
    QPen pen(toQColor(color));
    // At least 1, because Qt treats a width of 0 as a special cosmetic pen.
    pen.setWidth(std::max(1, width));
    // Indexed by the pen style number, so the order matters. PenNull is dealt with before, and
    // other numbers outside 0 to 4 give a solid line.
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(style >= 0 && style < 5 ? styles[style] : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
}  // namespace

void Graphics::fillQuad(const Point points[4]) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setPen(makePen(penStyle, penWidth, penColor));
    // Filled with the fill colour even while the brush is hollow, unlike the ellipse, pie and
    // rounded rectangle. The corners have to go round the outline in order, since the polygon
    // joins neighbours and closes itself.
    painter.setBrush(toQColor(fillColor));
    QPoint corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = QPoint(points[i].x, points[i].y);
    painter.drawPolygon(corners, 4);
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, COLORREF color) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    // 0xFFFFFFFF means the current pen. It cannot clash with a real colour, as a COLORREF uses
    // only the low 24 bits.
    painter.setPen(color == 0xFFFFFFFFu ? makePen(penStyle, penWidth, penColor) : makePen(PenSolid, 1, color));
    painter.drawLine(x1, y1, x2, y2);
}

void Graphics::drawPolygon(const Point* points, int count, int width, COLORREF color) {
    if (count <= 0) return;
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    // No brush is set, so only the outline is drawn, closed from the last point to the first.
    painter.setPen(makePen(PenSolid, width, color));
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    painter.drawPolygon(polygon);
}

void Graphics::drawDoubleFrame(const Rect& rect, int width, COLORREF innerColor, COLORREF outerColor) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(makePen(PenSolid, width, outerColor));
    // Qt draws a rectangle outline one pixel past its width and height, so 1 is taken off to end
    // on the last column and row.
    painter.drawRect(QRect(rect.x, rect.y, rect.width - 1, rect.height - 1));
    // The inner colour goes over the same rectangle with a pen one pixel thinner, which leaves a
    // one-pixel line of the outer colour: width 3 draws 3 and then 2. With width 1 only the outer
    // colour shows.
    if (width - 1 > 0) {
        painter.setPen(makePen(PenSolid, width - 1, innerColor));
        painter.drawRect(QRect(rect.x, rect.y, rect.width - 1, rect.height - 1));
    }
}

void Graphics::drawRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setPen(makePen(penStyle, penWidth, penColor));
    painter.setBrush(hollowBrush ? QBrush(Qt::NoBrush) : QBrush(toQColor(fillColor)));
    // The corner sizes are full widths and heights, while Qt expects radii, hence the halves.
    painter.drawRoundedRect(QRect(x, y, width - 1, height - 1), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Graphics::drawEllipse(int x, int y, int width, int height) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setPen(makePen(penStyle, penWidth, penColor));
    painter.setBrush(hollowBrush ? QBrush(Qt::NoBrush) : QBrush(toQColor(fillColor)));
    painter.drawEllipse(QRect(x, y, width - 1, height - 1));
}

void Graphics::drawPie(int x, int y, int width, int height, double startAngle, double sweepAngle) {
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setPen(makePen(penStyle, penWidth, penColor));
    painter.setBrush(hollowBrush ? QBrush(Qt::NoBrush) : QBrush(toQColor(fillColor)));
    // Whole-number halves, so an odd size loses a pixel: a width of 51 gives a box 50 wide that
    // still starts at x.
    const int rx = width / 2, ry = height / 2;
    const QRectF box(x + rx - rx, y + ry - ry, 2.0 * rx, 2.0 * ry);
    // Angles in degrees, counter-clockwise from three o'clock, as QPainter counts them.
    painter.drawPie(box, static_cast<int>(std::lround(startAngle * 16)),
                    static_cast<int>(std::lround(sweepAngle * 16)));
}

// Text: lines at line feeds, each cut at its last carriage return; tabs every 8 average
// character widths; aligned by the text alignment; an opaque background fills the line's box.
void Graphics::drawTextLine(QPainter& painter, std::u16string_view line, int x, int y) {
    // The painter draws in the surface's font, whose metrics are kept between calls.
    const QFontMetrics& metrics = fontMetrics();
    // Two separate bit groups of the alignment: 6 covers left, right and centre, 24 covers top,
    // bottom and baseline. Values not tested below fall back to left and top.
    const int horizontal = textAlign & 6;
    const int vertical = textAlign & 24;
    // Shaping a line is the costly part of text: the width is measured only when the alignment
    // or the opaque box needs it.
    const bool leftAligned = horizontal != TextAlignCenter && horizontal != TextAlignRight;
    const int width = leftAligned && backgroundMode != Opaque ? 0 : lineWidth(metrics, line);
    int left = x;
    if (horizontal == TextAlignCenter) left = x - width / 2;
    else if (horizontal == TextAlignRight) left = x - width;
    // drawText places text by its baseline. With ascent 12, descent 3 and y = 100 the baseline is
    // 112 for top alignment, 100 for baseline and 97 for bottom.
    int baseline = y + metrics.ascent();
    if (vertical == TextAlignBaseline) baseline = y;
    else if (vertical == TextAlignBottom) baseline = y - metrics.descent();
    // Painted before the text, which it would otherwise cover.
    if (backgroundMode == Opaque)
        painter.fillRect(QRect(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                         toQColor(backgroundColor == 1 ? 0xFFFFFF : static_cast<COLORREF>(backgroundColor)));
    walkTabs(
        metrics, line, [&](const QString& text, int advance) { painter.drawText(left + advance, baseline, text); },
        false);
}

void Graphics::drawStringWith(std::u16string_view text, int x, int y, COLORREF color) {
    if (!textAvailable()) return;
    QImage view;  // outlives the painter
    QPainter painter;
    if (!beginPainter(painter, view)) return;
    painter.setFont(toQFont(font));
    painter.setPen(toQColor(color));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QFontMetrics& metrics = fontMetrics();
    // Each line feed moves y down by this much, and drawTextLine aligns each line vertically on
    // its own, so a bottom-aligned text still grows downwards.
    const int advance = metrics.ascent() + metrics.descent() + lineSpacing;
    size_t start = 0;
    while (true) {
        size_t feed = text.find(u'\n', start);
        if (feed == std::u16string_view::npos) {
            drawTextLine(painter, text.substr(start), x, y);
            break;
        }
        std::u16string_view line = text.substr(start, feed - start);
        // Drops the CR of a CR LF pair, together with anything that stands between the last CR and
        // the feed. The piece after the last feed is drawn uncut.
        size_t cr = line.rfind(u'\r');
        if (cr != std::u16string_view::npos) line = line.substr(0, cr);
        drawTextLine(painter, line, x, y);
        y += advance;
        start = feed + 1;
    }
}

void Graphics::drawString(std::u16string_view text, int x, int y) { drawStringWith(text, x, y, textColor); }

void Graphics::drawStringCopy(std::u16string text, int x, int y) { drawStringWith(text, x, y, textColor); }

void Graphics::drawBorderString(std::u16string_view text, int x, int y, COLORREF color, COLORREF borderColor) {
    const COLORREF saved = textColor;
    // drawString takes its colour from textColor, so that is switched for the border and the text
    // and restored at the end. The four border copies, one pixel up, down, left and right, go
    // first so that the text itself lies on top.
    textColor = borderColor;
    drawString(text, x - 1, y);
    drawString(text, x, y - 1);
    drawString(text, x + 1, y);
    drawString(text, x, y + 1);
    textColor = color;
    drawString(text, x, y);
    textColor = saved;
}

void Graphics::drawBorderStringA(std::string_view text, int x, int y, COLORREF color, COLORREF borderColor) {
    drawBorderString(toWide(text), x, y, color, borderColor);
}

int Graphics::getStringWidth(std::u16string_view text) {
    if (!textAvailable()) return 0;
    const QFontMetrics& current = fontMetrics();
    int widest = 0;
    // The widest line counts, not the sum of all lines.
    for (std::u16string_view line : splitAtLineBreaks(text)) widest = std::max(widest, lineWidth(current, line));
    return static_cast<int16_t>(widest);
}

int Graphics::getStringWidthA(std::string_view text) { return getStringWidth(toWide(text)); }

// Makes the font smaller one unit at a time until the text fits, and returns the number of steps.
// The result is left both in value and in this object's font.
int Graphics::shrinkFontToFit(LogFont& value, std::u16string_view text, int maxWidth) {
    setFont(value);
    // Quick way out without measuring, which takes a character to be no wider than the font
    // height: 10 characters at height 16 need at most 160, so a limit of 200 is met. The product
    // is 64-bit so that a long text cannot overflow it.
    if (static_cast<int64_t>(text.size()) * std::abs(value.height) < maxWidth) return 0;
    if (getStringWidth(text) <= maxWidth) return 0;
    int steps = 0;
    // Height may be negative, so its size is compared and the step goes towards zero: -20 becomes
    // -19. At 8 the loop ends even if the text is still too wide.
    while (std::abs(value.height) > 8) {
        value.height += value.height < 0 ? 1 : -1;
        ++steps;
        setFont(value);
        if (getStringWidth(text) <= maxWidth) break;
    }
    return steps;
}

int measureStringWidth(std::u16string_view text, const LogFont& font) {
    // Measuring needs only a font, so a one-pixel surface serves as a throwaway.
    Graphics graphics(1, 1);
    graphics.setFont(font);
    return graphics.getStringWidth(text);
}

void drawFormattedString(Graphics& graphics, int x, int y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only finds the length and uses up its argument list, so it works on a
    // copy and the original is kept for the real formatting.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size includes the terminator, which falls on the string's own closing zero. A negative
    // length means a format error and leaves the text empty.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    graphics.drawStringCopy(toWide(text), x, y);
}

// ---------------------------------------------------------------------------------------------
// Skin frame

namespace {
Image& builtInSkin() {
    // Built on first use and kept for the rest of the program; later calls share this one picture.
    static Image skin = [] {
        Image image;
        Bitmap& bitmap = image.getBitmap();
        bitmap.setAlphaEnabled(true);
        image.create(64, 64);
        uint8_t* bits = bitmap.getBits();
        std::memset(bits, 0, static_cast<size_t>(bitmap.getStride()) * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // A white opaque border two pixels thick with the four outermost corner pixels
                // left out; the inside keeps alpha 0, so drawImage skips it.
                const bool border = x < 2 || y < 2 || x >= 62 || y >= 62;
                const bool corner = (x == 0 || x == 63) && (y == 0 || y == 63);
                if (border && !corner) std::memset(bits + y * bitmap.getStride() + x * 4, 255, 4);
            }
        return image;
    }();
    return skin;
}
}  // namespace

// The skin is read as a 64 x 64 picture in 16-pixel pieces: corners at 0 and 48, and one edge
// piece per side starting at 16. The inside of the frame is not drawn. A null skin selects the
// built-in one.
void drawSkinFrame(Graphics& graphics, Image* skin, int x, int y, int width, int height) {
    Image& picture = skin ? *skin : builtInSkin();
    auto piece = [&](int sx, int sy, int dx, int dy) {
        graphics.drawImage(picture, Rect(dx, dy, 16, 16), Rect(sx, sy, 16, 16));
    };
    // Edges in 16-pixel steps, the last piece of each aligned to the far corner, so that no edge
    // piece covers a corner; the corners go last.
    const int across = (width + 15) / 16 - 2;
    for (int k = 1; k <= across; ++k) {
        const int px = x + std::min(16 * k, width - 32);
        piece(16, 0, px, y);
        piece(16, 48, px, y + height - 16);
    }
    const int down = (height + 15) / 16 - 2;
    for (int k = 1; k <= down; ++k) {
        const int py = y + std::min(16 * k, height - 32);
        piece(0, 16, x, py);
        piece(48, 16, x + width - 16, py);
    }
    piece(0, 0, x, y);
    piece(48, 0, x + width - 16, y);
    piece(0, 48, x, y + height - 16);
    piece(48, 48, x + width - 16, y + height - 16);
}
