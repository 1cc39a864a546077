// The game program's start-up and idle cost on the starter project, each run in a forked
// process of its own (offscreen): the time from the fork to the end of the first painted frame
// (five runs, the median; target 150 ms: the title's music is synthesised by a synth whose
// soundfont loads on a worker, so the first frame does not wait for it), and, after a second of warm-up, over three seconds of
// the real loop on the title at 60 FPS the process's CPU time over the wall time (target 15 %).
// Exits 1 when one misses.
#include <QApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "figure_report.h"
#include "game/app/delveran.h"
#include "game/app/run_game.h"
#include "platform/program_location.h"

namespace {

using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ends the session after its first frame, or after a second of warm-up (the title's picture,
// music and message first shown) and `seconds` of the real loop after it; `figure` is the
// milliseconds from `forked` to the end of the first frame, or the CPU over wall ratio.
class BenchDriver : public game::app::PlayDriver {
public:
    BenchDriver(Clock::time_point forked, double seconds) : forked(forked), seconds(seconds) {}
    void started(game::app::Delveran& game) override {
        if (seconds > 0) game.setRealPacing(true);
        wallStart = Clock::now();
    }
    void frameStart(int, game::app::Delveran&) override {}
    bool frameEnd(int, game::app::Delveran&) override {
        if (seconds <= 0) {
            figure = std::chrono::duration<double, std::milli>(Clock::now() - forked).count();
            return true;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        if (!measuring) {
            if (wall < kWarmUpSeconds) return false;
            measuring = true;
            wallStart = Clock::now();
            cpuStart = processCpuSeconds();
            return false;
        }
        if (wall < seconds) return false;
        figure = (processCpuSeconds() - cpuStart) / wall;
        return true;
    }
    void setFrame(int) override {}

    double figure = -1;

private:
    Clock::time_point forked;
    double seconds;
    static constexpr double kWarmUpSeconds = benchSize(1.0, 0.1);
    Clock::time_point wallStart;
    double cpuStart = 0;
    bool measuring = false;
};

// One session in a child process; the figure it sends back, or -1.
double runChild(double seconds, const std::filesystem::path& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const Clock::time_point forked = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        int argc = 1;
        char name[] = "bench_game_startup";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        BenchDriver driver(forked, seconds);
        game::app::SessionOptions options;
        options.project = platform::starterProjectFolder();
        options.iniPath = folder / "game.ini";
        options.driver = &driver;
        game::app::runSession(options);
        const ssize_t written = write(pipeEnds[1], &driver.figure, sizeof driver.figure);
        _exit(written == sizeof driver.figure ? 0 : 1);
    }
    close(pipeEnds[1]);
    double figure = -1;
    if (child < 0 || read(pipeEnds[0], &figure, sizeof figure) != sizeof figure) figure = -1;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return figure;
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_game_startup";
    std::filesystem::create_directories(folder);
    std::printf("project: %s\n", platform::starterProjectFolder().c_str());
    std::vector<double> starts;
    for (int i = 0; i < benchSize(5, 1); ++i) starts.push_back(runChild(0, folder));
    std::sort(starts.begin(), starts.end());
    const double idle = runChild(benchSize(3.0, 0.2), folder);
    std::filesystem::remove_all(folder);
    if (starts.front() < 0 || idle < 0) {
        std::printf("a run failed\n");
        return 1;
    }
    reportFigure("fork to the first painted frame (median of 5)", starts[starts.size() / 2], 150.0, "ms");
    reportFigure("CPU over wall, 3 s on the title at 60 FPS", idle * 100, 15.0, "%");
    return figureStatus();
}
