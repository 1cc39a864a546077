#pragma once
// The integers every in-game window is measured in, all derived from the screen scale (the
// logical screen is 240 x scale pixels high) and the aspect ratio of the resolution.
namespace game {

struct LayoutMetrics {
    float uiScale = 2.0f;
    int screenWidth = 640;
    int screenHeight = 480;
    int fontSize = 20;
    int marginLeft = 16;
    int marginTop = 16;
    int marginBottom = 16;
    int marginX = 32;
    int cursorWidth = 16;
    int rowGap = 0;
    int standardWindowWidth = 640;
    int standardWindowX = 0;

    bool operator==(const LayoutMetrics&) const = default;
};

constexpr float kMinimumScale = 1.0f;
constexpr float kMaximumScale = 3.0f;

// The metrics of a scale (clamped to 1.0-3.0) and an aspect ratio (width / height).
LayoutMetrics computeLayoutMetrics(float scale, double aspect);

}  // namespace game
