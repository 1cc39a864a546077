#pragma once
// The basic-controls section of the controls gallery: captions, glyph buttons, labels, a group
// box, a checkerboard, colour pickers, sliders, the controller pad and overlay panes, shown
// offscreen in fixed states and grabbed into one picture of 880 x 300 on the gallery's grey
// ground.
//
// Layout (client pixels):
//   y 10        Captions 160 x 20 at x 10, 180, 350, 520: button right and on; button left and
//               off; latched; with a three-frame strip drawn in code.
//   y 40/65/90  the six glyph buttons (direction, minus, plus, close, maximize, hamburger),
//               20 x 20 from x 10 every 26: enabled, disabled, pressed.
//   x 180       Labels 120 x 18 at y 40, 64, 88: plain, SS_CENTER, WS_EX_STATICEDGE.
//   (320, 40)   a GroupBox 180 x 80 with a title and two check boxes.
//   (520, 40)   a checkerboard 64 x 48 of cell 8.
//   x 600       ColorPickers at y 40 (caption, 120 x 24), 70 (no caption, 40 x 24),
//               100 (disabled, 120 x 24).
//   x 10        Sliders 200 x 24 at y 140, 168, 196, 224, 252: 50 of 0..100, dragging at 370 of
//               0..1000, hovered, disabled, a 10-pixel thumb.
//   x 230       the compact pad 96 x 32 at y 140, the full pad 200 x 90 at y 180.
//   (450, 140)  an OverwrapPane 200 x 100 (mode 1) shown over two buttons.
//   (670, 140)  an OverwrapPane 200 x 100 in mode 2 with its MaximizeButton active.
#include <QImage>
#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

constexpr int kBasicControlsWidth = 880;
constexpr int kBasicControlsHeight = 300;

std::optional<std::string> renderBasicControlsSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
