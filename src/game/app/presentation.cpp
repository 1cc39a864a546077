/*
 * Computes how the logical screen fits the window and copies its pixels there. The aspect that
 * checkResolution returns is the kind of value that screenSizeOfScale, destinationRect and
 * windowSizeEntries take. The rectangle from destinationRect suits both mapMouse and
 * Stretcher::stretch, and clicks match the picture only if both get the same one. Apart from the
 * tables that Stretcher keeps between calls, nothing here holds state.
 */
#include "game/app/presentation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/exception.h"

namespace game::app {

double checkResolution(int width, int height) {
    if (width < 100 || height < 100 || width > 3840 || height > 2160) {
        throw Exception::format("Exception: the resolution (%dx%d) is not supported.", width, height);
    }
    const double aspect = static_cast<double>(width) / height;
    // Sides within the limits can still fail here: 100 x 2160 gives about 0.046.
    if (!(aspect > 0.1)) throw Exception(std::string(": the aspect rate is not supported."), "setAspectRatio");
    return aspect;
}

ScreenSize screenSizeOfScale(float scale, double aspect) {
    ScreenSize size;
    if (scale < 1.0f) {
        size.scale = 1.0f;
        size.height = 240;
    } else {
        size.scale = std::min(scale, 3.0f);
        // Scale 1.6 gives height 384, and at 16:9 the width 682.67 is cut to 682; scales above 3
        // stop at height 720.
        size.height = evenUp(static_cast<int>(size.scale * 240));
    }
    size.width = evenUp(static_cast<int>(aspect * size.height));
    return size;
}

ScreenRect destinationRect(int clientWidth, int clientHeight, double aspect, bool maintain) {
    const ScreenRect whole{0, 0, clientWidth, clientHeight};
    if (!maintain || clientWidth == 0 || clientHeight == 0) return whole;
    const int m = evenUp(static_cast<int>(aspect * clientHeight));
    // A match in either direction counts as being in the aspect, so rounding alone causes no bars:
    // at 16:9 a 1364 x 768 client misses m = 1366, but its width gives 767, evened up to 768.
    if (m == clientWidth || evenUp(static_cast<int>(clientWidth / aspect)) == clientHeight) return whole;
    ScreenRect rect;
    // A client too wide gets bars left and right: 1920 x 1080 at 4:3 gives width 1440 and x = 240.
    // Otherwise the bars go above and below.
    if (clientWidth > m) {
        rect.width = m;
        rect.height = evenUp(clientHeight);
    } else {
        rect.width = evenUp(clientWidth);
        rect.height = evenUp(static_cast<int>(clientWidth / aspect));
    }
    // An odd client side was rounded up, so the rectangle can be a pixel larger than the client:
    // (601 - 602) / 2 is 0, and stretch() clips the extra row.
    rect.x = (clientWidth - rect.width) / 2;
    rect.y = (clientHeight - rect.height) / 2;
    return rect;
}

MousePoint mapMouse(int x, int y, const ScreenRect& destination) {
    if (destination.width < 1 || destination.height < 1) return {x, y};
    // Multiplying first keeps the precision of the integer division. Positions on the bars are not
    // clamped: with x = 240 and width 1440, a click at 0 gives -53.
    return {(x - destination.x) * 320 / destination.width, (y - destination.y) * 240 / destination.height};
}

std::vector<WindowSizeEntry> windowSizeEntries(double aspect) {
    // Compared with a small tolerance: the rounding rule "(int)(aspect x 3), plus 1 when odd,
    // is 4" would also take 5:4 (3.75 -> 4) for 4:3, and 5:4 offers no size entries.
    const bool wide = std::abs(aspect - 16.0 / 9.0) < 0.01;
    const bool classic = std::abs(aspect - 4.0 / 3.0) < 0.01;
    if (wide) {
        // Each scale is the label's height over 240, as 384 / 240 = 1.6. Those above 3 exceed what
        // screenSizeOfScale keeps.
        return {{31, "426 x 240 (240p)", 1.0f},   {32, "682 x 384", 1.6f},
                {33, "854 x 480 (FWVGA)", 2.0f},  {330, "1280 x 720 (HD)", 3.0f},
                {34, "1366 x 768 (WXGA)", 3.2f},  {331, "1920 x 1080 (FHD)", 4.5f}};
    }
    if (classic) {
        return {{31, "320 x 240 (QVGA)", 1.0f},   {32, "512 x 384", 1.6f},
                {33, "640 x 480 (VGA)", 2.0f},    {34, "1024 x 768 (XGA)", 3.2f},
                {36, "1600 x 1200 (UXGA)", 5.0f}, {37, "2048 x 1536 (QXGA)", 6.4f}};
    }
    return {};
}

void Stretcher::stretch(const QImage& source, QImage& target, const ScreenRect& destination) {
    // Clip the destination to the target; the tables map target pixels to source pixels.
    const int x0 = std::max(destination.x, 0);
    const int y0 = std::max(destination.y, 0);
    const int x1 = std::min(destination.x + destination.width, target.width());
    const int y1 = std::min(destination.y + destination.height, target.height());
    if (x1 <= x0 || y1 <= y0 || source.isNull()) return;
    const int sw = source.width();
    const int sh = source.height();
    // At equal size rows are copied whole without the tables; x0 - destination.x skips the source
    // pixels clipped off at the left.
    if (sw == destination.width && sh == destination.height) {
        for (int y = y0; y < y1; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(y - destination.y));
            auto* to = reinterpret_cast<uint32_t*>(target.scanLine(y));
            std::memcpy(to + x0, from + (x0 - destination.x), static_cast<size_t>(x1 - x0) * 4);
        }
        return;
    }
    // The tables cover the whole destination, not the clipped part, so a change of the target's
    // size alone needs no rebuild.
    if (sw != sourceWidth || sh != sourceHeight || !(destination == madeFor)) {
        sourceWidth = sw;
        sourceHeight = sh;
        madeFor = destination;
        columns.resize(static_cast<size_t>(destination.width));
        rows.resize(static_cast<size_t>(destination.height));
        for (int i = 0; i < destination.width; ++i) {
            // The 64-bit product cannot overflow, and the result stays below sw: for 320 to 800, i
            // = 799 gives 319.
            columns[static_cast<size_t>(i)] = static_cast<int>(static_cast<int64_t>(i) * sw / destination.width);
        }
        for (int i = 0; i < destination.height; ++i) {
            rows[static_cast<size_t>(i)] = static_cast<int>(static_cast<int64_t>(i) * sh / destination.height);
        }
    }
    const bool doubled = destination.width == 2 * sw && destination.height == 2 * sh;
    int previousRow = -1;
    uint32_t* previousLine = nullptr;
    for (int y = y0; y < y1; ++y) {
        const int sourceRow = rows[static_cast<size_t>(y - destination.y)];
        auto* to = reinterpret_cast<uint32_t*>(target.scanLine(y));
        // Source rows never decrease down the target, so repeats are adjacent and the line just
        // written can be copied.
        if (sourceRow == previousRow && previousLine) {
            std::memcpy(to + x0, previousLine + x0, static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(sourceRow));
        // The pair loop writes the full width from x0, so a destination clipped at a side must use
        // the column table.
        if (doubled && x0 == destination.x && x1 == destination.x + destination.width) {
            uint32_t* out = to + x0;
            for (int i = 0; i < sw; ++i) {
                out[2 * i] = from[i];
                out[2 * i + 1] = from[i];
            }
        } else {
            for (int x = x0; x < x1; ++x) to[x] = from[columns[static_cast<size_t>(x - destination.x)]];
        }
        previousRow = sourceRow;
        previousLine = to;
    }
}

}  // namespace game::app
