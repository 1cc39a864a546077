#pragma once
// The text-field section of the controls gallery: real text fields and numeric fields shown
// offscreen in fixed states and grabbed into one picture of 420 x 220 on the gallery's grey
// ground.
//
// Layout (client pixels):
//   (10, 10)   TextField holding "Treasure chest"          (10, 40)   TextField with a hint
//   (10, 70)   read-only TextField                         (10, 100)  disabled TextField
//   (10, 130)  TextField with Japanese text                (each 190 x 22)
//   (10, 160)  three-line TextArea, 190 x 52
//   (220, 10)  UpDownTextField, layout 1, caption "Level", 42 of 0..99 (190 x 20)
//   (220, 36)  UpDownTextField fitted to layout 2 (60 wide, 36 high), caption "Gold"
//   (220, 80)  decimal UpDownTextField (step 0.5) at 2.5
//   (220, 108) UpDownTextField blank at its minimum
//   (220, 136) focused UpDownTextField, its number selected
//   (220, 164) disabled UpDownTextField
// --no-text empties every caption and text, and shows each number blank at its minimum.
#include <QImage>
#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

constexpr int kTextFieldsWidth = 420;
constexpr int kTextFieldsHeight = 220;

std::optional<std::string> renderTextFieldsSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
