#pragma once
// The combo-box section of the controls gallery: real combo boxes shown offscreen in fixed
// states and grabbed into one picture of 420 x 170 on the gallery's grey ground.
//
// Layout (client pixels), each combo 190 wide with its 20-pixel face:
//   (10, 10)   ComboBox closed, "Long Sword" selected
//   (10, 40)   ComboBox focused
//   (10, 70)   ComboBox hovered
//   (10, 100)  ComboBox disabled
//   (10, 130)  editable ComboBox holding the typed text "Custom"
//   (220, 10)  ComboBoxLight over 5,000 adapter items, item 4,321 selected (its native list
//              still empty: the face shows the adapter's text)
#include <QImage>
#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

constexpr int kCombosWidth = 420;
constexpr int kCombosHeight = 170;

std::optional<std::string> renderCombosSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
