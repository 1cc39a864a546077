#pragma once
// Where the main window goes: the monitor under the mouse and the fit of a rectangle to a
// monitor's work area.
#include <QRect>

class QScreen;

namespace game::app {

// The screen under the mouse cursor, else the primary one (null without screens).
QScreen* screenUnderCursor();

// Shift by the work area's offset from the monitor; then right edges meet when beyond, left
// edges when left of it, bottoms when below, and top edges when above (the whole rectangle moves
// down); a rectangle taller than the work area is then cut at the bottom.
QRect fitRectToMonitor(const QRect& monitor, const QRect& work, QRect rect);

// The largest width, height or distance from the screen's origin a stored window may have.
constexpr int kLargestWindowSide = 32767;
// The smallest stored window: a quarter of the game's picture each way.
constexpr int kSmallestWindowWidth = 160;
constexpr int kSmallestWindowHeight = 120;
// The window rectangle of stored numbers (any the settings file holds, the extremes included):
// each is first brought into the range a window can have (the size at least the smallest
// window and at most the work area's), then the rectangle is moved onto the monitor whole
// (fitRectToMonitor).
QRect storedWindowRect(int left, int top, int width, int height, const QRect& monitor, const QRect& work);

}  // namespace game::app
