/*
 * Plays a generated clip in a movie window under a controlled clock and draws the window into a
 * bitmap. The Scene constructor writes the clip, installs the clock and project folder, and shows
 * the windows; its destructor undoes this. After the caller opens the clip, waitUntilStarted()
 * records the start time from which showPicture() computes clock positions. Clock and project
 * folder are shared by the whole process, so scenes must not overlap.
 */
#include "video_scene.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "media/picture_io.h"
#include "video_fixtures.h"

namespace video_scene {

namespace {

constexpr auto kLimit = std::chrono::seconds(20);

// One sample is enough because each picture is one flat grey. The -1 for no picture cannot pass
// for a level: the lowest is 16, beyond the tolerance in showPicture().
int shownGrey(const toolkit::MediaWindow& media) {
    const video::CPlayer* player = media.getPlayer();
    const video::VideoFrame* frame = player ? player->currentFrame() : nullptr;
    return frame == nullptr || frame->pixels.empty() ? -1 : frame->pixels[1];
}

}  // namespace

MainWindow::MainWindow() { registerWindowClass("VideoSceneMainWindow", "", 0, toolkit::IDC_ARROW); }

MainWindow::~MainWindow() {
    // Done by hand because the member would otherwise be destroyed only after the window it was
    // created in.
    media.destroy();
    destroy();
}

toolkit::LRESULT MainWindow::windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                        toolkit::LPARAM lParam) {
    if (message == toolkit::WM_VIDEO_REQUEST) return media.handleVideoRequest(wParam, lParam);
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

void MainWindow::frame() {
    QCoreApplication::processEvents();
    if (media.isPlaying()) media.update();
}

Scene::Scene(int width, int height, bool withSound) {
    project = std::filesystem::temp_directory_path() / ("kit_video_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(project / "Movie");
    video_fixtures::ClipOptions options;
    if (!withSound) options.audio = video_fixtures::ClipOptions::Audio::None;
    const std::string clip = video_fixtures::makeClip(options);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(project / "Movie" / "clip.mkv", std::ios::binary).write(clip.data(), static_cast<std::streamsize>(clip.size()));
    picture_io::setProjectFolder(project);
    previousClock = platform::setCurrentClock(clock);
    main.createWindow();
    main.media.create(main.getHWND());
    main.getHWND()->resize(width, height);
    main.media.setBounds(0, 0, width, height);
    main.getHWND()->show();
}

Scene::~Scene() {
    // The movie is closed while its clock and its file are still in place.
    main.media.close();
    platform::setCurrentClock(previousClock);
    picture_io::setProjectFolder(std::filesystem::current_path());
    // With an error code, a failed cleanup does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(project, error);
}

bool Scene::waitUntilStarted() {
    const auto limit = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < limit) {
        main.frame();
        // frame() updates only a playing movie; this call drives it until then.
        if (!main.media.isPlaying()) main.media.update();
        const video::CPlayer* player = main.media.getPlayer();
        if (player && player->getState() == video::CPlayer::Started) {
            startedAtMs = clock->nowMs();
            return true;
        }
        // Without a player, or with a closed one, waiting out the limit is pointless.
        if (player == nullptr || player->getState() == video::CPlayer::Closed) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool Scene::showPicture(int k) {
    // Pictures last 100 ms, and 10 ms more lands inside one: picture 3 is at start + 310.
    clock->set(startedAtMs + static_cast<uint32_t>(k) * 100 + 10);
    const int want = video_fixtures::greyLevel(k, 10);
    const auto limit = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < limit) {
        main.media.update();
        // Levels lie at least 24 apart, so a tolerance of 6 absorbs coding losses without
        // confusing neighbours.
        if (std::abs(shownGrey(main.media) - want) <= 6) {
            QCoreApplication::processEvents();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool Scene::grab(Bitmap& picture) {
    QCoreApplication::processEvents();
    const QImage image = main.media.getHWND()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !picture.create(image.width(), image.height())) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) picture.getImage().setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
    return true;
}

std::optional<std::string> renderOverlay(Bitmap& picture) {
    Scene scene(360, 240);
    auto waiter = std::make_shared<video::VideoWaiter>();
    // The parameter carries the address of the shared_ptr, not of the waiter.
    scene.main.media.handleVideoRequest(toolkit::VIDEO_SET_WAITER, reinterpret_cast<toolkit::LPARAM>(&waiter));
    if (scene.main.media.open(u"Movie/clip.mkv") < 0) return std::string("the clip does not open");
    if (!scene.waitUntilStarted()) return std::string("the clip does not start");
    if (!scene.showPicture(3)) return std::string("picture 3 is not shown");
    // Must follow showPicture(), so that picture 3 is the one under the overlay.
    scene.main.media.onKeyDown(27, 0);
    if (!scene.grab(picture)) return std::string("the window cannot be drawn");
    return std::nullopt;
}

}  // namespace video_scene
