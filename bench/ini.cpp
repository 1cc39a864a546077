// Ini files on a large input, a generated file of about 50 MB (sections of 40 keys, CR LF):
//  - the peak memory of IniDocument::load of the file, in the file's three encodings: CP932
//    with ASCII keys and values, CP932 with Japanese values, and UTF-16LE (target: at most 2x
//    the file, the bytes read included);
//  - the time of that load, and of a lookup of the last key of the last section.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "figure_report.h"
#include "peak_memory.h"
#include "smoke_mode.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"

namespace {

constexpr size_t kFileBytes = benchSize<size_t>(50u << 20, 4u << 10);
constexpr int kKeysPerSection = 40;

enum class Flavour { Ascii, Japanese, Utf16 };

const char* flavourName(Flavour flavour) {
    switch (flavour) {
    case Flavour::Ascii: return "CP932 ASCII";
    case Flavour::Japanese: return "CP932 Japanese";
    case Flavour::Utf16: return "UTF-16LE";
    }
    return "";
}

std::u16string ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The text of the file: "[Section N]" then keys "KeyM=..." with values of 10 to 40 characters.
// `sections` receives the number of sections.
std::u16string iniText(Flavour flavour, size_t approxBytes, int& sections) {
    const std::u16string japanese = u"\u30C0\u30F3\u30B8\u30E7\u30F3\u306E\u5B9D\u7BB1";
    std::u16string text;
    text.reserve(approxBytes + 256);
    int section = 0;
    for (; text.size() < approxBytes; ++section) {
        text += ascii("[Section " + std::to_string(section) + "]\r\n");
        for (int key = 0; key < kKeysPerSection; ++key) {
            text += ascii("Key" + std::to_string(key) + "=");
            if (flavour == Flavour::Japanese) text += japanese.substr(0, 3 + key % 6);
            else text += ascii(std::string(static_cast<size_t>(6 + key % 30), 'a' + key % 26));
            text += ascii(" " + std::to_string(section * kKeysPerSection + key) + "\r\n");
        }
    }
    sections = section;
    return text;
}

std::string iniBytes(Flavour flavour, int& sections) {
    if (flavour == Flavour::Utf16) {
        const std::u16string text = iniText(flavour, kFileBytes / 2, sections);
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    }
    const size_t units = flavour == Flavour::Japanese ? kFileBytes * 4 / 5 : kFileBytes;
    return *platform::encodeCodePage(iniText(flavour, units, sections), platform::CodePage::ShiftJis);
}

struct IniFile {
    std::filesystem::path path;
    size_t size = 0;
    int sections = 0;

    explicit IniFile(Flavour flavour) {
        const std::string bytes = iniBytes(flavour, sections);
        size = bytes.size();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/bench-ini-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        ::close(fd);
        path = pattern;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~IniFile() { std::filesystem::remove(path); }
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
};

IniFile& asciiFile() {
    static IniFile file(Flavour::Ascii);
    return file;
}

void loadIni(benchmark::State& state) {
    const IniFile& file = asciiFile();
    for (auto _ : state) {
        platform::IniDocument doc;
        if (doc.load(file.path)) throw std::runtime_error("load failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void findLastKey(benchmark::State& state) {
    const IniFile& file = asciiFile();
    platform::IniDocument doc;
    if (doc.load(file.path)) throw std::runtime_error("load failed");
    const std::u16string section = ascii("section " + std::to_string(file.sections - 1));
    const std::u16string key = ascii("key" + std::to_string(kKeysPerSection - 1));
    if (!doc.find(section, key)) throw std::runtime_error("the last key is missing");
    for (auto _ : state) benchmark::DoNotOptimize(doc.find(section, key));
}

// Peak memory above what was resident before, of loading the file (the bytes read included).
size_t peakOfLoading(const std::filesystem::path& path) {
    resetPeak();
    const size_t before = peakResidentBytes();
    {
        platform::IniDocument doc;
        if (doc.load(path)) throw std::runtime_error("load failed");
        benchmark::DoNotOptimize(doc);
    }
    const size_t after = peakResidentBytes();
    return after > before ? after - before : 0;
}

}  // namespace

BENCHMARK(loadIni)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(findLastKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Memory first, while the heap holds nothing freed that a load could reuse unseen.
    for (Flavour flavour : {Flavour::Ascii, Flavour::Japanese, Flavour::Utf16}) {
        const IniFile file(flavour);
        const std::string measure = std::string("peak memory of loading a ") + flavourName(flavour) + " ini / file";
        reportRatio(measure.c_str(), static_cast<double>(peakOfLoading(file.path)), static_cast<double>(file.size), 2.0);
    }
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return figureStatus();
}
