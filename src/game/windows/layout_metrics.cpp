/*
 * Derives the pixel sizes of the in-game windows from scale and aspect ratio, replacing unusable
 * input first so that the later steps work on finite, positive numbers.
 */
#include "game/windows/layout_metrics.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

int evenUp(int value) { return value % 2 != 0 ? value + 1 : value; }

}  // namespace

LayoutMetrics computeLayoutMetrics(float scale, double aspect) {
    if (!(scale >= kMinimumScale)) scale = kMinimumScale;  // also NaN
    scale = std::min(scale, kMaximumScale);
    if (!(aspect > 0.0) || !std::isfinite(aspect)) aspect = 4.0 / 3.0;
    LayoutMetrics m;
    m.uiScale = scale;
    m.screenHeight = evenUp(static_cast<int>(240.0f * scale));
    // The cap keeps a huge aspect within the range of int. At scale 2 and 16:9, a height of 480
    // gives 853, made even as 854.
    m.screenWidth = evenUp(static_cast<int>(std::min(m.screenHeight * aspect, 1.0e6)));
    m.fontSize = static_cast<int>(10.0f * scale);
    const int margin = static_cast<int>(8.0f * scale);
    m.marginLeft = margin;
    m.marginTop = margin;
    m.marginBottom = margin;
    m.marginX = 2 * margin;
    m.cursorWidth = margin;
    m.rowGap = 0;
    m.standardWindowWidth = std::min(m.screenWidth, 32 * m.fontSize);
    m.standardWindowX = (m.screenWidth - m.standardWindowWidth) / 2;
    return m;
}

}  // namespace game
