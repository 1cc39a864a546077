// The floor editor's hot paths: a pencil stroke through the controller, the commit after a
// stroke, the undo history at 10,000 entries, drawing the back buffer and the overlay (whole
// client and the boxes a pointer move changes), opening a floor and save-all of many floors.
// The floor: 100 x 100 cells with walls, 500 events and 20 areas.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "database/event_floor_list.h"
#include "editor/grid/myr_map_tile_pane2.h"
#include "editor/map/core/floor_drawing.h"
#include "editor/map/core/floor_edit_controller.h"
#include "figure_report.h"
#include "media/bitmap.h"
#include "media/picture_io.h"
#include "peak_memory.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "silent_notifier.h"

namespace {

namespace fs = std::filesystem;

// Scratch folder of this run. main sets it before the benchmarks run, because makeEditor derives
// the work and project folders from it, and deletes it once they are done.
fs::path root;
// Written by BM_Undo10000 and read by main after the run. When the benchmark function is entered
// several times, the last entry's figure stays.
size_t undoPeakBytes = 0;

// Also the modulus for cell and event coordinates, so these stay inside the floor at either size
// benchSize can give.
constexpr int kSide = benchSize(100, 10);       // the floor's width and height
constexpr int kUndoEntries = benchSize(10000, 20);

// Fills the floor with a fixed arithmetic pattern, so every run works on the same data. Cell (3,
// 2) gets attribute (21 + 2) % 16 = 7 and, as 3 + 2 is a multiple of 5, a north wall of kind 1 + 3
// % 3 = 1.
void build(MyrMap& floor) {
    floor.setWidth(kSide);
    floor.setHeight(kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            floor.getCell(x, y).attribute = static_cast<uint8_t>((x * 7 + y) % 16);
            if ((x + y) % 5 == 0) floor.setWall(1 + (x % 3), Direction::North, x, y);
        }
    // On a side of 100 the coordinates repeat after 100 events, since event 100 is at (0, 0) again
    // like event 0. The 500 events therefore share 100 cells, five on each.
    for (int i = 0; i < benchSize(500, 5); ++i)
        floor.getEventManager().addEvent(
            std::make_unique<GameEvent>(u"e", u"", (i * 37) % kSide, (i * 53) % kSide, u"", i % 16, 0, 0, 0));
    // Each area is a block 5 cells wide and 4 high on the diagonal. k starts at 1 because k = 0
    // would give the corner already passed to the constructor. The last one, a = 19, spans x 95 to
    // 99 and y 95 to 98, just inside the floor.
    for (int a = 0; a < benchSize(20, 2); ++a) {
        AreaModel area(a + 1, a * 5, a * 5);
        for (int k = 1; k < 20; ++k) area.addCell(a * 5 + k % 5, a * 5 + k / 5);
        floor.getAreaManager().insertArea(area);
    }
}

// The floor is filled directly through the map data, not through edits, so updateCommitted has to
// come after build. Benchmarks that need a deep history pass their own undoLimit.
std::unique_ptr<editor::FloorEditController> makeEditor(int undoLimit = 10) {
    auto editor = std::make_unique<editor::FloorEditController>(root / "work", undoLimit);
    editor->setMapFolder(root / "project");
    build(editor->getMapData());
    editor->updateCommitted();
    editor->setClientSize(1920, 1080);
    return editor;
}

void BM_Stroke100(benchmark::State& state) {
    auto editor = makeEditor();
    editor->layerCommand(10);
    int value = 1;
    for (auto _ : state) {
        // The tile runs through 1 to 13 and differs from the previous stroke's, so a stroke does
        // not just repaint cells with the tile they already hold.
        editor->setCurrentTile(value = value % 13 + 1);
        editor->press(editor::MouseButton::Left, 28, 28);
        // The pointer goes down 16 pixels and right 4 per move, and both offsets wrap at 790: move
        // 50 has 800 % 790 = 10, so y is 38. One iteration is the whole stroke from press to
        // release.
        for (int i = 0; i < benchSize(200, 3); ++i) editor->mouseMove(28 + (i * 4) % 790, 28 + (i * 16) % 790);
        editor->release(editor::MouseButton::Left, 100, 100);
    }
}

void BM_CommitEdits(benchmark::State& state) {
    auto editor = makeEditor();
    uint8_t value = 0;
    for (auto _ : state) {
        // The cell must differ at each commit, or there would be no edit to commit. The counter
        // wraps from 255 to 0, which is still a change.
        editor->getMapData().getCell(kSide / 2, kSide / 2).attribute = ++value;
        editor->commitEdits();
    }
}

// Measures the history on its own, without the controller: push, undo and redo of kUndoEntries
// rectangles over a bare cell grid.
void BM_Undo10000(benchmark::State& state) {
    struct Cells : AbstractUndoableEdit<FloorCell> {
        MyrMap::CellGrid cells{};
        FloorCell* getData() override { return cells.data(); }
        int getStride() override { return 100; }
    };
    // The peak is reset before the starting value is read, so that memory used by earlier
    // benchmarks does not hide the growth measured here.
    resetPeak();
    const size_t start = peakResidentBytes();
    for (auto _ : state) {
        // Declared before the history, which is given a raw pointer to it, so the edit is
        // destroyed after the history.
        auto edit = std::make_unique<Cells>();
        UndoManager<FloorCell> history(kUndoEntries);
        history.setEdit(edit.get());
        for (int i = 0; i < kUndoEntries; ++i) {
            // Squares of 1 to 10 cells a side. The origin stays below 90, so the far edge is at
            // most 89 + 9 = 98 and fits the stride of 100. Entry 99 covers x 9 to 18 and y 1 to
            // 10.
            const int size = 1 + i % 10;
            history.push(i % 90, (i / 90) % 90, i % 90 + size - 1, (i / 90) % 90 + size - 1);
        }
        // Runs until undo reports that nothing is left, so the redo loop below has the full
        // history to replay.
        while (history.undo()) {
        }
        while (history.redo()) {
        }
    }
    undoPeakBytes = peakResidentBytes() - start;
}

void BM_ControllerUndo10000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = makeEditor(kUndoEntries);
        for (int i = 0; i < kUndoEntries; ++i) {
            // Flipping the lowest bit guarantees a difference for each commit. With a side of 100,
            // the 10,000 entries touch each cell exactly once.
            editor->getMapData().getCell(i % kSide, (i / kSide) % kSide).attribute ^= 1;
            editor->commitEdits();
        }
        state.ResumeTiming();
        while (editor->undo()) {
        }
    }
}

