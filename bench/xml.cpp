// The XML reader and writer on a generated 10 MB UTF-16LE database document (5,000 "data"
// elements of about 60 attributes under one root): parsing the bytes against pugixml's
// load_buffer of the same bytes (a reference only, never linked into the programs), and
// writing the tree back into memory, whose bytes must equal the input (checked before timing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "ratio_reporter.h"
#include "smoke_mode.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define KIT_HAVE_PUGIXML 1
#endif

namespace {

constexpr int kRecords = benchSize(5000, 5);
constexpr int kAttributes = 60;

std::string documentBytes;

// A database-like list: numbers, names (some Japanese), flags and a description with an
// escaped line break and an ampersand.
std::string generate() {
    static const char16_t* const kNames[] = {u"ゴブリン", u"Slime", u"竜王", u"Knight & Squire",
                                             u"魔法使い", u"Bat"};
    XMLParser parser;
    auto root = std::make_unique<Element>(u"EnemyList");
    uint32_t x = 2463534242u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int i = 0; i < kRecords; ++i) {
        auto data = std::make_unique<Element>(u"data");
        data->setShortEmptyTag(true);
        data->setIntAttribute(u"id", i);
        data->setAttribute(u"name", kNames[i % 6]);
        data->setAttribute(u"description",
                           u"Line one\nline \"two\" <b> & a longer tail of text that a database "
                           u"description would hold, about one line of a message window.");
        for (int a = 3; a < kAttributes; ++a)
            data->setIntAttribute(u"param" + toWide(std::to_string(a)),
                                  static_cast<int>(next() % (a < 20 ? 100 : 100000)));
        root->appendChild(std::move(data));
    }
    parser.setRootElement(std::move(root));
    return *parser.writeDocument();
}

void BM_ParseOurs(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string text;
        decodeText(documentBytes, text, TextEncoding::Undefined);
        XMLParser parser;
        // As a load does: the decoded text becomes the document's own.
        if (!parser.parse(std::move(text))) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parser.getRootElement());
    }
}

#ifdef KIT_HAVE_PUGIXML
void BM_ParsePugixml(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(
            documentBytes.data(), documentBytes.size(), pugi::parse_default, pugi::encoding_utf16_le);
        if (!result) state.SkipWithError("pugixml parse failed");
        benchmark::DoNotOptimize(document.first_child());
    }
}
BENCHMARK(BM_ParsePugixml)->Unit(benchmark::kMillisecond)->MinTime(0.3);
#endif

void BM_WriteOurs(benchmark::State& state) {
    std::u16string text;
    decodeText(documentBytes, text, TextEncoding::Undefined);
    XMLParser parser;
    parser.parse(text);
    for (auto _ : state) {
        std::optional<std::string> bytes = parser.writeDocument();
        benchmark::DoNotOptimize(bytes->data());
    }
}

BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// One element with 200,000 attributes: the repeated-name check must stay linear.
void BM_ParseManyAttributes(benchmark::State& state) {
    std::u16string text = u"<r";
    for (int i = 0; i < benchSize(200000, 20); ++i) text += u" a" + toWide(std::to_string(i)) + u"=\"1\"";
    text += u"/>";
    for (auto _ : state) {
        XMLParser parser;
        if (!parser.parse(text)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parser.getRootElement());
    }
}
BENCHMARK(BM_ParseManyAttributes)->Unit(benchmark::kMillisecond)->MinTime(0.3);


}  // namespace

int main(int argc, char** argv) {
    // Freed blocks stay with the allocator: by default it hands blocks of this document's size
    // back to the system and takes them again, fresh pages each time, by thresholds that move
    // with what was freed before; so the same write took 10 ms or 230 ms (half its time in
    // page faults) depending on which benchmarks the random order ran before it.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Seven rounds of each benchmark in random order, compared by their medians: the load of
    // this shared machine drifts over seconds, and the reference and ours timed one after
    // the other saw different loads (the ratio swung from 0.8x to 1.4x between two runs).
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char onlyAggregates[] = "--benchmark_report_aggregates_only=true";
    if (!benchSmoke) args.insert(args.begin() + 1, {repetitions, interleaving, onlyAggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    documentBytes = generate();
    std::printf("document: %d records of %d attributes, %.1f MB UTF-16LE\n", kRecords, kAttributes,
                double(documentBytes.size()) / (1024.0 * 1024.0));

    // The round trip must be exact before anything is timed.
    {
        std::u16string text;
        decodeText(documentBytes, text, TextEncoding::Undefined);
        XMLParser parser;
        if (!parser.parse(text) || parser.writeDocument() != documentBytes) {
            std::printf("FAILED: writing the parsed document does not give the same bytes\n");
            return 1;
        }
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto time = [&t](const std::string& name) {
        const std::string median = name + "/min_time:0.300_median";
        return t.count(median) ? t[median] : 0.0;
    };
    const double ours = time("BM_ParseOurs");
    const double pugi = time("BM_ParsePugixml");
    const double write = time("BM_WriteOurs");
    bool ok = ours > 0 && ours <= 300 && write > 0 && write <= 200;
    std::printf("parse: %.1f ms (target at most 300 ms)\n", ours);
    if (pugi > 0) {
        std::printf("parse / pugixml load_buffer: %.2fx (target at most 1.2x)\n", ours / pugi);
        ok = ok && ours / pugi <= 1.2;
    } else {
        std::printf("parse / pugixml load_buffer: n/a (pugixml not found)\n");
    }
    std::printf("write into memory: %.1f ms (target at most 200 ms), output byte-identical\n", write);
    return ok ? 0 : 1;
}
