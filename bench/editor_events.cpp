// The floor editor's side panes and dialogs on their hot paths. The event table: its refresh after
// every event change, and a move of one event from one end of the list to the other, both with
// 500 events. Photo to map: a 1024 x 1024 RGB picture with walls on a 10-pixel
// grid, tile size 10, thickness 2 and 64 removed colours onto a 100 x 100 floor (loading through
// the picture pane against Qt's own PNG decoding, the conversion alone, a paint of 1000 x 800
// visible pixels). The area pane: updateAreas with 161 areas. The tile settings page over 256
// kinds: opening it, and its OK against the list's own save.
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "editor/map/area_setting_pane.h"
#include "editor/map/event_table_pane.h"
#include "editor/map/event_tile_dialog.h"
#include "editor/map/photo_to_map_dialog.h"
#include "dialog_bench_support.h"
#include "figure_report.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "in_turn.h"
#include "map/area_manager.h"
#include "map/event_manager.h"
#include "map/myr_map.h"
#include "map/photo_conversion.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "silent_notifier.h"
#include "toolkit/property_sheet.h"

namespace {

constexpr int kEvents = benchSize(500, 10);

void fill(EventManager& events) {
    for (int i = 0; i < kEvents; ++i) {
        auto event = std::make_unique<GameEvent>(u"Event " + std::u16string(1, char16_t(u'A' + i % 26)), u"Zweit",
                                                 (i * 37) % 100, (i * 53) % 100, u"say();", i % 16, i % 3, 0, 0);
        event->setConditions(i % 4 == 0 ? 2 : -1);
        events.addEvent(std::move(event));
    }
}

struct Table {
    QWidget parent;
    editor::EventTablePane pane;
    EventManager events;
    Table() {
        parent.resize(600, 800);
        pane.create(&parent);
        pane.setBounds(0, 0, 600, 800);
        fill(events);
        pane.setEventManager(&events);
    }
};

void BM_EventTableRefresh500(benchmark::State& state) {
    Table table;
    for (auto _ : state) table.pane.refresh();
}

void BM_EventMove500(benchmark::State& state) {
    Table table;
    int step = 0;
    for (auto _ : state) {
        table.events.moveEvent(step % 2 ? kEvents - 1 : 0, step % 2 ? 0 : kEvents - 1);
        ++step;
    }
}

BENCHMARK(BM_EventTableRefresh500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventMove500)->Unit(benchmark::kMillisecond);


namespace fs = std::filesystem;

fs::path photoPath;

// Light paper with slightly varied colours (64 of them, all removed) and dark walls every
// 10 pixels.
void writePhoto() {
    const int side = benchSize(1024, 64);
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool wall = x % 10 == 0 || y % 10 == 0;
            picture.setPixel(x, y, wall ? 0xFF202060u : 0xFFC0C0C0u + static_cast<uint32_t>((x * 7 + y * 3) % 64));
        }
    picture.save(QString::fromStdString(photoPath.string()));
}

void removePaper(RemovedColors& removed) {
    for (uint32_t i = 0; i < 64; ++i) removed.remove(0xC0C0C0u + i);
}

// The picture pane with the photo loaded at tile size 10 and the paper removed.
void loadPhoto(editor::PhotoImageWindow& pane) {
    pane.setTileSize(10);
    pane.loadPicture(toWide(photoPath.string()));
    removePaper(pane.getRemovedColors());
}

void newFloor(MyrMap& floor) {
    floor.setWidth(100);
    floor.setHeight(100);
}

// Qt's own decoding of the photo (one call).
void readWithQt() {
    QImageReader reader(QString::fromStdString(photoPath.string()), "png");
    benchmark::DoNotOptimize(reader.read());
}

// The picture pane's load of the photo, its grid and the conversion onto a new floor (one call).
void loadGridConvert() {
    editor::PhotoImageWindow pane;
    loadPhoto(pane);
    MyrMap floor;
    newFloor(floor);
    convertPhoto(pane.getPixels(), pane.getRemovedColors(), pane.getGrid(), 2, floor);
    benchmark::DoNotOptimize(floor.getCell(5, 5));
}

void BM_PhotoConvert(benchmark::State& state) {
    editor::PhotoImageWindow pane;
    loadPhoto(pane);
    MyrMap floor;
    newFloor(floor);
    for (auto _ : state) {
        convertPhoto(pane.getPixels(), pane.getRemovedColors(), pane.getGrid(), 2, floor);
        benchmark::DoNotOptimize(floor.getCell(5, 5));
    }
}

void BM_PhotoPanePaint(benchmark::State& state) {
    editor::PhotoImageWindow pane;
    loadPhoto(pane);
    Graphics surface(1000, 800 + editor::PhotoImageWindow::kStatusHeight);
    for (auto _ : state) pane.paint(surface);
}

