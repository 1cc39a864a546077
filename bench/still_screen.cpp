// The starter's title standing still, run by the program's own session on a copy of the shipped
// starter, offscreen, paced by the program's own limiter on the steady clock (as the program
// runs): the mean frame period, its jitter (standard deviation) and worst period, the frames the
// logical screen was drawn and the window repainted, and the CPU time as a share of one core
// (target 3 %). Then the same for the starter's maze: the tavern's party of six standing at the
// foot of B1's stairs, its arrival message read (walked in unpaced, then paced). The run's
// length in seconds is the first argument (10 by default). Exits 1 when a CPU figure misses.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "figure_report.h"
#include "frame_periods.h"
#include "game/app/delveran.h"
#include "game/app/game_view.h"
#include "game/app/run_game.h"
#include "game/windows/scene.h"
#include "media/qt_startup.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"
#include "toolkit/toolkit_start.h"

namespace {

namespace fs = std::filesystem;
using SteadyTime = std::chrono::steady_clock;

constexpr int kStillWarmUpFrames = benchSize(120, 5);

double processCpuSeconds() {
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// Each frame's period (start to start) after the warm-up, and the CPU time and shown frames
// over the same frames.
class StillStarterDriver : public game::app::PlayDriver {
public:
    explicit StillStarterDriver(int frames) : frames(frames) {}
    void setFrame(int) override {}
    void frameStart(int frame, game::app::Delveran& game) override {
        const SteadyTime::time_point now = SteadyTime::now();
        if (frame == kStillWarmUpFrames + 1) {
            cpuStart = processCpuSeconds();
            shownStart = game.getShownFrames();
            drawnStart = game.getDrawnFrames();
        }
        if (frame > kStillWarmUpFrames + 1) periodsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    bool frameEnd(int frame, game::app::Delveran& game) override {
        if (frame < kStillWarmUpFrames + 1 + frames) return false;
        cpuUsed = processCpuSeconds() - cpuStart;
        shown = game.getShownFrames() - shownStart;
        drawn = game.getDrawnFrames() - drawnStart;
        return true;
    }

    std::vector<double> periodsMs;
    double cpuUsed = 0;
    int shown = 0;
    int drawn = 0;

private:
    int frames;
    SteadyTime::time_point last;
    double cpuStart = 0;
    int shownStart = 0;
    int drawnStart = 0;
};

// The walk into the maze, unpaced: Return on the title, the tavern and its six characters, X
// out, Down to "Goto Maze", Return, and Return on the arrival message; from frame kMazeStill
// paced, and measured after the warm-up as the title is.
class StillMazeDriver : public game::app::PlayDriver {
public:
    explicit StillMazeDriver(int frames) : inner(frames) {
        int frame = 20;
        const auto add = [&](Qt::Key key, int count, int gap) {
            for (int i = 0; i < count; ++i, frame += gap) presses.push_back({frame, key});
        };
        add(Qt::Key_Return, 9, 20);
        frame += 10;
        add(Qt::Key_X, 1, 20);
        add(Qt::Key_Down, 5, 20);
        add(Qt::Key_Return, 1, 50);
        add(Qt::Key_Return, 1, 50);
    }
    void setFrame(int) override {}
    void frameStart(int frame, game::app::Delveran& game) override {
        for (const auto& [at, key] : presses)
            if (frame == at || frame == at + 1) {
                QKeyEvent event(frame == at ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
                QCoreApplication::sendEvent(game.getView(), &event);
            }
        if (frame == kMazeStill) game.setRealPacing(true);
        inner.frameStart(frame - kMazeStill, game);
    }
    bool frameEnd(int frame, game::app::Delveran& game) override {
        if (frame == kMazeStill) inMaze = game::sceneState().getCurrentSceneId() == game::kSceneMaze;
        return frame >= kMazeStill && inner.frameEnd(frame - kMazeStill, game);
    }

    static constexpr int kMazeStill = 450;
    bool inMaze = false;
    StillStarterDriver inner;

private:
    std::vector<std::pair<int, Qt::Key>> presses;
};

// A still screen is neither drawn nor shown again: at most one frame in a hundred.
void reportRedrawn(const std::string& measure, int drawn, int shown, size_t frames) {
    reportFigure((measure + ": frames drawn, % of the frames").c_str(), 100.0 * drawn / static_cast<double>(frames), 1.0, "%");
    reportFigure((measure + ": frames shown, % of the frames").c_str(), 100.0 * shown / static_cast<double>(frames), 1.0, "%");
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    media::installQtMessageHandler();
    QApplication application(argc, argv);
    toolkit::start();
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());

    const fs::path folder = fs::temp_directory_path() / "bench_still_screen";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::error_code copyError;
    fs::copy(fs::path(STILL_SCREEN_RESOURCES) / "starter", folder / "starter", fs::copy_options::recursive, copyError);
    if (copyError) {
        std::printf("still starter title: the starter could not be copied: %s\n", copyError.message().c_str());
        return 1;
    }
    // The game's default rate, 60 frames a second; a few frames in the smoke run, which shows
    // that it still runs, briefly.
    const int frames = benchSize(60 * seconds, 5);
    StillStarterDriver driver(frames);
    game::app::SessionOptions session;
    session.project = fs::weakly_canonical(folder / "starter");
    session.iniPath = folder / "game.ini";
    session.driver = &driver;
    session.paced = true;
    const game::app::SessionResult result = game::app::runSession(session);
    fs::remove_all(folder);
    if (!result.error.empty() || !result.startupFailure.empty() || result.endedEarly || driver.periodsMs.empty()) {
        std::printf("still starter title: the run failed: %s%s (frame %d)\n", result.error.c_str(),
                    result.startupFailure.c_str(), result.lastFrame);
        return 1;
    }
    reportRedrawn("still starter title", driver.drawn, driver.shown, driver.periodsMs.size() + 1);
    reportFramePeriods("still starter title", driver.periodsMs, driver.cpuUsed, 3.0);

    fs::create_directories(folder);
    fs::copy(fs::path(STILL_SCREEN_RESOURCES) / "starter", folder / "starter", fs::copy_options::recursive, copyError);
    StillMazeDriver maze(frames);
    session.driver = &maze;
    session.paced = false;
    const game::app::SessionResult mazeResult = game::app::runSession(session);
    fs::remove_all(folder);
    if (copyError || !mazeResult.error.empty() || !mazeResult.startupFailure.empty() || mazeResult.endedEarly ||
        !maze.inMaze || maze.inner.periodsMs.empty()) {
        std::printf("still starter maze: the run failed: %s%s (frame %d, %s)\n", mazeResult.error.c_str(),
                    mazeResult.startupFailure.c_str(), mazeResult.lastFrame, maze.inMaze ? "in the maze" : "not in the maze");
        return 1;
    }
    reportRedrawn("still starter maze", maze.inner.drawn, maze.inner.shown, maze.inner.periodsMs.size() + 1);
    reportFramePeriods("still starter maze", maze.inner.periodsMs, maze.inner.cpuUsed, 3.0);
    return figureStatus();
}
