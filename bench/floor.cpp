// The hot paths of dungeon floors: the first-person view per frame (warm: stock entries ready;
// cold: after a load or resize), the overhead repaint of an editor view, loading and saving a
// floor, and the area lookup per step. The floor: 100 × 100 cells with a wall kind on every side
// (walls, doors and half doors mixed), 64 × 64 textures, fog on, a lit light (distance 5),
// 200 events with textured marks and 50 areas of 40 cells.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "database/event_floor_list.h"
#include "foundation/random.h"
#include "map/myr_map.h"
#include "media/image_manager.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "silent_notifier.h"

namespace {

namespace fs = std::filesystem;

// Fills floors by fixed formulas and times drawing, loading, saving and area lookup on them. The
// program first makes a temporary project, whose path is kept here, with the event kinds, a mark
// picture and one saved floor, and only then runs the benchmarks. The load case reads that saved
// floor; the view, repaint and save cases each build their own before the timed loop, so building
// is not counted. The folder is removed after the run, and the collected times are then set
// against their targets.
fs::path project;

// Every pixel is opaque. The seed shifts red only, and a sum over 255 wraps: with seed 9, x = 63
// gives 261, so red is 5 and the carry falls on alpha bits already set.
void texture(Image& image, uint32_t seed) {
    image.create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.getBitmap().setPixel(x, y, 0xFF000000u | ((x * 4 + seed) << 16) | ((y * 4) << 8) | ((x ^ y) * 4));
}

void installKinds() {
    MyrFloorList& kinds = MyrFloorList::getInstance();
    kinds.clear();
    for (int i = 0; i < 16; ++i) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setTexture(u"Graphics/mark.png");
        kind->setDisplayPosition(i % 3);
        kinds.insert(std::move(kind), kinds.size());
    }
}

// The benchmark floor, events spread over the cells.
void build(MyrMap& floor, int eventCount) {
    // The size comes first, as the loops below address cells up to (99, 99).
    floor.setWidth(100);
    floor.setHeight(100);
    const uint8_t kinds[] = {WallWall, WallDoor, WallHalfDoor, WallWall, WallNEDoor, WallSWDoor};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // A step in x moves k by one, a step in y by three. Cell (1, 0) has k = 1 and so takes
            // WallDoor, WallHalfDoor, WallWall and WallNEDoor.
            const int k = (x * 7 + y * 3) % 6;
            floor.getCell(x, y) = FloorCell{kinds[k], kinds[(k + 1) % 6], kinds[(k + 2) % 6], kinds[(k + 3) % 6],
                                            static_cast<uint8_t>((x + y) % 4 == 0 ? 3 : 0)};
        }
    for (int kind : {MyrMapImage::FloorTexture, MyrMapImage::CeilingTexture, MyrMapImage::WallTexture,
                     MyrMapImage::DoorTexture})
        texture(*floor.getImage(kind), static_cast<uint32_t>(kind));
    floor.setFogColor(0x203040);
    floor.setFogStep(255);
    LightSource light;
    light.lit = true;
    floor.setLightSource(light);
    floor.setVisibleDistance(5);
    floor.getEventManager().deleteAll();
    // Positions repeat after 100 events, since both factors share no divisor with 100. So 200
    // events come two to a position, and 1,000 come ten to each of the same 100 positions.
    for (int i = 0; i < eventCount; ++i)
        floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"e", u"", (i * 37) % 100, (i * 53) % 100, u"",
                                                                     i % 3, 0, 0, (i % 2) ? Direction::North : 0));
    for (int a = 0; a < 50; ++a) {
        AreaModel area(a + 1, (a * 13) % 100, (a * 7) % 100);
        // Each run of ten cells lies one row below the last, and both coordinates wrap at 100.
        // Area 1 starts at (13, 7) and reaches (23, 8) at c = 10.
        for (int c = 1; c < 40; ++c) area.addCell((a * 13 + c) % 100, (a * 7 + c / 10) % 100);
        floor.getAreaManager().insertArea(area);
    }
    floor.refresh();
}

void viewCase(benchmark::State& state, int w, int h, bool cold, int events) {
    MyrMap floor;
    build(floor, events);
    Graphics screen(w, h);
    // An untimed first frame, so that the warm cases do not count the first drawing.
    floor.renderView(screen, 0, 0, w, h, Direction::North, 50, 50, false);
    int step = 0;
    for (auto _ : state) {
        if (cold) {
            // Clearing and redrawing the stock images are inside the timed loop, so the cold
            // figure includes both.
            floor.clearStockImages();
            floor.renderDistantView();
        }
        // The row runs from 50 down to 11 and starts again, so successive frames differ and the
        // position stays on the floor.
        floor.renderView(screen, 0, 0, w, h, Direction::North, 50, 50 - (step++ % 40), false);
    }
}
void BM_ViewWarm320(benchmark::State& s) { viewCase(s, 320, 240, false, 200); }
void BM_ViewCold320(benchmark::State& s) { viewCase(s, 320, 240, true, 200); }
void BM_ViewWarm640(benchmark::State& s) { viewCase(s, 640, 480, false, 200); }
void BM_ViewCold640(benchmark::State& s) { viewCase(s, 640, 480, true, 200); }
void BM_ViewWarm320Events1000(benchmark::State& s) { viewCase(s, 320, 240, false, 1000); }

