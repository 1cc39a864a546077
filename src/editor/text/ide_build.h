#pragma once
// The IDE's build on a worker thread: the text, header, footer, file name and project folder
// are copied on the user-interface thread; the worker compiles them into a fresh interpreter
// and posts the outcome back to the main thread, where only the current generation is applied.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/thread.h"

class Interpreter;

namespace editor {

struct BuildInput {
    uint64_t generation = 0;
    std::u16string text;
    std::u16string header;
    std::u16string footer;
    std::u16string sourceName;
    std::filesystem::path workingFolder;
    std::function<int64_t()> clock;
    // Runs on the worker before the compile (tests hold or fail a build with it).
    std::function<void()> hook;
};

struct BuildOutcome {
    uint64_t generation = 0;
    bool compileFailed = false;
    std::u16string report;   // the compiler's report when it failed
    std::string otherError;  // any other failure
    int64_t elapsedMs = 0;
    bool hasProgram = false;
    std::shared_ptr<Interpreter> interpreter;
};

// Compiles as the worker does, on the calling thread.
BuildOutcome runBuild(const BuildInput& input);

class BuildJob : public Thread {
public:
    using Deliver = std::function<void(BuildOutcome)>;
    // deliver runs on the main thread with the outcome (posted with platform::MainThread).
    BuildJob(BuildInput input, Deliver deliver);
    ~BuildJob() override;
    int32_t run() override;
    bool isFinished() const { return finished.load(); }

private:
    BuildInput input;
    Deliver deliver;
    std::atomic<bool> finished{false};
};

}  // namespace editor
