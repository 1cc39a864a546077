// The dungeon generator: one floor per iteration, seeds 1-20 in turn, passage 40, for each
// layout and dead-end mode on 100 x 100 and 20 x 20, and the generator's peak memory beyond
// the floor on 100 x 100.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "map/dungeon_generator.h"
#include "map/myr_map.h"
#include "peak_memory.h"
#include "ratio_reporter.h"

namespace {

void generateFloors(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int layout = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    MyrMap floor;
    floor.setWidth(size);
    floor.setHeight(size);
    uint32_t seed = 0;
    for (auto _ : state) {
        generator::SeededRandomSource random(generator::seedState(1 + seed++ % 20));
        generator::DungeonGenerator generator(random);
        generator.setLayout(layout);
        generator.setDeadEndMode(mode);
        generator.setPassageRatio(60);
        generator.generate(&floor);
        benchmark::DoNotOptimize(floor.getCells().data());
    }
}

}  // namespace

BENCHMARK(generateFloors)
    ->Name("BM_Generate")
    ->ArgsProduct({{100, 20}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int size : {100, 20})
        for (int layout : {0, 1})
            for (int mode : {0, 1, 2}) {
                const std::string name = "BM_Generate/" + std::to_string(size) + "/" + std::to_string(layout) + "/" +
                                         std::to_string(mode);
                reporter.reportTimeOf(name.c_str(), name, size == 100 ? 20.0 : 1.0);
            }
    // Peak memory of one 100 x 100 run beyond the floor itself.
    MyrMap floor;
    floor.setWidth(100);
    floor.setHeight(100);
    resetPeak();
    const size_t before = peakResidentBytes();
    generator::SeededRandomSource random(generator::seedState(1));
    generator::DungeonGenerator generator(random);
    generator.generate(&floor);
    const double extraMb = static_cast<double>(peakResidentBytes() - before) / (1024.0 * 1024.0);
    reportFigure("generator peak memory", extraMb, 4.0, "MB");
    return figureStatus();
}
