// The text engine's hot paths, with fixed-cell metrics:
//  1. open of a 10 MB UTF-16LE file (about 140,000 CR LF lines of ASCII and Japanese) without
//     layout: at most 100 ms, and at most 0.25 of QFile + QStringDecoder + setPlainText;
//  2. full layout of that text at 80 cells: at most 100 ms;
//  3. one character typed in the middle of a 100,000-line text with wrapping on, plus the
//     styles of 40 visible lines: median at most 1 ms; its undo: at most 1 ms;
//  4. Replace All of 10,000 matches of value(\d+) by v$1 in 20,000 lines: at most 50 ms, and
//     the same count in literal mode: at most 50 ms;
//  5. over the 10 MB text, a backward find from the end to the only match near the start: at
//     most 100 ms; a forward find without a match: at most 30 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "median_time.h"
#include "ratio_reporter.h"
#include "text/text_model.h"

namespace {

// The second value in each pair is a much smaller size for the same work. The code below has to
// hold for both, for example the 40-line window in keystrokeAndUndo and the match count in
// replaceAllPattern.
constexpr size_t kFileBytes = benchSize<size_t>(10u << 20, 64u << 10);
constexpr int kKeystrokeLines = benchSize(100000, 100);
constexpr int kReplaceLines = benchSize(20000, 20);

std::u16string mixedLine(int i) {
    return u"Line " + toWide(std::to_string(i)) +
           u": \u30C0\u30F3\u30B8\u30E7\u30F3\u306E\u5730\u4E0B\u3067\u5B9D\u7BB1\u3092\u898B\u3064\u3051\u305F "
           u"value=42;\r\n";
}

// Holds the same text twice, in memory and as a UTF-16LE file, so the layout and find benchmarks
// can take it without reading the disk while the open benchmarks go through the file.
struct BigFile {
    std::filesystem::path path;
    std::u16string text;
    BigFile() {
        // Appends whole lines until the byte target is reached, so the text ends in CR LF and may
        // pass the target by part of a line.
        for (int i = 0; text.size() * 2 < kFileBytes; ++i) text += mixedLine(i);
        text.replace(100, 6, u"needle");
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/bench-text-engine-XXXXXX";
        // mkstemp fills in the X's in place, so pattern holds the real name afterwards. It also
        // creates the file, which is why the descriptor can be closed at once and the path
        // reopened as a stream.
        const int fd = mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        ::close(fd);
        path = pattern;
        std::ofstream out(path, std::ios::binary);
        // The byte order mark of UTF-16LE. The units that follow are written as they lie in
        // memory, which matches it on a little-endian machine.
        out.write("\xFF\xFE", 2);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    }
    ~BigFile() { std::filesystem::remove(path); }
};

// Built on the first call and removed at normal program exit. Callers fetch it before their timed
// loop, so generating and writing the text is not measured.
BigFile& bigFile() {
    static BigFile file;
    return file;
}

// Models are given its address, so it has to outlive them.
const text::FixedCellMetrics kCells(4);
// The keystroke's medians of the last run, in microseconds.
double typedUs = 0, undoneUs = 0;
const text::LayoutGeometry kEighty{81, 80, 1, 40};

// A new model for each iteration, with no metrics or geometry set, so the figure covers
// construction, reading, decoding and the line table but no wrapping.
void openWithoutLayout(benchmark::State& state) {
    BigFile& file = bigFile();
    for (auto _ : state) {
        text::TextModel model("");
        if (!model.open(toWide(file.path.string()))) throw std::runtime_error("open failed");
        benchmark::DoNotOptimize(model.getDocument().getLineCount());
    }
}

void qtTextDocumentLoad(benchmark::State& state) {
    BigFile& file = bigFile();
    for (auto _ : state) {
        QFile in(QString::fromStdString(file.path.string()));
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        // A decoder keeps state between calls, so each pass needs a new one to treat the file's
        // first bytes as the start of a stream.
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString decoded = decoder(bytes);
        QTextDocument document;
        document.setPlainText(decoded);
        benchmark::DoNotOptimize(document.blockCount());
    }
}

void fullLayout(benchmark::State& state) {
    text::TextModel model("");
    model.getDocument().setText(bigFile().text);
    model.setMetrics(&kCells);
    model.setGeometry(kEighty);
    for (auto _ : state) benchmark::DoNotOptimize(model.layout(0, 0));
}

std::u16string hundredThousandLines() {
    std::u16string t;
    for (int i = 0; i < kKeystrokeLines; ++i) t += u"int value" + toWide(std::to_string(i)) + u" = compute(a, b); // note\r\n";
    return t;
}

// Runs as a single iteration, because the sampling happens inside it: each median is taken over
// 201 samples.
void keystrokeAndUndo(benchmark::State& state) {
    text::TextModel model("");
    model.setMetrics(&kCells);
    model.setGeometry(kEighty);
    model.getDocument().setText(hundredThousandLines());
    model.layout(0, 0);
    model.setModified(false);
    for (const char* key : {"//", "\"", "_NUMBER", "int", "return"}) model.setKeywordStyle(toWide(key), {0x123456, 0});
    const text::StyleColors colors{0xFFFFFF, 0, 0xFFD790, 0, 0x20A0FF, 0};
    // drawLine gets this buffer without its size. The longest line here is 41 units with its CR
    // LF, 42 with the typed x, so 256 is ample; longer test lines would need a larger buffer.
    std::vector<text::CharStyle> styles(256);
    const int middle = model.getDocument().getLength() / 2;
    const int firstVisible = model.getDocument().getLineIndex(middle) - 20;
    double typed = 0, undone = 0;
    for (auto _ : state) {
        typed = medianMicroseconds(201, [&] {
            model.replaceRange(u"x", text::TextRange{middle, middle}, true);
            for (int line = firstVisible; line < firstVisible + 40; ++line) {
                const std::u16string lineText = model.getDocument().getLine(line);
                model.drawLine(line, lineText.data(), static_cast<int>(lineText.size()), styles.data(), colors, true);
            }
            // Takes the x out again, so middle and firstVisible still fit the text in the next
            // sample. The undo is therefore part of the typed figure.
            model.undo();
        });
        // The same edit without the styling, so the gap between the two medians is roughly the
        // cost of the 40 lines.
        undone = medianMicroseconds(201, [&] {
            model.replaceRange(u"x", text::TextRange{middle, middle}, true);
            model.undo();
        });
    }
    state.counters["typed_plus_undo_us"] = typedUs = typed;
    state.counters["type_and_undo_only_us"] = undoneUs = undone;
}

// Even lines hold one "value" followed by their number, odd lines none, so the matches are half of
// kReplaceLines. That count has to stay even: 21 lines would hold 11 matches, not 10.
std::u16string twentyThousandLines() {
    std::u16string t;
    for (int i = 0; i < kReplaceLines; ++i)
        t += (i % 2 ? u"  plain line of text here, nothing to see\r\n" : u"  x = value" + toWide(std::to_string(i)) + u" + 1;\r\n");
    return t;
}

// Argument 1 replaces by pattern, 0 literally. Both give the same text: value42 becomes v42,
// either through $1 or because the digits are left alone.
void replaceAllPattern(benchmark::State& state) {
    const std::u16string source = twentyThousandLines();
    text::FindInfo info;
    info.text = state.range(0) ? u"value(\\d+)" : u"value";
    info.setRegularExpression(state.range(0) != 0);
    for (auto _ : state) {
        // The replacement uses up its matches, so each iteration needs a fresh, laid-out model,
        // prepared while the clock is stopped.
        state.PauseTiming();
        text::TextModel model("");
        model.setMetrics(&kCells);
        model.setGeometry(kEighty);
        model.getDocument().setText(source);
        model.layout(0, 0);
        state.ResumeTiming();
        const text::SearchResult result = model.replaceAll(info, state.range(0) ? u"v$1" : u"v");
        if (result.replacements != kReplaceLines / 2) throw std::runtime_error("wrong count");
    }
}

// Argument 1 searches backward from the end for the needle at offset 100, 0 searches forward from
// the start for text that does not occur. Either way nearly the whole text has to be scanned.
void findOverTheBigText(benchmark::State& state) {
    text::TextModel model("");
    model.getDocument().setText(bigFile().text);
    text::FindInfo info;
    const bool backward = state.range(0) != 0;
    info.text = backward ? u"needle" : u"no such text";
    info.setBackward(backward);
    const int end = model.getDocument().getLength();
    for (auto _ : state) {
        info.setRange(backward ? end : 0, backward ? end : 0);
        benchmark::DoNotOptimize(model.find(info).success);
    }
}

}  // namespace

