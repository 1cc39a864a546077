// The game window's frame on its hot paths, offscreen, after a warm-up, frames unpaced (the
// limiter's sleeps are not part of a frame's work):
// - one frame of the loop without a scene (target 0.3 ms), the nearest-neighbour stretch alone
//   (1.5 ms), the input poll with ten keys held (5 microseconds), and one frame's hand-over to
//   a script window whose body waits a frame at a time (0.2 ms), as Google benchmarks;
// - the title frame of the real program (a title script showing one 640 x 480 picture with a
//   three-line message page open): 640 x 480 into a 640 x 480 client (3 ms), 1280 x 720 into a
//   1920 x 1080 client (stretched x1.5, 8 ms) and into a 1920 x 1200 one (letterboxed, 8 ms),
//   the median of 200 frames each, printed with its target. Exits 1 when a figure misses.
// The CPU of a title standing still is bench_still_screen's figure (the starter's title as the
// program runs it).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "figure_report.h"
#include "game/app/delveran.h"
#include "game/app/game_app.h"
#include "game/app/game_view.h"
#include "game/app/presentation.h"
#include "game/app/run_game.h"
#include "game/windows/input_state.h"
#include "game/windows/play_events.h"
#include "game/windows/script_window.h"
#include "media/qt_startup.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/recording_notifier.h"
#include "script/script_library.h"
#include "toolkit/toolkit_start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// gameLoop of a window with no scene and no windows, 640 x 480 into a 640 x 480 client.
void BM_FrameOverhead(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    const fs::path folder = fs::temp_directory_path() / "bench_game_app";
    fs::create_directories(folder);
    {
        game::app::GameApp app;
        app.setIniPath(folder / "game.ini");
        if (!app.createMainWindow()) {
            state.SkipWithError("no main window");
            return;
        }
        app.setRealPacing(false);
        app.setAlwaysFocused(true);
        uint32_t now = 0;
        for (auto _ : state) {
            now += 16;
            clock->set(now);
            app.gameLoop();
        }
        app.closeWindow();
    }
    platform::setCurrentClock(nullptr);
    fs::remove_all(folder);
}
BENCHMARK(BM_FrameOverhead)->Unit(benchmark::kMillisecond);

// The stretch alone, integer factor 2.
void BM_Stretch640to1280(benchmark::State& state) {
    QImage source(640, 480, QImage::Format_RGB32);
    source.fill(0x336699);
    QImage target(1280, 960, QImage::Format_RGB32);
    const game::app::ScreenRect destination{0, 0, 1280, 960};
    game::app::Stretcher stretcher;
    for (auto _ : state) {
        stretcher.stretch(source, target, destination);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_Stretch640to1280)->Unit(benchmark::kMillisecond);

// One poll with ten keys held.
void BM_InputPoll(benchmark::State& state) {
    game::GameInputState input;
    for (int vk : {0x25, 0x26, 0x27, 0x28, 0x0D, int('Z'), int('X'), int('A'), int('S'), 0x20}) input.setHeld(vk, true);
    uint32_t now = 0;
    for (auto _ : state) {
        now += 16;
        input.update(now);
        benchmark::DoNotOptimize(input.getLastKey());
    }
}
BENCHMARK(BM_InputPoll)->Unit(benchmark::kMicrosecond);

// One frame of a script window whose body waits a frame at a time: the main thread resumes the
// script's thread and waits until it waits again. The body traces once a turn; waitFrame()
// lets one frame pass, so it takes two hand-overs, and the count of traces proves that every
// frame handed the script a turn.
void BM_ScriptWindowHandover(benchmark::State& state) {
    platform::MainThread::setCurrentThreadAsMain();
    initScriptLibrary();
    registerGlobalWaits();
    std::atomic<int64_t> turns{0};
    setTraceSink([&turns](std::u16string_view) { ++turns; });
    {
        game::ScriptWindow window;
        if (!window.execute(u"while (true) { trace(\"t\"); waitFrame(); }") || !window.isWaiting()) {
            state.SkipWithError("the script does not wait");
        } else {
            for (auto _ : state) window.update();
            if (turns != 1 + int64_t(state.iterations()) / 2) state.SkipWithError("a frame did not hand the script a turn");
        }
    }
    setTraceSink(nullptr);
}
BENCHMARK(BM_ScriptWindowHandover)->Unit(benchmark::kMicrosecond);

// ---- the title frame of the real program ----

constexpr int kWarmUpFrames = benchSize(60, 5);
constexpr int kTimedFrames = benchSize(200, 2);

// A project whose title script shows a 640 x 480 picture and opens a three-line message page,
// which waits for a key that never comes; `resolution` goes into the settings file.
bool writeTitleProject(const fs::path& project, const char* resolution) {
    fs::remove_all(project);
    fs::create_directories(project / "Data");
    fs::create_directories(project / "Scripts");
    fs::create_directories(project / "Graphics" / "Pictures");
    std::ofstream(project / "Data" / "System.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System>\n"
           "\t<data title=\"Bench Title\" version=\"1.0\" itemLimit=\"8\"/>\n</System>\n";
    std::ofstream(project / "Scripts" / "Game.txt", std::ios::binary)
        << "var title = new Image();\n"
           "title.load(\"Graphics/Pictures/title.png\");\n"
           "addChild(title);\n"
           "msg(\"The gate of the old keep stands open.\\nA cold wind comes up the stairs.\\nSomething waits below.\");\n";
    std::ofstream(project / "game.ini", std::ios::binary) << "[GameSettings]\r\nResolution=" << resolution << "\r\n";
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(20, 30, 60));
    for (int band = 0; band < 16; ++band) painter.fillRect(0, band * 30, 640, 15, QColor(40 + band * 12, 60, 120));
    painter.end();
    return picture.save(QString::fromStdString((project / "Graphics" / "Pictures" / "title.png").string()));
}

// Sizes the client before frame 1 and times each frame from its start to the end of its paint.
class TitleDriver : public game::app::PlayDriver {
public:
    TitleDriver(platform::FakeClock& clock, int width, int height) : clock(clock), width(width), height(height) {}

    void started(game::app::Delveran& game) override {
        if (QWidget* view = game.getView()) view->window()->resize(width, height);
        QCoreApplication::processEvents();
    }
    void setFrame(int frame) override { clock.set(static_cast<uint32_t>(16 * frame)); }
    void frameStart(int, game::app::Delveran&) override { startedAt = Clock::now(); }
    bool frameEnd(int frame, game::app::Delveran& game) override {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - startedAt).count();
        if (frame > kWarmUpFrames) frameMs.push_back(ms);
        if (frame == kWarmUpFrames) {
            const game::app::ScreenRect to = game.getDestination();
            destination = std::to_string(to.width) + " x " + std::to_string(to.height);
            backBuffer = std::to_string(game.getBackBuffer().width()) + " x " + std::to_string(game.getBackBuffer().height());
        }
        return frame >= kWarmUpFrames + kTimedFrames;
    }

    std::vector<double> frameMs;
    std::string destination;
    std::string backBuffer;

private:
    platform::FakeClock& clock;
    int width;
    int height;
    Clock::time_point startedAt;
};

