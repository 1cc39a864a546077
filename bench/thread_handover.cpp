// The hand-over between the main thread and a script thread, once per frame per waiting
// script: resumeAndWait on a worker that suspends itself again at once. A hand-over is two
// context switches at least, whose cost is the machine's: the one-worker target is stated as a
// ratio to a bare two-thread turn measured in the same run (at most 1.5 times it); a round of 50
// workers at most 2 ms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "figure_report.h"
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

// The floor of any hand-over on this machine: two bare threads passing a turn back and forth
// through an atomic's wait and notify (two context switches each way on one core).
double bareTurnMicroseconds(int samples) {
    samples = benchSize(samples, 1);  // the other thread answers as many turns as are timed
    std::atomic<int> turn{0};
    std::thread other([&] {
        for (int i = 0; i < samples; ++i) {
            while (turn.load() != 1) turn.wait(0);
            turn.store(0);
            turn.notify_one();
        }
    });
    const double median = medianMicroseconds(samples, [&] {
        turn.store(1);
        turn.notify_one();
        while (turn.load() != 0) turn.wait(1);
    });
    other.join();
    return median;
}

void reportFigures() {
    auto one = startWorkers(1);
    const double single = medianMicroseconds(20000, [&] { handOverRound(one); });
    const double bare = bareTurnMicroseconds(20000);
    std::printf("resumeAndWait, one worker: median %.2f us; bare two-thread turn on this machine %.2f us\n", single,
                bare);
    reportRatio("resumeAndWait, one worker / bare two-thread turn", single, bare, 1.5);
    auto fifty = startWorkers(50);
    reportTime("resumeAndWait, round of 50 workers", medianMicroseconds(500, [&] { handOverRound(fifty); }), 2000,
               "us");
}

}  // namespace

int main(int argc, char** argv) {
    platform::MainThread::setCurrentThreadAsMain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportFigures();
    return figureStatus();
}
