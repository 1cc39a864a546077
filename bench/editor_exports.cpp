// The export's hot paths against their references: the reload and DATABASE text of a project
// at the export's minimum counts (target 300 ms), the media copy against std::filesystem::copy_file
// of the same 100 MB in 2,000 files, each to a temporary name and renamed (target 1.3x), and the
// string table manager's read and save of 5,000 rows (targets 150 ms and 100 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/frame/database_text.h"
#include "editor/frame/media_copy.h"
#include "editor/frame/string_table_file.h"
#include "foundation/game_data_io.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

namespace fs = std::filesystem;

namespace {

fs::path workFolder;

void generate() {
    std::string pattern = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                           "bench-exports-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    workFolder = pattern;
    fs::create_directories(workFolder / "project/Data");
    std::string data(benchSize(50 * 1024, 1024), 'x');
    for (int i = 0; i < benchSize(2000, 4); ++i) {
        const fs::path file = workFolder / "project/Graphics" / ("d" + std::to_string(i % 20)) / ("f" + std::to_string(i) + ".png");
        fs::create_directories(file.parent_path());
        data[0] = static_cast<char>(i);
        std::ofstream(file, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    }
    std::string rows = "<StringTable>\n";
    for (int i = 0; i < benchSize(5000, 5); ++i) rows += "\t<string name=\"key " + std::to_string(i) + "\">text &amp; more " + std::to_string(i) + "</string>\n";
    std::ofstream(workFolder / "rows.xml") << rows << "</StringTable>\n";
    GameDataIO::getInstance().setDataFolder(workFolder / "project/Data");
}

void BM_ReloadAndDatabaseText(benchmark::State& state) {
    for (auto _ : state) {
        editor::reloadProjectDatabases();
        benchmark::DoNotOptimize(editor::buildDatabaseText(workFolder / "project", workFolder).size());
    }
}

// The reference of the media copy: the same tree copied by std::filesystem::copy_file, each file
// to a temporary name beside its place and renamed into it, the least any atomic copy does (a
// plain recursive copy leaves half-written files where a failure stops it).
void BM_FilesystemCopy(benchmark::State& state) {
    const fs::path from = workFolder / "project/Graphics";
    for (auto _ : state) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
            const fs::path to = workFolder / "plain" / entry.path().lexically_relative(from);
            if (entry.is_directory()) {
                fs::create_directories(to);
                continue;
            }
            const fs::path temporary = to.parent_path() / ("." + to.filename().string() + ".tmp");
            fs::copy_file(entry.path(), temporary);
            fs::rename(temporary, to);
        }
        state.PauseTiming();
        fs::remove_all(workFolder / "plain");
        state.ResumeTiming();
    }
}

void BM_MediaCopy(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor::copyMediaFolder(workFolder / "project/Graphics", workFolder / "media", false).copied);
        state.PauseTiming();
        fs::remove_all(workFolder / "media");
        state.ResumeTiming();
    }
}

void BM_StringTableRead(benchmark::State& state) {
    for (auto _ : state) {
        editor::StringTableFile file;
        file.read(workFolder / "rows.xml");
        benchmark::DoNotOptimize(file.getRows().size());
    }
}

void BM_StringTableSave(benchmark::State& state) {
    editor::StringTableFile file;
    file.read(workFolder / "rows.xml");
    for (auto _ : state) file.save(workFolder / "saved.xml");
}

BENCHMARK(BM_ReloadAndDatabaseText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilesystemCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MediaCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StringTableRead)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StringTableSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fs::remove_all(workFolder);
    std::printf("\n");
    reporter.reportTimeOf("reload and DATABASE text", "BM_ReloadAndDatabaseText", 300);
    // The ratio in CPU time (ratio_reporter.h): one thread's work and its system calls.
    reportRatio("media copy / copy_file and rename (CPU)", reporter.cpuTimeOf("BM_MediaCopy"),
                reporter.cpuTimeOf("BM_FilesystemCopy"), 1.3);
    reporter.reportTimeOf("string table read, 5,000 rows", "BM_StringTableRead", 150);
    reporter.reportTimeOf("string table save, 5,000 rows", "BM_StringTableSave", 100);
    return figureStatus();
}
