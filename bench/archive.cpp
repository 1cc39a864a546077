// Archive load and save against the plain file operations they stand on: loading a 200 MB
// archive of 2,000 entries of 100 KB against reading the file whole into memory, and saving it
// against writing the same number of bytes to a file (with fsync, as every save here does).
// Also the peak resident memory of a process that only loads the archive.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "foundation/file.h"
#include "foundation/game_resource_file.h"
#include "foundation/text_conversion.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = benchSize(2000, 4);
constexpr size_t kEntrySize = benchSize<size_t>(100 * 1024, 4096);

fs::path workFolder;
fs::path archivePath;
std::unique_ptr<GameResourceFile> writer;

// The scratch folder sits beside the program (build-release/), not in a memory-backed /tmp.
void generate() {
    std::string pattern = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                           "bench-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    workFolder = pattern;
    fs::create_directory(workFolder / "src");
    writer = std::make_unique<GameResourceFile>();
    std::string data(kEntrySize, '\0');
    uint32_t x = 2463534242u;
    for (int i = 0; i < kEntries; ++i) {
        for (char& c : data) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        const fs::path source = workFolder / "src" / ("entry" + std::to_string(i) + ".bin");
        std::ofstream(source, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        writer->addFileEntry(u"Data/entry" + toWide(std::to_string(i)) + u".bin", source);
    }
    archivePath = workFolder / "GameData.gamedata";
    if (!writer->save(archivePath)) throw std::runtime_error("cannot save the archive");
}

// The reference: one read of the whole file into one fresh, uninitialised buffer.
std::unique_ptr<char[]> readWhole(const fs::path& path, size_t& size) {
    File file;
    if (!file.open(path)) throw std::runtime_error("cannot open " + path.string());
    size = file.getSize();
    auto bytes = std::make_unique_for_overwrite<char[]>(size);
    size_t got = 0;
    file.read(bytes.get(), size, got);
    return bytes;
}

void BM_ReadWholeFile(benchmark::State& state) {
    for (auto _ : state) {
        size_t size = 0;
        auto bytes = readWhole(archivePath, size);
        benchmark::DoNotOptimize(bytes.get());
    }
}

void BM_LoadArchive(benchmark::State& state) {
    GameResourceFile archive;
    for (auto _ : state) {
        archive.load(archivePath);
        benchmark::DoNotOptimize(archive.getResources().size());
        state.PauseTiming();
        archive.clear();
        state.ResumeTiming();
    }
}

void BM_WriteBytes(benchmark::State& state) {
    size_t size = 0;
    const std::unique_ptr<char[]> buffer = readWhole(archivePath, size);
    const std::string_view bytes(buffer.get(), size);
    const fs::path target = workFolder / "plain.bin";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    fs::remove(target);
}

void BM_SaveArchive(benchmark::State& state) {
    const fs::path target = workFolder / "saved.gamedata";
    for (auto _ : state)
        if (!writer->save(target)) state.SkipWithError("save failed");
    fs::remove(target);
}

BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadArchive)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveArchive)->Unit(benchmark::kMillisecond)->Iterations(5);


long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Loads the archive in a child process that does nothing else and answers its peak resident
// memory in kB.
long measureLoadPeakKb() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Start the child's peak from its current size, not the parent's history.
        std::ofstream("/proc/self/clear_refs") << "5";
        long peak = -1;
        {
            GameResourceFile archive;
            archive.load(archivePath);
            peak = peakResidentKb();
        }
        if (::write(pipeFds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    ::close(pipeFds[1]);
    long peak = -1;
    if (::read(pipeFds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    ::close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    generate();
    const double archiveMb = double(fs::file_size(archivePath)) / (1024.0 * 1024.0);
    std::printf("archive: %d entries of %zu bytes, %.1f MB\n", kEntries, kEntrySize, archiveMb);
    const long peakKb = measureLoadPeakKb();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    writer.reset();
    fs::remove_all(workFolder);

    reporter.reportRatioOf("load / read whole file", "BM_LoadArchive", "BM_ReadWholeFile", 1.5);
    reportTime("load peak resident / the archive's size", double(peakKb) / 1024.0 / archiveMb, 1.1, "x");
    reporter.reportRatioOf("save / write same bytes", "BM_SaveArchive", "BM_WriteBytes", 1.5);
    return figureStatus();
}
