#pragma once
// The screen metrics and the appearance settings the in-game windows read when they open and
// when they measure. One process-wide current instance; the game installs the one that reads its
// settings file, tests and dkit a settable one.
#include <memory>
#include <string>

#include "game/windows/layout_metrics.h"
#include "media/color.h"

namespace game {

class WindowSettings {
public:
    virtual ~WindowSettings() = default;
    virtual const LayoutMetrics& metrics() const = 0;
    virtual COLORREF windowBackgroundColor() const = 0;
    virtual COLORREF windowTextColor() const = 0;
    // May exceed 255; windows use min(alpha, 255).
    virtual int windowAlpha() const = 0;
    virtual std::u16string windowFontName() const = 0;
    virtual bool blinkingCursorEnabled() const = 0;
};

// A settings record with public fields. The defaults are the game's: scale 2.0 at 4:3
// (640 x 480), black windows with white text at alpha 230, the Mincho face, no blinking.
class SettableWindowSettings : public WindowSettings {
public:
    const LayoutMetrics& metrics() const override { return layout; }
    COLORREF windowBackgroundColor() const override { return backgroundColor; }
    COLORREF windowTextColor() const override { return textColor; }
    int windowAlpha() const override { return alpha; }
    std::u16string windowFontName() const override { return fontName; }
    bool blinkingCursorEnabled() const override { return blinking; }

    LayoutMetrics layout = computeLayoutMetrics(2.0f, 4.0 / 3.0);
    COLORREF backgroundColor = 0x000000;
    COLORREF textColor = 0xFFFFFF;
    int alpha = 230;
    std::u16string fontName = u"MS Mincho";
    bool blinking = false;
};

// The current settings (the defaults until others are set).
WindowSettings& windowSettings();
// Replaces the current settings; null restores the defaults. Returns the previous ones.
std::shared_ptr<WindowSettings> setWindowSettings(std::shared_ptr<WindowSettings> settings);
// Shortcut for windowSettings().metrics().
const LayoutMetrics& layoutMetrics();

}  // namespace game
