// The game window's frame on its hot paths: one frame of the loop without a scene, the
// nearest-neighbour stretch alone, and the input poll with ten keys held. Offscreen, after a
// warm-up; frames unpaced (the limiter's sleeps are not part of a frame's work). Targets: a
// frame 0.3 ms, the stretch 1.5 ms, the poll 5 microseconds.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/app/game_app.h"
#include "game/app/presentation.h"
#include "game/windows/input_state.h"
#include "platform/clock.h"

namespace {

// gameLoop of a window with no scene and no windows, 640 x 480 into a 640 x 480 client.
void BM_FrameOverhead(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_game_app";
    std::filesystem::create_directories(folder);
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
    std::filesystem::remove_all(folder);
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
    for (int vk : {0x25, 0x26, 0x27, 0x28, 0x0D, 'Z', 'X', 'A', 'S', 0x20}) input.setHeld(vk, true);
    uint32_t now = 0;
    for (auto _ : state) {
        now += 16;
        input.update(now);
        benchmark::DoNotOptimize(input.getLastKey());
    }
}
BENCHMARK(BM_InputPoll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
