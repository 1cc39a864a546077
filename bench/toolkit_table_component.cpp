// The self-drawn table's hot paths: filling 10,000 rows of 8 columns (insertRow + setValueAt)
// in an 800 x 600 window, and one page down (WM_VSCROLL, SB_PAGEDOWN) with the synchronous
// repaint of the whole window that every scroll costs.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "median_time.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table_component.h"
#include "toolkit_bench_support.h"

namespace {

using namespace toolkit;

constexpr int kRows = benchSize(10000, 100);
constexpr int kColumns = 8;

// A shown top-level window holding an 800 x 600 table with 8 columns.
struct Scene {
    Scene() {
        frame.registerWindowClass("TableBenchFrame", "", 0, IDC_ARROW);
        frame.createWindow();
        frame.getHWND()->resize(820, 620);
        frame.getHWND()->show();
        table.create(frame.getHWND());
        table.setBounds(0, 0, 800, 600);
        for (int c = 0; c < kColumns; ++c) table.addColumn("Column " + std::to_string(c), 96);
        QCoreApplication::processEvents();
    }
    void fill() {
        for (int row = 0; row < kRows; ++row) {
            table.insertRow(u"Row " + QString::number(row).toStdU16String(), -1);
            for (int c = 1; c < kColumns; ++c) table.setValueAt(u"Cell text of some length", row, c);
        }
    }
    BaseWindow frame;
    TableComponent table;
};

void BM_TableComponentFill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->fill();
        benchmark::DoNotOptimize(scene->table.getRowCount());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableComponentFill)->Unit(benchmark::kMillisecond);

// One page down and the paint it asks for, done at once (median over many pages).
double pageDownMicroseconds() {
    Scene scene;
    scene.fill();
    QWidget* viewport = static_cast<QAbstractScrollArea*>(scene.table.getHWND())->viewport();
    viewport->repaint();
    return medianMicroseconds(500, [&] {
        if (scene.table.getVerticalPosition() >= scene.table.getVerticalMax()) {
            sendMessage(scene.table.getHWND(), WM_VSCROLL, SB_TOP, 0);
        }
        sendMessage(scene.table.getHWND(), WM_VSCROLL, SB_PAGEDOWN, 0);
        viewport->repaint();
    });
}

}  // namespace

int main(int argc, char** argv) {
    ToolkitBenchApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportTime("TableComponent: 10,000 x 8 by insertRow + setValueAt", reporter.timeOf("BM_TableComponentFill"), 50,
          "ms");
    reportTime("TableComponent: page down + synchronous repaint (median)", pageDownMicroseconds() / 1000.0, 5, "ms");
    return figureStatus();
}
