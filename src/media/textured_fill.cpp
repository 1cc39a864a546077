/*
 * Maps a texture onto a quad by walking its bounding box pixel by pixel and solving backwards for
 * the texture position, so stretching leaves no gaps between written pixels. QuadInversion holds
 * the terms of the quad, its Row those of one row, and solve yields s and t, which
 * fillTexturedQuad scales to a texel. The same loop serves both modes: Graphics::drawImageQuad
 * draws onto its own image, while createQuadImage fills a box-sized copy and then hands on the
 * texture's key and alpha flag. shadeImageColumns stands apart and changes a picture in place.
 */
#include "media/textured_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/graphics.h"

namespace {

// The inversion of one quad: the terms that depend on neither the point nor its row are worked
// out once, and those of a row once per row, so that a fill solves each pixel with the same
// arithmetic, bit for bit, as a lone call of solveQuadCoordinates.
class QuadInversion {
public:
    // A point is corner 0 plus t*e + s*f + s*t*g, where e leads to corner 1, f to corner 3, and g
    // is the quad's departure from a parallelogram. Eliminating s leaves a*t*t + b*t + c = 0, with
    // a the same for the whole quad. For corners (0,0), (0,10), (20,10), (20,0), e is (0,10), f is
    // (20,0), and g and a are 0.
    explicit QuadInversion(const double p[8])
        : x0(p[0]), y0(p[1]), ex(p[2] - p[0]), ey(p[3] - p[1]), fx(p[6] - p[0]), fy(p[7] - p[1]),
          gx(p[4] - p[6] - p[2] + p[0]), gy(p[5] - p[7] - p[3] + p[1]), a(gx * ey - gy * ex),
          exfy(ex * fy), eyfx(ey * fx), fourA(4 * a), twoA(2 * a) {}

    // The points of one row (py).
    class Row {
    public:
        // Holds a reference to the quad, which must outlive the row.
        Row(const QuadInversion& quad, double py)
            : q(quad), hy(py - quad.y0), gxhy(quad.gx * hy), hyfx(hy * quad.fx) {}
        bool solve(double px, double& s, double& t) const {
            const double hx = px - q.x0;
            const double b = q.gy * hx - q.exfy + q.eyfx - gxhy;
            const double c = hx * q.fy - hyfx;
            // A parallelogram gives a = 0, where the quadratic formula would divide by zero, so t
            // comes from the linear equation. In the constructor's example the point (5, 5) has b
            // = 200 and c = -100, so t = 0.5 and s = 5 / 20 = 0.25.
            if (q.a != 0) {
                const double d = b * b - q.fourA * c;
                if (d < 0) return false;
                t = (std::sqrt(d) - b) / q.twoA;
            } else if (b != 0) {
                t = -c / b;
            } else {
                t = 0;
            }
            const double denominator = q.fx + q.gx * t;
            s = denominator != 0 ? (hx - q.ex * t) / denominator : 0;
            return true;
        }

    private:
        const QuadInversion& q;
        const double hy, gxhy, hyfx;
    };

private:
    // Members are initialised in declaration order, so the differences must stay ahead of a, exfy
    // and eyfx, and a ahead of fourA and twoA.
    const double x0, y0, ex, ey, fx, fy, gx, gy, a, exfy, eyfx, fourA, twoA;
};

}  // namespace

bool solveQuadCoordinates(const double p[8], double px, double py, double& s, double& t) {
    const QuadInversion quad(p);
    return QuadInversion::Row(quad, py).solve(px, s, t);
}

namespace {

// Shading levels: count entries, entry n = truncate(255 − value), value stepping from start
// towards end in single precision.
std::vector<int> levelTable(int count, int start, int end) {
    std::vector<int> levels(static_cast<size_t>(std::max(count, 0)));
    // Dividing by count means end itself is not reached: 4 entries from 0 to 255 step by 63.75 and
    // become 255, 191, 127, 63.
    const float step = count > 0 ? static_cast<float>(end - start) / static_cast<float>(count) : 0.0f;
    float value = static_cast<float>(start);
    for (int& level : levels) {
        level = static_cast<int>(255.0f - value);
        value += step;
    }
    return levels;
}

}  // namespace

