#include "toolkit/system_colors.h"

#include <QApplication>
#include <QPalette>

#include <array>
#include <atomic>

namespace toolkit {

namespace {

struct ColorSlot {
    int index;
    std::atomic<COLORREF> value;
};

// Defaults are those of Fusion's standard palette.
std::array<ColorSlot, 8> colorSlots{{
    {COLOR_WINDOW, makeColor(255, 255, 255)},
    {COLOR_WINDOWTEXT, makeColor(0, 0, 0)},
    {COLOR_HIGHLIGHT, makeColor(48, 140, 198)},
    {COLOR_HIGHLIGHTTEXT, makeColor(255, 255, 255)},
    {COLOR_BTNFACE, makeColor(239, 239, 239)},
    {COLOR_GRAYTEXT, makeColor(190, 190, 190)},
    {COLOR_BTNTEXT, makeColor(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, makeColor(255, 255, 255)},
}};

COLORREF toColorRef(const QColor& color) {
    return makeColor(color.red(), color.green(), color.blue());
}

}  // namespace

COLORREF getSysColor(int index) {
    for (const ColorSlot& slot : colorSlots) {
        if (slot.index == index) return slot.value.load();
    }
    return 0;
}

void takeSystemColorSnapshot() {
    const QPalette palette = QApplication::palette();
    auto set = [](int index, const QColor& color) {
        for (ColorSlot& slot : colorSlots) {
            if (slot.index == index) slot.value = toColorRef(color);
        }
    };
    set(COLOR_BTNFACE, palette.color(QPalette::Active, QPalette::Button));
    set(COLOR_BTNTEXT, palette.color(QPalette::Active, QPalette::ButtonText));
    set(COLOR_WINDOW, palette.color(QPalette::Active, QPalette::Base));
    set(COLOR_WINDOWTEXT, palette.color(QPalette::Active, QPalette::Text));
    set(COLOR_HIGHLIGHT, palette.color(QPalette::Active, QPalette::Highlight));
    set(COLOR_HIGHLIGHTTEXT, palette.color(QPalette::Active, QPalette::HighlightedText));
    set(COLOR_GRAYTEXT, palette.color(QPalette::Disabled, QPalette::Text));
    set(COLOR_BTNHIGHLIGHT, palette.color(QPalette::Active, QPalette::Light));
}

}  // namespace toolkit
