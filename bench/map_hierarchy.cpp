// The map tree document over a 5,000-item file (CP932, maps "Map0001".., folders four deep):
// reading it against the plain CP932 decode of the same bytes, writing the file's bytes, the map
// list, and moving a folder of 1,000 maps.
#include <benchmark/benchmark.h>

#include <string>

#include "figure_report.h"
#include "foundation/text_file.h"
#include "hierarchy_file.h"
#include "map/map_hierarchy.h"
#include "platform/code_page.h"
#include "platform/utf.h"
#include "ratio_reporter.h"

namespace {

const std::string& bytes() {
    static const std::string data = hierarchyFileBytes();
    return data;
}

void BM_DecodeCp932(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::decodeCodePage(bytes(), platform::CodePage::ShiftJis));
}
BENCHMARK(BM_DecodeCp932)->Unit(benchmark::kMillisecond);

// What load() does after reading the file: detection, then the lines (from the bytes).
void BM_ReadHierarchy(benchmark::State& state) {
    for (auto _ : state) {
        MapHierarchy tree;
        benchmark::DoNotOptimize(tree.readBytes(bytes()));
    }
}
BENCHMARK(BM_ReadHierarchy)->Unit(benchmark::kMillisecond);

MapHierarchy& loaded() {
    static MapHierarchy tree;
    if (tree.empty()) tree.readBytes(bytes());
    return tree;
}

void BM_WriteFileBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loaded().fileBytes());
}
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond);

void BM_MapList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loaded().mapList());
}
BENCHMARK(BM_MapList)->Unit(benchmark::kMillisecond);

// A folder of 1,000 maps moved back and forth between two places.
void BM_MoveFolder(benchmark::State& state) {
    MapHierarchy& tree = loaded();
    MapHierarchy::Item* root = tree.root();
    for (auto _ : state) {
        MapHierarchy::Item* first = root->children.front();
        tree.moveInto(first, root);
    }
}
BENCHMARK(BM_MoveFolder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The read against the decode in CPU time (steadier on a shared machine); the rest absolute.
    const double decode = reporter.cpuTimes["BM_DecodeCp932"];
    if (decode > 0) reportFigure("read / CP932 decode (CPU time)", reporter.cpuTimes["BM_ReadHierarchy"] / decode, 3.0, "x");
    const struct {
        const char* name;
        double target;
    } targets[] = {{"BM_ReadHierarchy", 5.0}, {"BM_WriteFileBytes", 5.0}, {"BM_MapList", 2.0}, {"BM_MoveFolder", 2.0}};
    for (const auto& target : targets) reportFigure(target.name, reporter.timeOf(target.name), target.target, "ms");
    return figureStatus();
}