// What the run showed: the title scene alone, its message page, and no error or box.
class TitleEvents : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        if (word == "message") messageShown = true;
        if (word == "error" || word == "box" || (word == "scene" && payload != u"Title")) problem = std::string(word);
    }
    bool messageShown = false;
    std::string problem;
};

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// One run of the title; false when the run failed.
bool titleFrame(const char* measure, const char* resolution, int width, int height, double targetMs) {
    const fs::path project = fs::temp_directory_path() / "bench_game_app_title";
    if (!writeTitleProject(project, resolution)) {
        std::printf("%s: the project could not be written\n", measure);
        return false;
    }
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    TitleDriver driver(*clock, width, height);
    TitleEvents events;
    game::setPlayEventSink(&events);
    game::app::SessionOptions session;
    session.project = fs::weakly_canonical(project);
    session.iniPath = project / "game.ini";
    session.driver = &driver;
    const game::app::SessionResult result = game::app::runSession(session);
    game::setPlayEventSink(nullptr);
    platform::setCurrentClock(nullptr);
    fs::remove_all(project);
    if (!result.error.empty() || result.endedEarly || driver.frameMs.size() != kTimedFrames) {
        std::printf("%s: the run failed: %s (frame %d)\n", measure, result.error.c_str(), result.lastFrame);
        return false;
    }
    if (!events.messageShown || !events.problem.empty()) {
        std::printf("%s: the title did not show its page (%s)\n", measure, events.problem.c_str());
        return false;
    }
    reportFigure(measure, median(driver.frameMs), targetMs, "ms");
    std::printf("  (back buffer %s, destination %s)\n", driver.backBuffer.c_str(), driver.destination.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    media::installQtMessageHandler();
    QApplication application(argc, argv);
    toolkit::start();
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool ran = titleFrame("BM_TitleFrame640 (640 x 480 into 640 x 480)", "640x480", 640, 480, 3.0);
    ran = titleFrame("BM_TitleFrame1280in1080 (x1.5 stretch)", "1280x720", 1920, 1080, 8.0) && ran;
    ran = titleFrame("BM_TitleFrame1280in1200 (letterboxed)", "1280x720", 1920, 1200, 8.0) && ran;
    return ran ? figureStatus() : 1;
}
