// The floor pane as the author paints: a 200-cell pencil stroke on a 100 x 100 floor with its
// pictures, at the largest zoom, through mouse moves on the real pane with every repaint the
// moves ask for drawn before the next one. Reported per cell.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "editor/map/core/floor_edit_controller.h"
#include "editor/map/myr_ded_ozozor.h"
#include "media/picture_io.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "silent_notifier.h"
#include "smoke_mode.h"
#include "stderr_notifier.h"
#include "toolkit/handles.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStrokeCells = benchSize(200, 3);

fs::path root;

// 16-pixel tiles in distinct colours: floor kinds in a 4 x 4 sheet, walls in a strip.
bool writePictures() {
    fs::create_directories(root / "Graphics/System");
    fs::create_directories(root / "Graphics/Dungeon");
    QImage floors(64, 64, QImage::Format_RGB32);
    for (int i = 0; i < 16; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) floors.setPixel(i % 4 * 16 + x, i / 4 * 16 + y, qRgb(i * 15, 200 - i * 10, 90));
    QImage walls(64, 16, QImage::Format_RGB32);
    walls.fill(qRgb(0, 255, 0));
    for (int k = 1; k < 4; ++k)
        for (int x = 0; x < 16; ++x) walls.setPixel(k * 16 + x, 7, qRgb(40 * k, 40, 40));
    return floors.save(QString::fromStdString((root / "Graphics/System/floor2D.png").string())) &&
           walls.save(QString::fromStdString((root / "Graphics/Dungeon/wall2D.png").string()));
}

// "Big": 100 x 100 cells of every kind with walls, saved into the project's map folder.
bool writeFloor() {
    editor::FloorEditController maker(root / "maker");
    maker.setMapFolder(root / "project");
    MyrMap& floor = maker.getMapData();
    floor.setWidth(100);
    floor.setHeight(100);
    floor.loadImage(MyrMapImage::Floor2D, u"Graphics/System/floor2D.png");
    floor.loadImage(MyrMapImage::Wall2D, u"Graphics/Dungeon/wall2D.png");
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            floor.getCell(x, y).attribute = static_cast<uint8_t>((x * 7 + y) % 16);
            if ((x + y) % 5 == 0) floor.setWall(1 + (x % 3), Direction::North, x, y);
        }
    return maker.saveMapToTempAs("Big") && maker.saveAll(false);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Every update the last event asked for, drawn now.
void drawPending(QWidget* window) {
    QApplication::processEvents();
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(window, &request);
}

void BM_StrokeAtLargestZoom(benchmark::State& state) {
    QWidget parent;
    parent.resize(1620, 1020);
    editor::MyrDedOzozor pane(root / "work");
    pane.setMapFolder(root / "project");
    if (!pane.create(&parent)) {
        state.SkipWithError("the pane was not made");
        return;
    }
    pane.setBounds(0, 0, 1600, 1000);
    parent.show();
    if (!pane.openMap("Big")) {
        state.SkipWithError("the floor did not open");
        return;
    }
    while (pane.zoomIn()) {
    }
    pane.onCommand(9, 0);
    QWidget* viewport = static_cast<QAbstractScrollArea*>(pane.getHWND())->viewport();
    drawPending(&parent);
    const editor::FloorEditController& controller = pane.getController();
    const int size = controller.getCellSize();
    const int columns = std::max(controller.getPageColumns() - 1, 1);
    const auto centre = [&](int i) {
        // Row by row, back and forth, over the cells shown.
        const int row = i / columns;
        const int column = row % 2 == 0 ? i % columns : columns - 1 - i % columns;
        return QPoint(controller.getOriginX() + column * size + size / 2, controller.getOriginY() + row * size + size / 2);
    };
    int tile = 1;
    double strokeSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pane.setCurrentTile(tile);
        tile = tile % 15 + 1;
        sendMouse(viewport, QEvent::MouseButtonPress, centre(0));
        drawPending(&parent);
        for (int i = 1; i < kStrokeCells; ++i) {
            sendMouse(viewport, QEvent::MouseMove, centre(i));
            drawPending(&parent);
        }
        sendMouse(viewport, QEvent::MouseButtonRelease, centre(kStrokeCells - 1));
        drawPending(&parent);
        strokeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double cells = static_cast<double>(state.iterations()) * kStrokeCells;
    state.counters["per_cell_ms"] = cells > 0 ? strokeSeconds * 1000.0 / cells : 0.0;
}

BENCHMARK(BM_StrokeAtLargestZoom)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // What goes wrong while the project is made is said; the stroke itself stays quiet.
    platform::setNotifier(std::make_shared<StderrNotifier>());
    root = fs::temp_directory_path() / ("bench_floor_stroke_" + std::to_string(::getpid()));
    // The working folders of the pane and of the controller that writes the floor: a floor is
    // saved into an existing folder only.
    for (const char* folder : {"work", "maker", "project"}) fs::create_directories(root / folder);
    picture_io::setProjectFolder(root);
    const char* failed = !writePictures() ? "the pictures" : !writeFloor() ? "the floor" : nullptr;
    if (failed) {
        std::fprintf(stderr, "bench_floor_stroke: %s could not be written\n", failed);
        fs::remove_all(root);
        return 1;
    }
    platform::setNotifier(std::make_shared<SilentNotifier>());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(root);
    // A stroke keeps up with the pointer when a cell is painted and shown within a quarter of a
    // 60 Hz frame.
    reportTime("one cell of a pencil stroke at the largest zoom", reporter.timeOf("BM_StrokeAtLargestZoom") / kStrokeCells,
               4.0, "ms");
    return figureStatus();
}