void BM_AreaPaneUpdate161(benchmark::State& state) {
    AreaManager areas;
    for (int number = 1; number <= 161; ++number) areas.insertArea(AreaModel(number, number % 100, number / 100));
    QWidget parent;
    editor::AreaSettingPane pane;
    pane.create(&parent);
    pane.setBounds(0, 0, editor::AreaSettingPane::kWidth, 700);
    pane.setAreaManager(&areas, -1);
    areas.setCurrentIndex(80);
    for (auto _ : state) pane.updateAreas();
}

// ---- the tile settings page over 256 kinds: opening the sheet to its first paint, and OK
// (the page's save) against the list's own save of the same kinds ----

fs::path projectRoot;

void writeKinds() {
    fs::create_directories(projectRoot / "Data");
    fs::create_directories(projectRoot / "Graphics/System");
    GameDataIO::getInstance().setDataFolder(projectRoot / "Data");
    picture_io::setProjectFolder(projectRoot);
    MyrFloorList list;
    list.load("EventFloor.xml", 0);
    for (int i = 0; i < 256; ++i) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setName(u"Kind " + toWide(std::to_string(i)));
        kind->setTexture(i % 2 ? u"Graphics/Dungeon/Floors/stone.png" : u"");
        kind->setWarp(i % 7 == 0);
        kind->setDisplayPosition(i % 3);
        kind->setScriptBefore(i % 4 ? u"" : u"var step = 1;\nstep = step + 1;");
        kind->setScriptAfter(i % 5 ? u"" : u"done();");
        list.insert(std::move(kind), -1);
    }
    list.save();
    // A palette of 16 x 16 cells of 16 pixels: one per kind.
    QImage palette(256, 256, QImage::Format_RGB32);
    palette.fill(0xFF808080u);
    palette.save(QString::fromStdString((projectRoot / "Graphics/System/eventFloor.png").string()));
    MyrFloorList::getInstance().load("EventFloor.xml", 0);
}

void BM_TileSettingsOpen256(benchmark::State& state) {
    modalToFirstPaint(state, [] {
        toolkit::PropertySheetDialog sheet;
        sheet.initialize(nullptr, "Tile Settings", "IDD_DIALOG");
        editor::MyrEventTileDialog page;
        sheet.addPage(page, "EventFloor");
        sheet.show(0);
    });
}

void BM_TileSettingsOk256(benchmark::State& state) {
    editor::MyrEventTileDialog page;
    toolkit::Dialog::showModeless(nullptr, page);
    for (auto _ : state) benchmark::DoNotOptimize(page.save());
    page.close(0);
    QCoreApplication::processEvents();
}

void BM_FloorListSave256(benchmark::State& state) {
    MyrFloorList list;
    list.load("EventFloor.xml", 0);
    for (auto _ : state) benchmark::DoNotOptimize(list.save());
}

BENCHMARK(BM_TileSettingsOpen256)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TileSettingsOk256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorListSave256)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PhotoConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPanePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaPaneUpdate161)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    platform::setNotifier(std::make_shared<SilentNotifier>());
    MyrFloorList& kinds = MyrFloorList::getInstance();
    for (int i = 0; i < 16; ++i) kinds.insert(std::make_unique<MyrFloorData>(), kinds.size());
    FlagDatabase& flags = FlagDatabase::getInstance();
    for (int i = 0; i < 100; ++i) {
        auto flag = std::make_unique<FlagModel>();
        flag->setId(i);
        flag->setName(u"Flag");
        flags.insert(std::move(flag), flags.size());
    }
    const fs::path root = fs::temp_directory_path() / ("bench_editor_events_" + std::to_string(::getpid()));
    fs::create_directories(root);
    photoPath = root / "photo.png";
    writePhoto();
    projectRoot = root / "project";
    writeKinds();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The load, grid and conversion against Qt's decoding alone, timed in turn (bench/in_turn.h):
    // timed one benchmark after the other, the ratio of the same build swung from 1.03x to 1.34x.
    const double photoRatio = timeInTurn(5, 51, loadGridConvert, readWithQt).ratio();
    fs::remove_all(root);
    const auto time = [&reporter](const char* name) { return reporter.timeOf(name); };
    const struct { const char* name; double target; } targets[] = {
        {"BM_EventTableRefresh500", 30.0}, {"BM_EventMove500", 30.0}, {"BM_PhotoConvert", 1.0},
        {"BM_PhotoPanePaint", 12.0},       {"BM_AreaPaneUpdate161", 10.0},
        {"BM_TileSettingsOpen256/iterations:5", 150.0}};
    for (const auto& target : targets) {
        const double ms = time(target.name);
        if (ms <= 0) figureStatus() = 1;
        reportFigure(target.name, ms, target.target, "ms");
    }
    reportTime("photo load + grid + convert / QImageReader, in turn (CPU)", photoRatio, 1.3, "x");
    // Both writes wait on the disk's flush, which varies far more than the work: CPU time.
    const auto cpu = [&reporter](const char* name) { return reporter.cpuTimes[name]; };
    const double okRatio = cpu("BM_TileSettingsOk256") / std::max(cpu("BM_FloorListSave256"), 1e-9);
    reportFigure("tile settings OK / MyrFloorList::save (CPU)", okRatio, 1.3, "x");
    return figureStatus();
}
