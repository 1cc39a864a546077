#pragma once
// The small colour square shown beside a marker in menus and lists.
#include <QImage>

#include "media/color.h"

// A size x size picture (Format_RGB32) filled with the colour and outlined by a one-pixel black
// frame. A size below 1 gives a null picture. The caller owns it.
QImage makeColorSwatch(COLORREF colour, int size);
