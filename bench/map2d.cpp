// The 2D map's per-frame work and its load: the view around the figure (outside and under a
// roof), the update of a large map with random walkers, and the load of a large 5-layer map
// with its companion, against absolute targets.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/game_data_io.h"
#include "map/frame_clock.h"
#include "map/game_event.h"
#include "map/map2d.h"
#include "map/map2d_file.h"
#include "map/player_character.h"
#include "map2d_fixtures.h"
#include "media/picture_io.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

namespace {

// Set by main before any benchmark runs, as the raw file reads build their paths from it.
std::filesystem::path projectFolder;

// The steps 7 and 13 spread the events without a random source, so each run places them alike: on
// 20 x 15 cells, event 3 goes to column 21 % 20 = 1 and row 39 % 15 = 9. As 7 shares no factor
// with 20, 60 or 500, no two events of a map here start in the same column.
void addWalkers(Map2D& map, int count, int columns, int rows, int move) {
    for (int i = 0; i < count; ++i) {
        auto event = std::make_unique<GameEvent>(u"E", u"", (i * 7) % columns, (i * 13) % rows, u"", 0, 0, move, 4);
        event->setHitbox(1);
        // Done before the event is handed over: after the move below, the pointer here is null.
        event->setMap(&map);
        map.getEventManager().addEvent(std::move(event));
    }
}

// The fixture town with 20 more events and the figure, outside (3, 3) or under the roof.
void drawView(benchmark::State& state, bool covered) {
    Map2D map;
    map.load("Project2D/Town.map");
    addWalkers(map, 20, 20, 15, 0);
    PlayerCharacter figure;
    map.setPlayer(&figure);
    figure.setColumn(covered ? 15 : 3);
    figure.setRow(covered ? 5 : 3);
    map.setPlayerCovered(covered);
    // Thirty updates of 16 each bring the map to a running state first. The timed loop only draws,
    // so every pass starts from what these updates left.
    for (int i = 0; i < 30; ++i) {
        FrameClock::getInstance().setElapsed(16);
        map.update();
    }
    Graphics screen(320, 240);
    for (auto _ : state) map.drawView(screen);
}
void BM_DrawViewOutside(benchmark::State& state) { drawView(state, false); }
void BM_DrawViewUnderRoof(benchmark::State& state) { drawView(state, true); }
BENCHMARK(BM_DrawViewOutside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawViewUnderRoof)->Unit(benchmark::kMillisecond);

// The large maps' side and walkers.
constexpr int kBigSide = benchSize(500, 60);
// The second size is for the smoke run. The benchmark names keep their 500x500 there, as main
// looks the times up by name.
constexpr int kBigWalkers = benchSize(100, 10);

void BM_Update500x500With100Walkers(benchmark::State& state) {
    Map2D map;
    Map2DFileData data;
    data.columns = data.rows = kBigSide;
    data.layers = 1;
    data.cells.assign(size_t{kBigSide} * kBigSide, map2d_fixtures::kGrass);
    map.setCells(std::move(data));
    map.setLayerImage(0, u"town.png");
    addWalkers(map, kBigWalkers, kBigSide, kBigSide, 1);
    // Set once, outside the timing: the loop measures the update alone, and the walkers carry on
    // from where the previous pass left them.
    FrameClock::getInstance().setElapsed(16);
    for (auto _ : state) map.update();
}
BENCHMARK(BM_Update500x500With100Walkers)->Unit(benchmark::kMillisecond);

// Project2D/Big: 500 x 500 x 5 cells, 100 events, 20 areas, two sheets.
void writeBigMap() {
    Map2D map;
    Map2DFileData data;
    data.columns = data.rows = kBigSide;
    data.layers = 5;
    data.cells.assign(size_t{5} * kBigSide * kBigSide, 0);
    // The values run through 0 to 479 and start again, so cell 500 holds 20: neighbouring cells
    // differ, unlike the single grass value of the update benchmark.
    for (size_t i = 0; i < data.cells.size(); ++i) data.cells[i] = static_cast<uint16_t>(i % 480);
    map.setCells(std::move(data));
    map.setLayerImage(0, u"town.png");
    map.setLayerImage(1, u"town.png");
    addWalkers(map, kBigWalkers, kBigSide, kBigSide, 0);
    // The numbers stay below the map's side in both sizes: the 20th area gets 60 and 100 against
    // 500, the smoke run's 5th gets 15 and 25 against 60.
    for (int i = 1; i <= benchSize(20, 5); ++i) map.getAreaManager().insertArea(AreaModel(i, i * 3, i * 5));
    map.setPath("Project2D/Big");
    if (!map.save()) std::fprintf(stderr, "bench: cannot write the big map: %s\n", map.getLastError().c_str());
}

// Loads into the same map again and again, so a pass after the first also pays for replacing the
// previous contents.
void BM_LoadBigMap(benchmark::State& state) {
    Map2D map;
    for (auto _ : state) benchmark::DoNotOptimize(map.load("Project2D/Big.map"));
}
BENCHMARK(BM_LoadBigMap)->Unit(benchmark::kMillisecond);

// The plain reading of the files, with no parsing or decoding, to set beside the time of
// BM_LoadBigMap. It has no target in main.
void BM_ReadBigMapBytes(benchmark::State& state) {
    for (auto _ : state)
        for (const char* name : {"Project2D/Big.map", "Project2D/Big.xml", "Graphics/Tile/town.png"}) {
            std::ifstream in(projectFolder / name, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        }
}
BENCHMARK(BM_ReadBigMapBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application is constructed, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    projectFolder = std::filesystem::temp_directory_path() / "bench_map2d";
    std::filesystem::remove_all(projectFolder);
    std::string error;
    if (!map2d_fixtures::writeProject(projectFolder, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    // Both folders are set before the big map is written, as it is saved under a relative path.
    picture_io::setProjectFolder(projectFolder);
    GameDataIO::getInstance().setDataFolder(projectFolder / "Data");
    writeBigMap();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly.
    reporter.reportTimesOf({{"BM_DrawViewOutside", 2.0},
                            {"BM_DrawViewUnderRoof", 2.0},
                            {"BM_Update500x500With100Walkers", 1.0},
                            {"BM_LoadBigMap", 50.0}});
    std::filesystem::remove_all(projectFolder);
    return figureStatus();
}
