// The game program's start-up on the starter project, each run in a forked process of its own
// (offscreen): the time from the fork to the end of the first painted frame (five runs, the
// median; target 150 ms: the title's music is synthesised by a synth whose soundfont loads on a
// worker, so the first frame does not wait for it). Exits 1 when it misses. The CPU of the title
// standing still is bench_still_screen's figure.
#include <QApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "figure_report.h"
#include "game/app/delveran.h"
#include "game/app/run_game.h"
#include "platform/program_location.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends the session after its first frame; `figure` is the milliseconds from `forked` to the end
// of that frame.
class BenchDriver : public game::app::PlayDriver {
public:
    explicit BenchDriver(Clock::time_point forked) : forked(forked) {}
    void started(game::app::Delveran&) override {}
    void frameStart(int, game::app::Delveran&) override {}
    bool frameEnd(int, game::app::Delveran&) override {
        figure = std::chrono::duration<double, std::milli>(Clock::now() - forked).count();
        return true;
    }
    void setFrame(int) override {}

    double figure = -1;

private:
    Clock::time_point forked;
};

// One start in a child process; the figure it sends back, or -1.
double runChild(const std::filesystem::path& folder) {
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
        BenchDriver driver(forked);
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
    for (int i = 0; i < benchSize(5, 1); ++i) starts.push_back(runChild(folder));
    std::sort(starts.begin(), starts.end());
    std::filesystem::remove_all(folder);
    if (starts.front() < 0) failStep("a start to the first frame");
    else reportFigure("fork to the first painted frame (median of 5)", starts[starts.size() / 2], 150.0, "ms");
    return figureStatus();
}