void fillTexturedQuad(const Image& texture, Image& target, bool copyMode, double x0, double y0,
                      double x1, double y1, double x2, double y2, double x3, double y3) {
    const Bitmap& source = texture.getBitmap();
    Bitmap& destination = target.getBitmap();
    const uint8_t* texels = source.getBits();
    uint8_t* pixels = destination.getBits();
    if (!texels || !pixels) return;
    const int minX = static_cast<int>(std::min({x0, x1, x2, x3}));
    const int maxX = static_cast<int>(std::max({x0, x1, x2, x3}));
    const int minY = static_cast<int>(std::min({y0, y1, y2, y3}));
    const int maxY = static_cast<int>(std::max({y0, y1, y2, y3}));
    const int64_t columns64 = int64_t{maxX} - minX + 1, rows64 = int64_t{maxY} - minY + 1;
    const int textureWidth = source.getWidth(), textureHeight = source.getHeight();
    if (textureWidth < 2 || textureHeight < 2) return;
    // Corners relative to the box let the loop counters i and j serve directly as the point to
    // solve, in both modes.
    const double corners[8] = {x0 - minX, y0 - minY, x1 - minX, y1 - minY,
                               x2 - minX, y2 - minY, x3 - minX, y3 - minY};
    const int targetWidth = destination.getWidth(), targetHeight = destination.getHeight();
    // Only the part of the box that can reach the target is walked.
    const int firstRow = copyMode ? 0 : static_cast<int>(std::clamp<int64_t>(-int64_t{minY}, 0, rows64));
    const int endRow = static_cast<int>(copyMode ? std::min<int64_t>(rows64, targetHeight)
                                                 : std::clamp<int64_t>(int64_t{targetHeight} - minY, 0, rows64));
    const int firstColumn = copyMode ? 0 : static_cast<int>(std::clamp<int64_t>(-int64_t{minX}, 0, columns64));
    const int endColumn = static_cast<int>(copyMode ? std::min<int64_t>(columns64, targetWidth)
                                                    : std::clamp<int64_t>(int64_t{targetWidth} - minX, 0, columns64));
    const bool alpha = source.hasAlpha();
    const COLORREF key = source.getColorKey();
    const int sourceStride = source.getStride(), targetStride = destination.getStride();
    const Gradation* shading = copyMode ? nullptr : texture.getGradation();
    std::vector<int> levels;
    // Sized for the whole box rather than its clipped part, so the gradient stays put when the
    // quad is partly off the target.
    if (shading)
        levels = levelTable(static_cast<int>(shading->direction != 0 ? columns64 : rows64),
                            shading->start, shading->end);
    uint8_t keyPixel[4];
    storeColor(keyPixel, key, 0);

    const QuadInversion quad(corners);
    for (int i = firstRow; i < endRow; ++i) {
        const QuadInversion::Row points(quad, i);
        uint8_t* row = copyMode ? pixels + static_cast<ptrdiff_t>(i) * targetStride
                                : pixels + static_cast<ptrdiff_t>(minY + i) * targetStride;
        for (int j = firstColumn; j < endColumn; ++j) {
            uint8_t* out = row + static_cast<ptrdiff_t>(copyMode ? j : minX + j) * 4;
            double s = 0, t = 0;
            const uint8_t* texel = nullptr;
            if (points.solve(j, s, t)) {
                const double u = s * (textureWidth - 1), v = t * (textureHeight - 1);
                // Tested before rounding because the cast truncates towards zero: u = -0.3 would
                // otherwise become 0 and pass as the first column.
                if (u >= 0 && v >= 0) {
                    const int64_t tu = static_cast<int64_t>(u + 0.5), tv = static_cast<int64_t>(v + 0.5);
                    if (tu < textureWidth && tv < textureHeight)
                        texel = texels + tv * sourceStride + tu * 4;
                }
            }
            if (copyMode) {
                // Copy mode writes every pixel it walks: texels go over with all four bytes, and
                // points outside the quad get the key colour.
                std::copy_n(texel ? texel : keyPixel, 4, out);
                continue;
            }
            if (!texel) continue;
            int pixelAlpha = 255;
            if (alpha) {
                pixelAlpha = texel[3];
                if (pixelAlpha == 0) continue;
            } else if (pixelColor(texel) == key) {
                continue;
            }
            int b = texel[0], g = texel[1], r = texel[2];
            // Partly transparent texels are mixed with the target: 200 over 100 at alpha 128 gives
            // 100 + 100 * 128 / 255 = 150.
            if (pixelAlpha < 255) {
                b = out[0] + (b - out[0]) * pixelAlpha / 255;
                g = out[1] + (g - out[1]) * pixelAlpha / 255;
                r = out[2] + (r - out[2]) * pixelAlpha / 255;
            }
            if (shading) {
                const int k = levels[static_cast<size_t>(shading->direction != 0 ? j : i)];
                b = shading->blue + (b - shading->blue) * k / 255;
                g = shading->green + (g - shading->green) * k / 255;
                r = shading->red + (r - shading->red) * k / 255;
            }
            out[0] = static_cast<uint8_t>(b);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(r);
            out[3] = static_cast<uint8_t>(pixelAlpha);
        }
    }
}

