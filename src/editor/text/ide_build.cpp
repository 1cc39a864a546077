/*
 * Compiles a script in a fresh interpreter on a build thread and passes the result to the main
 * thread by value. A failed compile comes back as fields of the outcome, not as an exception. The
 * job and both of its thread callbacks share one state object, so a build that outlasts its
 * BuildJob still has valid memory to write to.
 */
#include "editor/text/ide_build.h"

#include <exception>

#include "editor/text/build_threads.h"
#include "foundation/thread.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"

namespace editor {

std::u16string buildText(const std::u16string& script, const std::u16string& footer) {
    std::u16string text;
    text.reserve(script.size() + 2 + footer.size());
    text.append(script).append(u"\r\n").append(footer);
    return text;
}

BuildOutcome runBuild(const BuildInput& input) {
    BuildOutcome outcome;
    outcome.generation = input.generation;
    const int64_t t0 = input.clock ? input.clock() : 0;
    try {
        auto interpreter = std::make_shared<Interpreter>();
        interpreter->setSourceName(input.sourceName);
        interpreter->setIncludeGlobalScript(true);
        interpreter->setWorkingFolder(input.workingFolder);
        interpreter->setPathResolver(input.resolver);
        if (input.hook) input.hook();
        interpreter->compileScript(input.text, input.header);
        outcome.hasProgram = interpreter->hasProgram();
        // Reached only when the compile did not throw, so an outcome with an error has a null
        // interpreter.
        outcome.interpreter = std::move(interpreter);
    } catch (const CompileException& e) {
        outcome.compileFailed = true;
        outcome.report = e.report();
    } catch (const std::exception& e) {
        outcome.otherError = e.what();
        // An exception with an empty message still leaves otherError non-empty, so the failure
        // stays visible in the outcome.
        if (outcome.otherError.empty()) outcome.otherError = "the build failed";
    } catch (...) {
        outcome.otherError = "the build failed";
    }
    outcome.elapsedMs = (input.clock ? input.clock() : 0) - t0;
    return outcome;
}

BuildJob::BuildJob(BuildInput input, Deliver deliver) : state(std::make_shared<State>()) {
    state->input = std::move(input);
    state->deliver = std::move(deliver);
}

BuildJob::~BuildJob() { stop(); }

void BuildJob::start() {
    if (started) return;
    started = true;
    runOnBuildThread(
        [state = state] {
            state->outcome = runBuild(state->input);
            state->input = BuildInput{};  // the copies go here, not on the main thread
        },
        // Handed over once the thread counts as idle, so the next Run finds it free.
        [state = state] {
            platform::MainThread::post([deliver = state->deliver, outcome = std::move(state->outcome)]() mutable {
                deliver(std::move(outcome));
            });
            // Set after the post, so whoever sees true knows that the outcome is already queued
            // for the main thread.
            state->finished = true;
            platform::MainThread::notifyWaiters();
        });
}

void BuildJob::stop() {
    if (!started) return;
    platform::Clock& clock = platform::realClock();
    const uint32_t startMs = clock.nowMs();
    while (!state->finished.load()) {
        Thread::pumpMessagesWhileWaiting();
        if (platform::MainThread::waitUntil([&] { return state->finished.load(); }, 1)) return;
        // Unsigned subtraction stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        if (clock.nowMs() - startMs > Thread::defaultStopLimitMs) return;
    }
}

}  // namespace editor
