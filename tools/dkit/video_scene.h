#pragma once
// A movie window in a small main window, as the game holds it, over a generated clip in a
// project folder of its own and a fake clock: `dkit video overlay` draws the pause overlay's
// golden with it and the window tests play through it. Needs a QApplication with the toolkit
// started; main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "media/bitmap.h"
#include "platform/clock.h"
#include "toolkit/base_window.h"
#include "toolkit/media_window.h"

namespace video_scene {

// The game's main window as far as movies go: its video request message goes to the movie
// window, and each frame runs the movie window's update while it plays.
class MainWindow : public toolkit::BaseWindow {
public:
    MainWindow();
    ~MainWindow() override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    // One game frame: posted messages are delivered, then the movie window's update runs while
    // it plays.
    void frame();
    toolkit::MediaWindow media;
};

class Scene {
public:
    // A project folder under the temporary folder (per process), the clip "Movie/clip.mkv"
    // (64 x 48, 10 frames at 10 fps, video only unless withSound), the fake clock installed, and
    // the main window of width x height shown with the movie window over all of it.
    explicit Scene(int width = 320, int height = 240, bool withSound = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Runs frames (bounded real time) until the movie plays; false when it does not.
    bool waitUntilStarted();
    // Moves the clock to picture k of the clip and runs frames until it is shown.
    bool showPicture(int k);
    // The movie window as shown now, overlay included; false when it cannot be drawn.
    bool grab(Bitmap& picture);

    std::filesystem::path project;
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(1000);
    MainWindow main;
    uint32_t startedAtMs = 0;

private:
    std::shared_ptr<platform::Clock> previousClock;
};

// The golden of the pause overlay: a 360 x 240 scene (the 4:3 picture between black bars)
// paused on picture 3.
std::optional<std::string> renderOverlay(Bitmap& picture);

}  // namespace video_scene
