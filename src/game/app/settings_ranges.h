#pragma once
// The ranges the game's settings file is read into: a number outside its range is brought to
// the nearest end before anything uses it (GameApp::loadSettings), so the file written back
// holds it in range too.

namespace game::app {

// The main window's client without a stored size: the picture's 640 x 480, shown unscaled.
constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;

// Target frames per second: the frame-rate setter raises anything lower to 30; the pop-up
// menu's highest entry ("MAX") sets 999.
constexpr int kLowestFrameRate = 30;
constexpr int kHighestFrameRate = 999;
// [GameSettings] TextSpeed, the steps of the in-game settings window.
constexpr int kSlowestTextSpeed = 0;
constexpr int kFastestTextSpeed = 10;
// [Window] ResolutionRatio, read and written back only: a text outside this (or no number at
// all) becomes the default 1.6.
constexpr double kLowestResolutionRatio = 0.1;
constexpr double kHighestResolutionRatio = 100.0;

}  // namespace game::app
