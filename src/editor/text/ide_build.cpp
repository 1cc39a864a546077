#include "editor/text/ide_build.h"

#include <exception>

#include "platform/main_thread.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"

namespace editor {

BuildOutcome runBuild(const BuildInput& input) {
    BuildOutcome outcome;
    outcome.generation = input.generation;
    const int64_t t0 = input.clock ? input.clock() : 0;
    try {
        auto interpreter = std::make_shared<Interpreter>();
        interpreter->setSourceName(input.sourceName);
        interpreter->setIncludeGlobalScript(true);
        interpreter->setWorkingFolder(input.workingFolder);
        if (input.hook) input.hook();
        interpreter->compileScript(input.text + u"\r\n" + input.footer, input.header);
        outcome.hasProgram = interpreter->hasProgram();
        outcome.interpreter = std::move(interpreter);
    } catch (const CompileException& e) {
        outcome.compileFailed = true;
        outcome.report = e.report();
    } catch (const std::exception& e) {
        outcome.otherError = e.what();
        if (outcome.otherError.empty()) outcome.otherError = "the build failed";
    } catch (...) {
        outcome.otherError = "the build failed";
    }
    outcome.elapsedMs = (input.clock ? input.clock() : 0) - t0;
    return outcome;
}

BuildJob::BuildJob(BuildInput input, Deliver deliver) : input(std::move(input)), deliver(std::move(deliver)) {}

BuildJob::~BuildJob() { stop(); }

int32_t BuildJob::run() {
    BuildOutcome outcome = runBuild(input);
    // The interpreter is released on the main thread with the outcome.
    platform::MainThread::post([deliver = deliver, outcome = std::move(outcome)]() mutable { deliver(std::move(outcome)); });
    finished = true;
    return 0;
}

}  // namespace editor
