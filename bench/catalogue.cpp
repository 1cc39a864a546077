// The resource catalogue and the import: loading and saving a catalogue of 9 x 2,000 entries,
// collecting the files of a tree of 20,000 files in 1,000 folders against a bare
// recursive_directory_iterator walk, planning an import of 2,000 files, and copying them
// against std::filesystem::copy_file of the same files, each to a temporary name and renamed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "map/game_resource_manager.h"
#include "map/resource_import.h"
#include "media/picture_io.h"
#include "in_turn.h"
#include "platform/notifier.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "stderr_notifier.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntriesPerKind = benchSize(2000, 3);
constexpr int kFolders = benchSize(1000, 2);
constexpr int kFilesPerFolder = benchSize(20, 2);
constexpr int kImported = benchSize(2000, 3);

fs::path workFolder;
fs::path project() { return workFolder / "project"; }
fs::path tree() { return workFolder / "tree"; }
fs::path sources() { return workFolder / "sources"; }

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void generate() {
    GameResourceManager catalogue;
    for (int kind = 1; kind <= 9; ++kind)
        for (int i = 0; i < kEntriesPerKind; ++i)
            catalogue.addItem(kind, std::make_unique<ResourceItem>(i, "folder" + std::to_string(i % 50) + "/file" +
                                                                          std::to_string(i) + ".png"));
    fs::create_directories(project() / "Data");
    picture_io::setProjectFolder(project());
    catalogue.save();
    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kFilesPerFolder; ++i)
            writeBytes(tree() / ("d" + std::to_string(f / 40)) / ("f" + std::to_string(f)) / ("s" + std::to_string(i) + ".ogg"), "x");
    const std::string body(64 * 1024, 'a');
    for (int i = 0; i < kImported; ++i) writeBytes(sources() / ("m" + std::to_string(i) + ".ogg"), body);
}

std::vector<std::string> importNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kImported; ++i) names.push_back("m" + std::to_string(i) + ".ogg");
    return names;
}

void BM_CatalogueLoadSave(benchmark::State& state) {
    picture_io::setProjectFolder(project());
    for (auto _ : state) {
        GameResourceManager catalogue;
        catalogue.load();
        if (!catalogue.save()) state.SkipWithError("save failed");
    }
}

// Collects the tree's files (one call).
void collectTree() {
    benchmark::DoNotOptimize(collectFiles(tree(), resourceExtensions(1)).files.size());
}

// A bare walk of the same tree (one call).
void walkTree() {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree())) n += entry.is_regular_file();
    benchmark::DoNotOptimize(n);
}

void BM_PlanImport(benchmark::State& state) {
    const std::vector<std::string> names = importNames();
    for (auto _ : state) benchmark::DoNotOptimize(planResourceImport(project(), 1, sources(), names).sources.size());
}

// The import's copy of the 2,000 files against copy_file of the same files, each to a temporary
// name and renamed into place (the least any atomic copy does); each call starts from an empty
// destination, made untimed (with the import's plan and catalogue).
InTurnTimes copyInTurn() {
    const std::vector<std::string> names = importNames();
    std::optional<ImportPlan> plan;
    std::optional<GameResourceManager> catalogue;
    const TimedSide import(
        [&] {
            if (!runResourceImport(*plan, *catalogue, [](const ImportSource&) { return ClashAnswer::Skip; }))
                failStep("the import");
        },
        [&] {
            fs::remove_all(project() / "Audio");
            plan = planResourceImport(project(), 1, sources(), names);
            catalogue.emplace();
        });
    const TimedSide copy(
        [&] {
            for (const std::string& name : names) {
                const fs::path temporary = workFolder / "copies" / ("." + name + ".tmp");
                fs::copy_file(sources() / name, temporary);
                fs::rename(temporary, workFolder / "copies" / name);
            }
        },
        [] {
            fs::remove_all(workFolder / "copies");
            fs::create_directories(workFolder / "copies");
        });
    return timeInTurn(1, 9, import, copy);
}

BENCHMARK(BM_CatalogueLoadSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlanImport)->Unit(benchmark::kMillisecond)->MinTime(1.0);


}  // namespace

int main(int argc, char** argv) {
    platform::setNotifier(std::make_shared<StderrNotifier>());
    benchmark::Initialize(&argc, argv);
    workFolder = fs::temp_directory_path() / ("bench_catalogue_" + std::to_string(::getpid()));
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // collectFiles and the bare walk timed in turn (bench/in_turn.h): timed one benchmark after
    // the other, the ratio moved from 1.36x to 1.43x with the shared machine's load.
    const InTurnTimes collect = timeInTurn(3, 31, collectTree, walkTree);
    // So are the copies (three of each, one benchmark after the other, gave 1.12x to 1.37x).
    const InTurnTimes copying = copyInTurn();
    fs::remove_all(workFolder);

    std::printf("\n");
    reporter.reportTimeOf("catalogue of 9 x 2,000 entries, load + save", "BM_CatalogueLoadSave", 50);
    // The ratios in CPU time (ratio_reporter.h): the work of one thread and its system calls.
    reportTime("collectFiles over 20,000 files / recursive walk, in turn (CPU)", collect.ratio(), 1.5, "x");
    reporter.reportTimeOf("planning an import of 2,000 files", "BM_PlanImport", 50);
    reportTime("copying 2,000 files / copy_file and rename, in turn (CPU)", copying.ratio(), 1.3, "x");
    return figureStatus();
}
