#pragma once
// System colours: a snapshot of the application palette taken by toolkit::start (fixed defaults
// before it), read through the classic colour indexes.
#include "media/color.h"

namespace toolkit {

enum SystemColor : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
};

COLORREF getSysColor(int index);
// Takes the snapshot from QApplication's palette (main thread).
void takeSystemColorSnapshot();

}  // namespace toolkit
