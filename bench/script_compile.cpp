// Compiling generated scripts of 10,000 and 100,000 lines, and the editor tokenizer over the
// 10,000-line text, each the median of ten repetitions; the two ratios from the three timed in
// turn. Targets: the 10,000 lines compiled within
// kCompileTargetMs (the script IDE compiles on every Run and check); the compile linear in the text (the larger at most 11 times the smaller: ten
// times the text, a tenth for its larger working set); the tokenizer, which builds no tree and
// emits no code, at most kTokenizerShare of the compile of the same text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/compiler.h"
#include "script/tokenizer.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"
#include "thread_cpu_time.h"

namespace {

constexpr double kCompileTargetMs = 20;
constexpr double kTokenizerShare = 0.5;

class BenchClass : public ClassInterface {
public:
    BenchClass() : ClassInterface("Sprite") {}
    std::vector<std::string> getMemberNames(int) const override { return {}; }
    bool isStatic(std::string_view member) const override { return member == "create"; }
    bool hasMember(std::string_view member) const override { return member == "create" || member == "move"; }
    bool call(Interpreter&, std::string_view, OperandData&) override { return false; }
    void* construct(Interpreter&) override { return nullptr; }
    void destroy(void*) override {}
};

// About 30 bytes a line: functions with parameters and defaults, nested loops and ifs,
// operators of every level, strings and method calls on a bound class.
std::u16string generateScript(int lines) {
    std::string text = "#include \"lib.txt\"\nvar total = 0;\nvar sprite : Sprite = Sprite.create(1);\n";
    int written = 3;
    for (int f = 0; written < lines; ++f) {
        const std::string n = std::to_string(f);
        text += "function f" + n + "(a, b = " + n + ", c = \"text" + n + "\") {\n";
        text += "  var s = 0;\n";
        text += "  for (var i = 0; i < a; i++) {\n";
        text += "    var k = i * 2 + b % 3 - (a << 1) / 4;\n";
        text += "    while (k > 0 && s != 7 || !k) {\n";
        text += "      if (k & 1 | b ^ 2) s += k >> 1; else s -= 1.5;\n";
        text += "      k--;\n";
        text += "    }\n";
        text += "    sprite.move(k, s, \"step\");\n";
        text += "  }\n";
        text += "  return s == a ? c : typeof s;\n";
        text += "}\n";
        text += "total = total + f" + n + "(" + n + ");\n";
        written += 13;
    }
    return toWide(text);
}

const std::u16string& script(int lines) {
    static const std::u16string small = generateScript(benchSize(10000, 30));
    static const std::u16string large = generateScript(benchSize(100000, 300));
    return lines == 10000 ? small : large;
}

void setUp() {
    static BenchClass sprite;
    registerScriptClass(&sprite);
}

void setIncludeLoader(Compiler& compiler) {
    compiler.setIncludeLoader([](Compiler&, std::u16string_view, std::u16string& path, std::u16string& found) {
        path = u"lib.txt";
        found = u"function helper(x) { return x + 1; }\n";
        return true;
    });
}

void BM_Compile(benchmark::State& state) {
    setUp();
    const std::u16string& text = script(static_cast<int>(state.range(0)));
    Compiler compiler;
    setIncludeLoader(compiler);
    // One compile before the timed ones: the first fills the compiler's node blocks and tables,
    // and their fresh pages, counted in a repetition's few compiles of the large script but
    // spread over many of the small one, made the ratio of the two a measure of page faults.
    compiler.compile(text);
    for (auto _ : state) {
        compiler.compile(text);
        benchmark::DoNotOptimize(compiler.getOutput().code.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Compile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(10)
    ->ReportAggregatesOnly(true);

int tokenize(const std::u16string& text) {
    Tokenizer tokenizer(text);
    int count = 0;
    while (tokenizer.hasMore()) {
        tokenizer.nextToken();
        ++count;
    }
    return count;
}

void BM_Tokenizer(benchmark::State& state) {
    const std::u16string& text = script(10000);
    for (auto _ : state) benchmark::DoNotOptimize(tokenize(text));
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

struct InTurn {
    double large = 0;      // CPU time of a compile of 100,000 lines over one of 10,000
    double tokenizer = 0;  // CPU time of the tokenizer over 10,000 lines over their compile
};

// The ratios, from the three timed in turn: ten compiles of the small script (after an untimed
// one, so that it is measured with its tree and tables in the cache, as the repetitions above
// measure it), one of the large, ten tokenizer runs over the small, fifteen times over,
// compared by medians. Timed one after the other, they saw different loads of the shared
// machine (the other cores' memory traffic slows the large compile most): the compile ratio
// swung between 10.8 and 14.8 and the tokenizer's between 0.34 and 0.66 in three runs.
InTurn inTurn() {
    setUp();
    Compiler small;
    Compiler large;
    setIncludeLoader(small);
    setIncludeLoader(large);
    large.compile(script(100000));
    constexpr int kSmallRuns = 10;
    std::vector<double> smallTimes, largeTimes, tokenizerTimes;
    for (int sample = 0; sample < (benchSmoke ? 1 : 15); ++sample) {
        small.compile(script(10000));
        double start = threadCpuMilliseconds();
        for (int i = 0; i < kSmallRuns; ++i) small.compile(script(10000));
        smallTimes.push_back((threadCpuMilliseconds() - start) / kSmallRuns);
        start = threadCpuMilliseconds();
        large.compile(script(100000));
        largeTimes.push_back(threadCpuMilliseconds() - start);
        start = threadCpuMilliseconds();
        for (int i = 0; i < kSmallRuns; ++i) benchmark::DoNotOptimize(tokenize(script(10000)));
        tokenizerTimes.push_back((threadCpuMilliseconds() - start) / kSmallRuns);
    }
    const double smallTime = median(std::move(smallTimes));
    return InTurn{median(std::move(largeTimes)) / smallTime, median(std::move(tokenizerTimes)) / smallTime};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("script sizes: 10,000 lines = %zu code units, 100,000 lines = %zu code units\n",
                script(10000).size(), script(100000).size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The median of the repetitions (the smoke run makes one run, under the plain name); the
    // ratios in CPU time, which waiting for the shared core does not lengthen.
    const auto name = [](const std::string& benchmark) {
        return benchSmoke ? benchmark : benchmark + "/repeats:10_median";
    };
    const double small = reporter.timeOf(name("BM_Compile/10000"));
    reportTime("compile of 10,000 lines", small, kCompileTargetMs, "ms");
    const InTurn ratios = inTurn();
    reportTime("compile of 100,000 lines / of 10,000 lines (CPU)", ratios.large, 11.0, "x");
    reportTime("tokenizer over 10,000 lines / their compile (CPU)", ratios.tokenizer, kTokenizerShare, "x");
    return figureStatus();
}
