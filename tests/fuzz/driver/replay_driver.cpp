// A small stand-in for libFuzzer's main: replays every file of the seed corpus, then a fixed
// number of inputs mutated from the seeds with a fixed seed (byte flips, inserts, deletes and
// splices), so each run of the test suite fuzzes briefly and always the same way. One program
// holds the harnesses of one library (kitFuzzHarnesses, written by the build); the first
// argument names the one to run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "replay_harnesses.h"

namespace {

using ReplayBytes = std::vector<uint8_t>;

std::vector<ReplayBytes> readCorpus(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ReplayBytes> corpus;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return corpus;
}

ReplayBytes mutate(const std::vector<ReplayBytes>& corpus, std::mt19937& rng) {
    ReplayBytes input = corpus[rng() % corpus.size()];
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 4) {
        case 0:  // flip bits of one byte
            if (!input.empty()) input[rng() % input.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:  // insert a random byte or one of the interesting ones
        {
            static const uint8_t interesting[] = {0, 0xFF, 0x7F, 0x80, '<', '>', '&', '"', '\\', '\n'};
            uint8_t b = (rng() & 1) ? static_cast<uint8_t>(rng()) : interesting[rng() % sizeof interesting];
            input.insert(input.begin() + static_cast<long>(input.empty() ? 0 : rng() % (input.size() + 1)), b);
            break;
        }
        case 2:  // delete a run
            if (!input.empty()) {
                size_t at = rng() % input.size();
                size_t n = 1 + rng() % std::min<size_t>(16, input.size() - at);
                input.erase(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + n));
            }
            break;
        default:  // splice a piece of another seed in
        {
            const ReplayBytes& other = corpus[rng() % corpus.size()];
            if (other.empty()) break;
            size_t from = rng() % other.size();
            size_t n = 1 + rng() % std::min<size_t>(64, other.size() - from);
            size_t at = input.empty() ? 0 : rng() % (input.size() + 1);
            input.insert(input.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                         other.begin() + static_cast<long>(from + n));
            break;
        }
        }
    }
    return input;
}

void writeLastInput(const char* path, const ReplayBytes& input) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return;
    if (!input.empty()) std::fwrite(input.data(), 1, input.size(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    const KitFuzzHarness* harness = kitFuzzHarnesses;
    while (harness->name && (argc < 2 || std::strcmp(harness->name, argv[1]) != 0)) ++harness;
    if (argc < 3 || !harness->name) {
        std::fprintf(stderr, "usage: %s HARNESS CORPUS_DIR [MUTATIONS]\nharnesses:", argv[0]);
        for (const KitFuzzHarness* h = kitFuzzHarnesses; h->name; ++h) std::fprintf(stderr, " %s", h->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const auto testOneInput = harness->testOneInput;
    std::vector<ReplayBytes> corpus = readCorpus(argv[2]);
    if (corpus.empty()) corpus.push_back({});
    for (const ReplayBytes& seed : corpus) testOneInput(seed.data(), seed.size());

    const long mutations = argc > 3 ? std::stol(argv[3]) : 20000;
    // About ten seconds per target in the test suite; KIT_FUZZ_SECONDS runs longer by hand.
    const char* seconds = std::getenv("KIT_FUZZ_SECONDS");
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(seconds ? std::atol(seconds) : 10);
    // KIT_FUZZ_LAST names a file that holds each mutated input while it runs, so the input of
    // a crash is at hand after it (a slow replay: set it only to find one).
    const char* keepLast = std::getenv("KIT_FUZZ_LAST");
    std::mt19937 rng(12345);
    long run = 0;
    for (; run < mutations && std::chrono::steady_clock::now() < deadline; ++run) {
        ReplayBytes input = mutate(corpus, rng);
        if (keepLast) writeLastInput(keepLast, input);
        testOneInput(input.data(), input.size());
    }
    std::printf("%zu seeds and %ld mutated inputs ran without a fault\n", corpus.size(), run);
    return 0;
}
