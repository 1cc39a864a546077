// The hand-over between the main thread and a script thread, once per frame per waiting
// script: resumeAndWait on a worker that suspends itself again at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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

// Median wall time of one call of fn, in microseconds.
template <class Fn>
double medianMicroseconds(int samples, Fn fn) {
    std::vector<double> times;
    times.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[samples / 2];
}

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
