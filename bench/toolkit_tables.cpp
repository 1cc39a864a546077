// Table (the list view): filling 10,000 rows of 8 columns with insertItem + setItemText, the
// view's coalesced layout included; and one page down (WM_VSCROLL, SB_PAGEDOWN) with the
// synchronous repaint while the parent answers NM_CUSTOMDRAW for every painted row.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "median_time.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table.h"
#include "toolkit_bench_support.h"

namespace {

using namespace toolkit;

constexpr int kRows = benchSize(10000, 100);
constexpr int kColumns = 8;

// The table's parent: every painted row is offered to it, and every seventh gets a colour.
class Owner : public BaseWindow {
public:
    Owner() { registerWindowClass("TableBenchOwner", "", 0, IDC_ARROW); }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lParam)->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            ++rowsOffered;
            if (draw->dwItemSpec % 7 == 0) {
                draw->clrTextBk = 0x80E0FF;
                return CDRF_NEWFONT;
            }
            return CDRF_DODEFAULT;
        }
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    long rowsOffered = 0;
};

struct Fixture {
    Fixture() {
        owner.createWindow();
        owner.getHWND()->resize(800, 600);
        owner.getHWND()->show();
        table.create(owner.getHWND(), false);
        table.setBounds(0, 0, 800, 600);
        for (int c = 0; c < kColumns; ++c) table.addColumn("Column " + std::to_string(c), 96);
    }
    void fill() {
        for (int row = 0; row < kRows; ++row) {
            table.insertItem("Row " + std::to_string(row), -1);
            for (int c = 1; c < kColumns; ++c) table.setItemText("Cell " + std::to_string(c), row, c);
        }
        QCoreApplication::processEvents();  // the one layout of this turn
    }
    Owner owner;
    Table table;
};

void BM_TableFill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        fixture->fill();
        state.PauseTiming();
        fixture.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The median time of a page down with its repaint; `rowsOffered` the rows offered to the parent
// per page down over the rows a page shows.
double pageDownMedian(double& rowsOffered) {
    Fixture fixture;
    fixture.fill();
    auto* list = static_cast<QAbstractScrollArea*>(fixture.table.getHWND());
    list->viewport()->repaint();
    const long before = fixture.owner.rowsOffered;
    long pages = 0;
    const double median = medianMicroseconds(300, [&] {
        ++pages;
        if (sendMessage(list, LVM_GETTOPINDEX) + 2 * sendMessage(list, LVM_GETCOUNTPERPAGE) >= kRows) {
            sendMessage(list, WM_VSCROLL, SB_TOP, 0);
        }
        sendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
        list->viewport()->repaint();
    });
    const double perPage = static_cast<double>(sendMessage(list, LVM_GETCOUNTPERPAGE));
    rowsOffered = pages > 0 && perPage > 0 ? static_cast<double>(fixture.owner.rowsOffered - before) / pages / perPage : -1;
    return median / 1000.0;
}

}  // namespace

BENCHMARK(BM_TableFill)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    ToolkitBenchApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double rowsOffered = 0;
    const double page = pageDownMedian(rowsOffered);
    reportTime("Table: 10,000 x 8 with insertItem + setItemText", reporter.timeOf("BM_TableFill"), 50, "ms");
    reportTime("Table: page down + repaint, NM_CUSTOMDRAW per row", page, 5, "ms");
    // Only the rows shown are drawn (the row partly shown below them counts as one more).
    reportFigure("Table: rows offered per page down / rows a page shows", rowsOffered, 1.1, "x");
    return figureStatus();
}
