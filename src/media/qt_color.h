#pragma once
// A COLORREF as Qt's colour (opaque).
#include <QColor>

#include "media/color.h"

inline QColor toQColor(COLORREF color) { return QColor(colorRed(color), colorGreen(color), colorBlue(color)); }
