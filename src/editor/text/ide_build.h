#pragma once
// The IDE's build on a worker thread: the text (with the footer), header, file name and project
// folder are copied on the user-interface thread; the worker compiles them into a fresh
// interpreter and posts the outcome back to the main thread, where only the current generation
// is applied.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class Interpreter;

namespace platform {
class PathResolver;
}

namespace editor {

struct BuildInput {
    uint64_t generation = 0;
    // The whole text compiled: the script, a line end and the footer (made with one copy).
    std::u16string text;
    std::u16string header;
    std::u16string sourceName;
    std::filesystem::path workingFolder;
    // The IDE's resolver of the project folder: its listings serve every build (the global
    // script and includes are found without listing the folders each time).
    std::shared_ptr<const platform::PathResolver> resolver;
    std::function<int64_t()> clock;
    // Runs on the worker before the compile (tests hold or fail a build with it).
    std::function<void()> hook;
};

// The text a build compiles: the script's text, "\r\n" and the footer, copied once.
std::u16string buildText(const std::u16string& script, const std::u16string& footer);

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

// One build on a build thread (runOnBuildThread).
class BuildJob {
public:
    using Deliver = std::function<void(BuildOutcome)>;
    // deliver runs on the main thread with the outcome (posted with platform::MainThread).
    BuildJob(BuildInput input, Deliver deliver);
    // stop().
    ~BuildJob();
    BuildJob(const BuildJob&) = delete;
    BuildJob& operator=(const BuildJob&) = delete;

    void start();
    // Waits until the build has ended, serving the main thread's queue, for at most
    // Thread::defaultStopLimitMs; a build still running then ends on its own (it holds only
    // its copies).
    void stop();
    bool isFinished() const { return state->finished.load(); }

private:
    struct State {
        BuildInput input;
        BuildOutcome outcome;  // the worker's until it is posted
        Deliver deliver;
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<State> state;  // shared with the build thread
    bool started = false;
};

}  // namespace editor
