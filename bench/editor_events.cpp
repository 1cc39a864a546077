// The event table's hot paths: its refresh after every event change, and a move of one event
// (the list written out and read back in the new order), both with 500 events.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "editor/map/event_table_pane.h"
#include "figure_report.h"
#include "map/event_manager.h"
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct { const char* name; double target; } targets[] = {
        {"BM_EventTableRefresh500", 30.0},
        {"BM_EventMove500", 30.0},
    };
    for (const auto& target : targets) {
        const double ms = reporter.timeOf(target.name);
        if (ms <= 0) figureStatus() = 1;
        reportFigure(target.name, ms, target.target, "ms");
    }
    return figureStatus();
}
