// A small stand-in for libFuzzer's main: replays every file of the seed corpus, then a fixed
// number of inputs mutated from the seeds with a fixed seed (byte flips, inserts, deletes and
// splices), so each run of the test suite fuzzes briefly and always the same way. One program
// holds the harnesses of one library (kitFuzzHarnesses, written by the build); the first
// argument names the one to run. An input that runs longer than its bound fails the run as a
// crash does: a reader must not be held up for long by any file.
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

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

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

// The input now running, for the alarm that ends a slow one.
struct Running {
    const uint8_t* data = nullptr;
    size_t size = 0;
    char slowPath[4096] = "";
    char message[256] = "";
};
Running running;

// Only async-signal-safe calls from here: the input goes to slowPath, the message to stderr.
extern "C" void onSlowInput(int) {
    const ssize_t said = ::write(2, running.message, std::strlen(running.message));
    const int file = ::open(running.slowPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        size_t done = 0;
        while (done < running.size) {
            const ssize_t n = ::write(file, running.data + done, running.size - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(file);
    }
    (void)said;
    ::_exit(1);
}

void setAlarm(double seconds) {
    itimerval timer = {};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    ::setitimer(ITIMER_PROF, &timer, nullptr);
}

// Runs one input under the alarm of `seconds` of processor time (the process's, user and system):
// an input that loops is caught, and a busy machine running other tests beside this one does not
// make a sound input look slow, as wall time did.
int runBounded(int (*testOneInput)(const uint8_t*, size_t), const ReplayBytes& input, double seconds) {
    running.data = input.data();
    running.size = input.size();
    setAlarm(seconds);
    const int result = testOneInput(input.data(), input.size());
    setAlarm(0);
    return result;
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
    // Each input may take KIT_FUZZ_INPUT_SECONDS of processor time (10 by default: the slowest
    // sound inputs take about 2 s under the sanitizers); a slower one ends the run with exit
    // status 1 and is written to $TMPDIR/fuzz-slow-NAME for replaying by hand.
    const char* inputSeconds = std::getenv("KIT_FUZZ_INPUT_SECONDS");
    const double bound = inputSeconds ? std::atof(inputSeconds) : 10.0;
    const double perInput = bound >= 0.001 ? bound : 10.0;
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(running.slowPath, sizeof running.slowPath, "%s/fuzz-slow-%s", tmp && *tmp ? tmp : "/tmp",
                  harness->name);
    std::snprintf(running.message, sizeof running.message,
                  "fuzz %s: an input ran longer than %g s; it is written to %s\n", harness->name, perInput,
                  running.slowPath);
    struct sigaction action = {};
    action.sa_handler = onSlowInput;
    sigaction(SIGPROF, &action, nullptr);
    for (const ReplayBytes& seed : corpus) runBounded(testOneInput, seed, perInput);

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
        runBounded(testOneInput, input, perInput);
    }
    std::printf("%zu seeds and %ld mutated inputs ran without a fault\n", corpus.size(), run);
    return 0;
}
