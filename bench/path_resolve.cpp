// Resolving stored paths as projects written on Windows keep them (backslashes, other letter
// case) in a tree of 2,000 files, with the listings cached: the time per path against the
// target of 2 microseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/path_resolver.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = benchSize(40, 2);
constexpr int kFilesPerFolder = benchSize(50, 3);
constexpr size_t kPaths = benchSize<size_t>(100000, 20);

fs::path root;
std::vector<std::string> stored;

std::string scramble(std::string text, std::mt19937& rng) {
    for (char& c : text) {
        if (rng() % 2 == 0) continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Folders "Graphics07" holding "Picture_0123.png" and the like; stored paths name them with a
// backslash and letters of random case.
void generate() {
    std::string pattern = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                           "bench-paths-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    std::vector<std::string> names;
    char buffer[64];
    for (int f = 0; f < kFolders; ++f) {
        std::snprintf(buffer, sizeof buffer, "Graphics%02d", f);
        const std::string folder = buffer;
        fs::create_directory(root / folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            std::snprintf(buffer, sizeof buffer, "Picture_%04d.png", f * kFilesPerFolder + i);
            std::ofstream(root / folder / buffer) << "x";
            names.push_back(folder + "\\" + buffer);
        }
    }
    std::mt19937 rng(20240501);
    stored.reserve(kPaths);
    for (size_t i = 0; i < kPaths; ++i) stored.push_back(scramble(names[rng() % names.size()], rng));
}

void BM_ResolveStoredPaths(benchmark::State& state) {
    platform::PathResolver resolver(root);
    for (const std::string& path : stored)  // warm the listing cache
        if (!resolver.resolve(path)) state.SkipWithError("a stored path was refused");
    for (auto _ : state) {
        for (const std::string& path : stored) {
            platform::PathResult result = resolver.resolve(path);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPaths));
}

BENCHMARK(BM_ResolveStoredPaths)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(root);
    // Milliseconds per iteration of kPaths paths.
    reportTime("resolve per path", reporter.timeOf("BM_ResolveStoredPaths") * 1e3 / double(kPaths), 2.0, "us");
    return figureStatus();
}