void createQuadImage(const Image& texture, double x0, double y0, double x1, double y1, double x2,
                     double y2, double x3, double y3, Image& target) {
    // Both end pixels count, so corners at 0 and 99 make a width of 100. Since copy mode clips to
    // the target, a side above 4096 is cut off, not scaled down. The target must not be the
    // texture, as its surface is recreated before the texture is read.
    const int64_t width = static_cast<int64_t>(std::max({x0, x1, x2, x3})) -
                          static_cast<int64_t>(std::min({x0, x1, x2, x3})) + 1;
    const int64_t height = static_cast<int64_t>(std::max({y0, y1, y2, y3})) -
                           static_cast<int64_t>(std::min({y0, y1, y2, y3})) + 1;
    Bitmap& bitmap = target.getBitmap();
    bitmap.setAlphaEnabled(false);
    target.create(static_cast<int>(std::min<int64_t>(width, 4096)),
                  static_cast<int>(std::min<int64_t>(height, 4096)));
    fillTexturedQuad(texture, target, true, x0, y0, x1, y1, x2, y2, x3, y3);
    bitmap.setColorKey(texture.getBitmap().getColorKey());
    bitmap.setAlphaEnabled(texture.getBitmap().hasAlpha());
}

void shadeImageColumns(Image& image, int start, int end, COLORREF color) {
    Bitmap& bitmap = image.getBitmap();
    uint8_t* bits = bitmap.getBits();
    if (!bits) return;
    const int width = bitmap.getWidth();
    std::vector<int> levels(static_cast<size_t>(width));
    // Integer steps here: width 4 from 0 to 255 gives 255, 192, 128, 64. A width of 0 skips the
    // loop and with it the division.
    for (int j = 0; j < width; ++j)
        levels[static_cast<size_t>(j)] = static_cast<int>(255 - (start + j * (end - start) / width));
    const bool alpha = bitmap.hasAlpha();
    const bool keyed = bitmap.isColorKeyEnabled();
    const COLORREF key = bitmap.getColorKey();
    const int keyBlue = colorBlue(key);
    const int shadeBlue = colorBlue(color), shadeGreen = colorGreen(color), shadeRed = colorRed(color);
    for (int y = 0; y < bitmap.getHeight(); ++y) {
        uint8_t* p = bits + static_cast<ptrdiff_t>(y) * bitmap.getStride();
        for (int x = 0; x < width; ++x, p += 4) {
            if (alpha ? p[3] == 0 : keyed && pixelColor(p) == key) continue;
            const int level = levels[static_cast<size_t>(x)];
            int b = shadeBlue + (p[0] - shadeBlue) * level / 255;
            // Moves blue off the key's blue so that a shaded pixel cannot turn into the key colour
            // and vanish: a key blue of 0 gives 1, one of 200 gives 199.
            if (b == keyBlue) b = keyBlue == 0 ? 1 : keyBlue - 1;
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(shadeGreen + (p[1] - shadeGreen) * level / 255);
            p[2] = static_cast<uint8_t>(shadeRed + (p[2] - shadeRed) * level / 255);
        }
    }
}

void Graphics::drawImageQuad(Image& texture, const int corners[8]) {
    fillTexturedQuad(texture, getImage(), false, corners[0], corners[1], corners[2], corners[3],
                     corners[4], corners[5], corners[6], corners[7]);
}
