#pragma once
// The toolkit gallery: real toolkit windows shown offscreen in fixed states and rendered into
// one picture (`dkit toolkit gallery`, the toolkit goldens), and the font pin every picture with
// text relies on.
#include <optional>
#include <string>

class Bitmap;

namespace toolkit_gallery {

// Before the QApplication exists: writes a fontconfig file (with its cache folder) into the
// run's temporary folder that reads the system font folder only and accepts only DejaVu Sans,
// IPAGothic and IPAMincho, and points FONTCONFIG_FILE at it. The error text on failure.
std::optional<std::string> pinFonts();
// With the QApplication: the error when one of the three does not resolve to itself.
std::optional<std::string> checkPinnedFonts();

struct Options {
    bool dark = false;
    bool noText = false;
    // `shown`, or nothing with noText.
    std::string text(const std::string& shown) const { return noText ? std::string() : shown; }
};

// Layout (client pixels; the picture is 1100 x 640 on a grey ground):
//   (0, 0)    the gallery dialog, client 400 x 250: buttons normal, hovered, pressed, focused;
//             disabled, 20 pixels wide, a Japanese caption, the four-frame strip at 120 x 32;
//             the strip at 24 x 16; check boxes unchecked, checked, hovered / disabled,
//             caption on the left; a radio group of three (the middle one checked); a pane
//             with a three-part status bar; OK, Cancel and Apply (disabled).
//   (0, 260)  a pop-up menu: an item, a greyed item, a separator, a bitmap item, a sub-menu.
//   (410, 0)  a two-page property sheet on its first page.
// The error text when a window could not be shown.
std::optional<std::string> render(const Options& options, Bitmap& picture);

}  // namespace toolkit_gallery