// main looks the results up by function name, with "/1" or "/0" for the argument, and its targets
// are in milliseconds. A renamed function, another argument or another unit has to be carried over
// there.
BENCHMARK(openWithoutLayout)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(qtTextDocumentLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(fullLayout)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(keystrokeAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(replaceAllPattern)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(findOverTheBigText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.reportTimeOf("open of 10 MB without layout", "openWithoutLayout", 100);
    // The ratio in CPU time (ratio_reporter.h): one thread's work on both sides.
    reportRatio("open / QTextDocument (CPU)", reporter.cpuTimeOf("openWithoutLayout"),
                reporter.cpuTimeOf("qtTextDocumentLoad"), 0.25);
    reporter.reportTimeOf("full layout at 80 cells", "fullLayout", 100);
    // These medians come from the variables keystrokeAndUndo fills, in microseconds, hence the
    // division. They stay 0 if a filter leaves that benchmark out.
    reportTime("keystroke, 40 styled lines and its undo", typedUs / 1000.0, 1, "ms");
    reportTime("keystroke and undo alone", undoneUs / 1000.0, 1, "ms");
    reporter.reportTimeOf("Replace All, 10,000 by pattern", "replaceAllPattern/1", 50);
    reporter.reportTimeOf("Replace All, 10,000 literal", "replaceAllPattern/0", 50);
    reporter.reportTimeOf("backward find to the start of 10 MB", "findOverTheBigText/1", 100);
    reporter.reportTimeOf("forward find without a match", "findOverTheBigText/0", 30);
    benchmark::Shutdown();
    return figureStatus();
}