void repaint(benchmark::State& state, int zooms) {
    auto editor = makeEditor();
    for (int i = 0; i < zooms; ++i) editor->zoom(true);
    Graphics back(1920, 1080);
    Graphics overlay(1920, 1080);
    for (auto _ : state) {
        // The back buffer comes first because the overlay is drawn from it.
        editor::drawFloorBackBuffer(back, *editor);
        editor::drawFloorOverlay(overlay, back, *editor, {0, 0, 1920, 1080}, true, nullptr);
    }
}

void BM_FullRepaint16(benchmark::State& state) { repaint(state, 0); }
void BM_FullRepaint64(benchmark::State& state) { repaint(state, 6); }

// Times one pointer move and the overlay redraw it causes, either for the whole client or for just
// the changed box. The back buffer is drawn once, before the timed loop, and reused by every move.
void pointerMoves(benchmark::State& state, bool whole) {
    auto editor = makeEditor();
    editor->zoom(true);
    editor->zoom(true);
    Graphics back(1920, 1080);
    Graphics overlay(1920, 1080);
    editor::drawFloorBackBuffer(back, *editor);
    int i = 0;
    for (auto _ : state) {
        // Must be read before mouseMove, because the box where the cursor was has to be redrawn
        // too.
        const Rect before = editor::floorCursorBox(*editor);
        editor->mouseMove(40 + (i * 7) % 1500, 40 + (i * 3) % 900);
        ++i;
        const Rect after = editor::floorCursorBox(*editor);
        const int left = std::min(before.x, after.x);
        const int top = std::min(before.y, after.y);
        // The smallest rectangle holding both cursor boxes. Boxes of 16 x 16 at (40, 40) and (56,
        // 40) give 32 x 16 at (40, 40).
        const Rect box = whole ? Rect{0, 0, 1920, 1080}
                               : Rect{left, top, std::max(before.x + before.width, after.x + after.width) - left,
                                      std::max(before.y + before.height, after.y + after.height) - top};
        editor::drawFloorOverlay(overlay, back, *editor, box, true, nullptr);
    }
}

