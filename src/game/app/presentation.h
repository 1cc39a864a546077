#pragma once
// The arithmetic of showing the logical screen in the main window: the resolution check, the
// logical size of a screen scale, the letterbox destination, the mouse mapping, the window
// size entries, and the nearest-neighbour stretch into the back buffer.
#include <QImage>

#include <string>
#include <vector>

namespace game::app {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// v, plus 1 when odd.
inline int evenUp(int v) { return v + (v & 1); }

// Throws Exception "Exception: the resolution (WxH) is not supported." for sides outside
// 100..3840 x 100..2160 and ": the aspect rate is not supported." for an aspect not above 0.1.
// Returns the aspect ratio.
double checkResolution(int width, int height);

struct ScreenSize {
    float scale = 2.0f;
    int width = 640;
    int height = 480;
};
// The logical screen of a scale (clamped to 1..3) at an aspect ratio.
ScreenSize screenSizeOfScale(float scale, double aspect);

// Where the logical screen goes in a W x H client: letterboxed to the aspect when `maintain`
// is on and the client is not in the aspect already, else the whole client.
ScreenRect destinationRect(int clientWidth, int clientHeight, double aspect, bool maintain);

// A client position on the logical screen's 320 x 240 units, relative to the destination;
// a destination without area keeps the raw position.
struct MousePoint {
    int x = 0;
    int y = 0;
    bool operator==(const MousePoint&) const = default;
};
MousePoint mapMouse(int x, int y, const ScreenRect& destination);

// The "Window Size" entries of an aspect: 16:9 and 4:3 have their own lists, others none; the
// last entry ("Fit to Backbuffer Size") is added by the menu.
struct WindowSizeEntry {
    int id = 0;
    std::string label;
    float scale = 1.0f;
};
std::vector<WindowSizeEntry> windowSizeEntries(double aspect);

// Nearest-neighbour copy of the whole source into the destination rectangle of target
// (Format_RGB32 both), with row and column tables kept between frames.
class Stretcher {
public:
    void stretch(const QImage& source, QImage& target, const ScreenRect& destination);

private:
    std::vector<int> columns;
    std::vector<int> rows;
    int sourceWidth = -1;
    int sourceHeight = -1;
    ScreenRect madeFor;
};

}  // namespace game::app
