// The hand-over between the main thread and a script thread, once per frame per waiting
// script: resumeAndWait on a worker that suspends itself again at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "median_time.h"
#include "foundation/thread.h"
#include "platform/main_thread.h"

namespace {

class Yielder : public Thread {
public:
    ~Yielder() override { stop(); }
    int32_t run() override {
        while (!isStopRequested()) suspend();
        return 0;
    }
};

std::vector<std::unique_ptr<Yielder>> startWorkers(size_t count) {
    std::vector<std::unique_ptr<Yielder>> workers;
    for (size_t i = 0; i < count; ++i) {
        workers.push_back(std::make_unique<Yielder>());
        workers.back()->start();
        workers.back()->waitForSuspension();
    }
    return workers;
}

void handOverRound(std::vector<std::unique_ptr<Yielder>>& workers) {
    for (auto& worker : workers) worker->resumeAndWait();
}

void BM_ResumeAndWait(benchmark::State& state) {
    auto workers = startWorkers(1);
    for (auto _ : state) handOverRound(workers);
}
BENCHMARK(BM_ResumeAndWait)->UseRealTime();

void BM_RoundOf50Workers(benchmark::State& state) {
    auto workers = startWorkers(50);
    for (auto _ : state) handOverRound(workers);
}
BENCHMARK(BM_RoundOf50Workers)->UseRealTime()->Unit(benchmark::kMicrosecond);

void printRatios() {
    auto one = startWorkers(1);
    const double single = medianMicroseconds(20000, [&] { handOverRound(one); });
    std::printf("resumeAndWait, one worker: median %.2f us, target 20 us, ratio %.3f\n", single,
                single / 20.0);
    auto fifty = startWorkers(50);
    const double round = medianMicroseconds(500, [&] { handOverRound(fifty); });
    std::printf("resumeAndWait, round of 50 workers: median %.1f us, target 2000 us, ratio %.3f\n",
                round, round / 2000.0);
}

}  // namespace

int main(int argc, char** argv) {
    platform::MainThread::setCurrentThreadAsMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
