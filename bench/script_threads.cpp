// ScriptThreadList::step: one frame's turn with one waiting script, and with ten (only the
// newest advances).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "media/script_threads.h"
#include "platform/main_thread.h"
#include "ratio_reporter.h"
#include "script/script_library.h"

namespace {

// A script that waits one frame, forever.
constexpr const char16_t* kWaiter = u"while (true) { waitFrame(0); }";

void stepWith(benchmark::State& state, int scripts) {
    ScriptThreadList& list = ScriptThreadList::getInstance();
    for (int i = 0; i < scripts; ++i) startScript(kWaiter);
    for (auto _ : state) list.step();
    list.stopAll();
}
void BM_StepOneWaitingScript(benchmark::State& state) { stepWith(state, 1); }
void BM_StepTenWaitingScripts(benchmark::State& state) { stepWith(state, 10); }
BENCHMARK(BM_StepOneWaitingScript)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepTenWaitingScripts)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    platform::MainThread::setCurrentThreadAsMain();
    initScriptLibrary();
    registerGlobalWaits();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // In microseconds, the benchmarks' unit.
    reporter.reportTimeOf("one waiting script's step", "BM_StepOneWaitingScript", 100.0, "us");
    reporter.reportTimeOf("ten waiting scripts' step", "BM_StepTenWaitingScripts", 100.0, "us");
    return figureStatus();
}