void BM_DrawRegion(benchmark::State& state) {
    MyrMap floor;
    build(floor, 200);
    // A strip like the editor's: a transparent ground (the key colour in the top-left pixel)
    // with a band across each tile; opaque floor tiles; marks with a transparent ground.
    WallImage& strip = *floor.getWallImage();
    strip.create(224, 16);
    // Fourteen tiles of 16 pixels. The largest product, 0x102030 * 14 = 0xE1C2A0, fits in 24 bits,
    // so the alpha byte stays intact.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 224; ++x)
            strip.getBitmap().setPixel(x, y, y >= 6 && y < 10 ? 0xFF000000u | (0x102030u * (x / 16 + 1)) : 0xFFFF00FFu);
    strip.getBitmap().setColorKey(0xFF00FF);
    // Comes after the pixels and the key colour are set, so the copy is taken from the finished
    // strip.
    strip.makeTurnedCopy();
    texture(*floor.getImage(MyrMapImage::Floor2D), 3);
    Image& marks = *floor.getImage(MyrMapImage::EventFloor);
    texture(marks, 5);
    // Seed 5 makes the corner pixel 0xFF050000; the mask drops alpha, leaving the key 0x050000.
    marks.getBitmap().setColorKey(marks.getBitmap().getPixel(0, 0) & 0xFFFFFFu);
    Graphics screen(1200, 1200);
    for (auto _ : state) floor.drawRegion(screen, 0, 0, 0, 0, 24, 0, 0, 1199, 1199);
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        // A new map each turn, so its construction and destruction count towards the load time.
        MyrMap floor;
        floor.load("Dungeon/Bench.map");
        benchmark::DoNotOptimize(floor.getWidth());
    }
}

void BM_Save(benchmark::State& state) {
    MyrMap floor;
    build(floor, 200);
    // A name other than Bench, so saving does not overwrite the floor that BM_Load reads.
    floor.setPath((project / "Dungeon" / "Saved").string());
    for (auto _ : state) benchmark::DoNotOptimize(floor.save());
}

void BM_FindAreaAt(benchmark::State& state) {
    AreaManager areas;
    for (int a = 0; a < 50; ++a) {
        AreaModel area(a + 1, a, 0);
        for (int c = 1; c < 200; ++c) area.addCell(a, c);
        areas.insertArea(area);
    }
    int step = 0;
    // Columns 0 to 49 hit the last cell added to an area; 50 to 59 belong to none, so one lookup
    // in six is a miss.
    for (auto _ : state) benchmark::DoNotOptimize(areas.findAreaAt(step++ % 60, 199));
}

BENCHMARK(BM_ViewWarm320)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewCold320)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewWarm640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewCold640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewWarm320Events1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAreaAt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    platform::setNotifier(std::make_shared<SilentNotifier>());
    setRandomState({1, 2, 3, 4});
    // The process id keeps runs at the same time out of each other's folders.
    project = fs::temp_directory_path() / ("bench_floor_" + std::to_string(::getpid()));
    fs::create_directories(project / "Dungeon");
    fs::create_directories(project / "Graphics");
    picture_io::setProjectFolder(project);
    installKinds();
    {
        // The block ends the picture's and the map's lives before any benchmark starts.
        Image mark;
        texture(mark, 9);
        mark.saveAs((project / "Graphics/mark.png").u16string());
        MyrMap floor;
        build(floor, 200);
        floor.setPath((project / "Dungeon" / "Bench").string());
        if (!floor.save()) return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only after the run, because the load and save cases use the folder throughout.
    fs::remove_all(project);
    // The keys are the registered function names, so a renamed benchmark needs its entry changed
    // too. Times are in milliseconds: 0.020 is 20 microseconds.
    reporter.reportTimesOf({{"BM_ViewWarm320", 3.0},
                            {"BM_ViewCold320", 40.0},
                            {"BM_ViewWarm640", 10.0},
                            {"BM_ViewCold640", 160.0},
                            {"BM_ViewWarm320Events1000", 5.0},
                            {"BM_DrawRegion", 10.0},
                            {"BM_Load", 20.0},
                            {"BM_Save", 20.0},
                            {"BM_FindAreaAt", 0.020}});
    return figureStatus();
}
