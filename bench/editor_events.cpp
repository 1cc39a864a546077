// The floor editor's side panes and dialogs on their hot paths. The event table: its refresh after
// every event change, and a move of one event (the list written out and read back in the new
// order), both with 500 events. Photo to map: a 1024 x 1024 RGB picture with walls on a 10-pixel
// grid, tile size 10, thickness 2 and 64 removed colours onto a 100 x 100 floor (loading through
// the picture pane against Qt's own PNG decoding, the conversion alone, a paint of 1000 x 800
// visible pixels). The area pane: updateAreas with 161 areas.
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
#include "editor/map/photo_to_map_dialog.h"
#include "figure_report.h"
#include "foundation/text_conversion.h"
#include "map/area_manager.h"
#include "map/event_manager.h"
#include "map/myr_map.h"
#include "map/photo_conversion.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "silent_notifier.h"

namespace {

void fill(EventManager& events) {
    for (int i = 0; i < 500; ++i) {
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
        editor::moveEventInList(table.events, step % 2 ? 499 : 0, step % 2 ? 0 : 499);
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
    QImage picture(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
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

void BM_PhotoQImageReader(benchmark::State& state) {
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(photoPath.string()), "png");
        benchmark::DoNotOptimize(reader.read());
    }
}

void BM_PhotoLoadGridConvert(benchmark::State& state) {
    for (auto _ : state) {
        editor::PhotoImageWindow pane;
        loadPhoto(pane);
        MyrMap floor;
        newFloor(floor);
        convertPhoto(pane.getPixels(), pane.getRemovedColors(), pane.getGrid(), 2, floor);
        benchmark::DoNotOptimize(floor.getCell(5, 5));
    }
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

BENCHMARK(BM_PhotoQImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoLoadGridConvert)->Unit(benchmark::kMillisecond);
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(root);
    const auto time = [&reporter](const char* name) { return reporter.timeOf(name); };
    const struct { const char* name; double target; } targets[] = {
        {"BM_EventTableRefresh500", 30.0}, {"BM_EventMove500", 30.0}, {"BM_PhotoConvert", 1.0},
        {"BM_PhotoPanePaint", 12.0},       {"BM_AreaPaneUpdate161", 10.0}};
    for (const auto& target : targets) {
        const double ms = time(target.name);
        if (ms <= 0) figureStatus() = 1;
        reportFigure(target.name, ms, target.target, "ms");
    }
    const double ratio = time("BM_PhotoLoadGridConvert") / std::max(time("BM_PhotoQImageReader"), 1e-9);
    reportFigure("photo load + grid + convert / QImageReader", ratio, 1.3, "x");
    return figureStatus();
}
