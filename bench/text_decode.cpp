// Text decoding and short CP932 conversions against bare iconv:
//  - readTextFile of a 10 MB Shift_JIS file with detection (hint -1) against one iconv
//    CP932 to UTF-16LE conversion of the same bytes on an open handle (target: at most 2x);
//  - 1,000,000 wideToMultiByte(name, platform::CodePage::ShiftJis) of 16-character names against the
//    same loop on one pre-opened iconv handle (target: at most 1.5x);
//  - the peak memory of `dkit text decode`'s way (the file's bytes, then the text decoded and
//    turned into UTF-8 a piece at a time) against reading the whole text first (target: the
//    pieces at most 2x the file).
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"

namespace {

// The file size is a lower bound, since the file is filled with whole lines: at 72 bytes a line,
// 10,485,760 becomes 10,485,792 (145,636 lines). Code that needs the size must therefore take
// bytes.size().
constexpr size_t kFileBytes = benchSize<size_t>(10u << 20, 16u << 10);
constexpr int kNameConversions = benchSize(1000000, 100);

struct ShiftJisFile {
    std::filesystem::path path;
    std::string bytes;

    ShiftJisFile() {
        const std::u16string line =
            u"\u30C0\u30F3\u30B8\u30E7\u30F3\u306E\u5730\u4E0B\u4E09\u968E\u3067\u5B9D\u7BB1\u3092"
            u"\u898B\u3064\u3051\u305F\u3002Item 42: \u92FC\u306E\u5263 (\u653B\u6483\u529B+12) "
            u"\uFF76\uFF80\uFF76\uFF85\r\n";
        // In CP932 this line is 25 two-byte characters and 22 single bytes (ASCII and half-width
        // katakana), 72 bytes from 47 UTF-16 units.
        const std::string encoded = wideToMultiByte(line, platform::CodePage::ShiftJis);
        while (bytes.size() < kFileBytes) bytes += encoded;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/bench-text-XXXXXX";
        // mkstemp creates the file and writes its real name over the X's in place, so pattern is a
        // usable path only after this call.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        ::close(fd);
        path = pattern;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before it is read back below.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::u16string text;
        // If detection chose another encoding, the benchmark would time a different decoder from
        // the iconv one it is compared with.
        if (readTextFile(path, text) != TextEncoding::ShiftJis) throw std::runtime_error("not detected as Shift_JIS");
    }
    ~ShiftJisFile() { std::filesystem::remove(path); }
};

// Built on the first call and shared by both decoding benchmarks and the memory figures; the file
// is removed at program exit. The benchmarks call this before their loops, which keeps the set-up
// out of the timing.
ShiftJisFile& shiftJisFile() {
    static ShiftJisFile file;
    return file;
}

void readTextFileDetecting(benchmark::State& state) {
    ShiftJisFile& file = shiftJisFile();
    for (auto _ : state) {
        std::u16string text;
        benchmark::DoNotOptimize(readTextFile(file.path, text));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}

void bareIconvOfTheSameBytes(benchmark::State& state) {
    ShiftJisFile& file = shiftJisFile();
    // Naming the byte order keeps iconv from writing a byte order mark, which plain UTF-16 may
    // add.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    for (auto _ : state) {
        // One unit per input byte is always enough, as a CP932 character of one or two bytes gives
        // one UTF-16 unit.
        std::u16string text(file.bytes.size(), u'\0');
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = file.bytes.data();
        size_t inLeft = file.bytes.size();
        char* out = reinterpret_cast<char*>(text.data());
        size_t outLeft = text.size() * 2;
        iconv(cd, &in, &inLeft, &out, &outLeft);
        // outLeft counts bytes, hence the halving: a single 72-byte line would have room for 144
        // bytes, fill 94 and leave 50, so 72 - 25 = 47 units remain.
        text.resize(text.size() - outLeft / 2);
        benchmark::DoNotOptimize(text.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}

// The loops pick a name with `& 3`, so the list must keep exactly four entries. They mix
// full-width, half-width and ASCII text, 14 to 17 units each.
const std::vector<std::u16string>& names() {
    static const std::vector<std::u16string> list = {
        u"\u52C7\u8005\u30A2\u30EB\u30D5\u30EC\u30C3\u30C9\u30FB\uFF7F\uFF9E\uFF9B12\u4E16 ",
        u"Dragon of Fire 99",
        u"\u9B54\u6CD5\u4F7F\u3044\u306E\u5F1F\u5B50 Lv.10 \u5263\u58EB",
        u"\u92FC\u306E\u5263+3 (\u5F37\u5316\u6E08\u307F) \u25C7",
    };
    return list;
}

void wideToMultiByteNames(benchmark::State& state) {
    const auto& list = names();
    for (auto _ : state) {
        for (int i = 0; i < kNameConversions; ++i) {
            std::string bytes = wideToMultiByte(list[static_cast<size_t>(i) & 3], platform::CodePage::ShiftJis);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}

void preOpenedIconvNames(benchmark::State& state) {
    const auto& list = names();
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    for (auto _ : state) {
        for (int i = 0; i < kNameConversions; ++i) {
            const std::u16string& name = list[static_cast<size_t>(i) & 3];
            // CP932 needs at most two bytes per unit. For "Dragon of Fire 99" that is 17 * 2 + 16
            // = 50 bytes, of which 17 are used and 33 cut off below.
            std::string bytes(name.size() * 2 + 16, '\0');
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // iconv takes a non-const input pointer but does not write through it, so the shared
            // names stay unchanged.
            char* in = reinterpret_cast<char*>(const_cast<char16_t*>(name.data()));
            size_t inLeft = name.size() * 2;
            char* out = bytes.data();
            size_t outLeft = bytes.size();
            iconv(cd, &in, &inLeft, &out, &outLeft);
            bytes.resize(bytes.size() - outLeft);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    iconv_close(cd);
}

// Peak memory above what was resident before, of reading the file and writing its text as
// UTF-8 to /dev/null.
size_t peakOfDecoding(const std::filesystem::path& path, bool inPieces) {
    FILE* sink = std::fopen("/dev/null", "wb");
    resetPeak();
    // Read straight after the reset, the peak stands for what is already resident and serves as
    // the baseline.
    const size_t before = peakResidentBytes();
    if (inPieces) {
        // The encoded bytes stay in memory throughout, so this way costs about the file's size
        // plus the pieces.
        std::string bytes;
        readFileBytes(path, bytes);
        decodeTextInPieces(bytes, [sink](std::u16string_view piece) {
            const std::string utf8 = toMultiByte(piece);
            return std::fwrite(utf8.data(), 1, utf8.size(), sink) == utf8.size();
        });
    } else {
        // Text and utf8 are alive together: each 72-byte line takes 94 bytes as UTF-16 and 105 as
        // UTF-8, about 2.8 times the file.
        std::u16string text;
        readTextFile(path, text);
        const std::string utf8 = toMultiByte(text);
        std::fwrite(utf8.data(), 1, utf8.size(), sink);
    }
    const size_t after = peakResidentBytes();
    std::fclose(sink);
    // The sizes are unsigned, so a plain subtraction would wrap to a huge figure if the peak had
    // not risen.
    return after > before ? after - before : 0;
}

}  // namespace

BENCHMARK(readTextFileDetecting)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bareIconvOfTheSameBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A fixed count, as one iteration already makes kNameConversions conversions.
BENCHMARK(wideToMultiByteNames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(preOpenedIconvNames)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Ratios of one thread's work, in CPU time (ratio_reporter.h).
    reportRatio("readTextFile / bare iconv, 10 MB Shift_JIS (CPU)", reporter.cpuTimeOf("readTextFileDetecting"),
                reporter.cpuTimeOf("bareIconvOfTheSameBytes"), 2.0);
    reportRatio("wideToMultiByte / pre-opened iconv, names (CPU)", reporter.cpuTimeOf("wideToMultiByteNames"),
                reporter.cpuTimeOf("preOpenedIconvNames"), 1.5);
    // Creates the file here if no benchmark has done so, for instance when a filter left them out.
    const double size = static_cast<double>(shiftJisFile().bytes.size());
    const double whole = static_cast<double>(peakOfDecoding(shiftJisFile().path, false)) / size;
    std::printf("peak memory of reading the whole text first: %.2fx the file\n", whole);
    reportTime("peak memory of text decode in pieces / file", static_cast<double>(peakOfDecoding(shiftJisFile().path, true)) / size,
               2.0, "x");
    benchmark::Shutdown();
    return figureStatus();
}
