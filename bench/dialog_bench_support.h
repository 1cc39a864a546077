#pragma once
// What the record dialog and sheet page benchmarks share: a dialog timed from its construction to
// its first paint (the close runs outside the timing), a modal window timed from its start to its
// first paint, and a record table whose selection alternates between two rows.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "toolkit/dialog.h"
#include "toolkit/table.h"

// `before` runs inside the timing ahead of each construction (a list load, for instance).
template <class Dialog, class Before>
void openToFirstPaint(benchmark::State& state, Before before) {
    for (auto _ : state) {
        before();
        Dialog dialog;
        toolkit::Dialog::showModeless(nullptr, dialog);
        benchmark::DoNotOptimize(dialog.getHWND()->grab().width());
        state.PauseTiming();
        dialog.close(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

template <class Dialog>
void openToFirstPaint(benchmark::State& state) {
    openToFirstPaint<Dialog>(state, [] {});
}

// Each iteration runs a modal window (`run` returns when it closes); the first event of its loop
// paints the active modal window once and closes it.
template <class Run>
void modalToFirstPaint(benchmark::State& state, Run run) {
    for (auto _ : state) {
        QTimer::singleShot(0, [] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) return;
            benchmark::DoNotOptimize(window->grab().width());
            window->close();
        });
        run();
    }
}

// Each iteration selects the other of `first` and `second` (the shown record stored, the other
// shown); with `paint` the table is painted after each change.
inline void alternateSelection(benchmark::State& state, toolkit::Table& table, int first, int second,
                               bool paint = false) {
    int row = first;
    for (auto _ : state) {
        table.clearSelection();
        table.selectRow(row);
        if (paint) benchmark::DoNotOptimize(table.getHWND()->grab().width());
        row = row == first ? second : first;
    }
}