void BM_PointerMove(benchmark::State& state) { pointerMoves(state, false); }
void BM_PointerMoveWholeOverlay(benchmark::State& state) { pointerMoves(state, true); }

void BM_OpenMap(benchmark::State& state) {
    auto editor = makeEditor();
    // Saved once before the loop, so only the opening is timed.
    editor->saveMapToTempAs("Big");
    for (auto _ : state) editor->openMap("Big");
}

void BM_SaveAll200(benchmark::State& state) {
    auto editor = makeEditor();
    for (int i = 0; i < benchSize(200, 2); ++i) editor->saveMapToTempAs("F" + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        // Removed outside the timing, so each save-all starts without the files the previous one
        // wrote. On the first pass the folder may not exist, which remove_all accepts.
        fs::remove_all(root / "project");
        state.ResumeTiming();
        if (!editor->saveAll(false)) state.SkipWithError("save-all failed");
    }
}

// The "Tile" palette of a 5 x 40-tile sheet painted into 200 x 600 pixels.
void BM_PaletteRepaint(benchmark::State& state) {
    Graphics sheet(5 * 16, 40 * 16);
    for (int i = 0; i < 200; ++i) {
        sheet.setFillColor(static_cast<COLORREF>(0x102030 * (i + 1)));
        // Tiles run row by row, five to a row: tile 7 lands at (32, 16). The 200 tiles cover the
        // 80 x 640 sheet exactly.
        sheet.fillRect(i % 5 * 16, i / 5 * 16, 16, 16);
    }
    editor::MyrMapTilePane2 palette;
    // The palette gets a pointer to the sheet's image, so the sheet is declared first and outlives
    // it.
    palette.setImage(&sheet.getImage());
    Graphics surface(200, 600);
    for (auto _ : state) {
        palette.paint(surface);
        benchmark::DoNotOptimize(surface.getImage().getBitmap().getBits());
    }
}

BENCHMARK(BM_Stroke100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitEdits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo10000)->Unit(benchmark::kMillisecond);
// The count is fixed because the library chooses its own count from timed work only, and the
// untimed set-up here would be repeated for each added iteration.
BENCHMARK(BM_ControllerUndo10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullRepaint16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveWholeOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAll200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaletteRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is constructed, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    platform::setNotifier(std::make_shared<SilentNotifier>());
    // The process id keeps runs at the same time out of each other's files.
    root = fs::temp_directory_path() / ("bench_editor_map_" + std::to_string(::getpid()));
    fs::create_directories(root / "work");
    picture_io::setProjectFolder(root);
    MyrFloorList& kinds = MyrFloorList::getInstance();
    // One floor kind for each attribute value that build produces, 0 to 15.
    for (int i = 0; i < 16; ++i) kinds.insert(std::make_unique<MyrFloorData>(), kinds.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(root);
    const auto time = [&reporter](const char* name) { return reporter.timeOf(name); };
    // The undo benchmark runs push, undo and redo phases together: three times one phase's target.
    const struct { const char* name; double target; } targets[] = {
        {"BM_Stroke100", 1.0},   {"BM_CommitEdits", 0.05},       {"BM_Undo10000", 30.0},
        {"BM_ControllerUndo10000/iterations:3", 100.0}, {"BM_FullRepaint16", 15.0}, {"BM_FullRepaint64", 20.0},
        {"BM_PointerMove", 0.2}, {"BM_OpenMap", 60.0}, {"BM_SaveAll200/iterations:3", 1000.0},
        {"BM_PaletteRepaint", 3.0},
    };
    for (const auto& target : targets) {
        const double ms = time(target.name);
        // A benchmark that did not run counts as missed.
        if (ms <= 0) figureStatus() = 1;
        reportFigure(target.name, ms, target.target, "ms");
    }
    reportFigure("BM_Undo10000 peak above start", undoPeakBytes / 1e6, 16.0, "MB");
    // A pointer move composes only the cursor's boxes: at least five times cheaper than the
    // whole overlay (0 when either did not run, which misses).
    const double pointer = time("BM_PointerMove");
    reportAtLeast("whole overlay / pointer move", pointer > 0 ? time("BM_PointerMoveWholeOverlay") / pointer : 0, 5.0, "x");
    return figureStatus();
}
