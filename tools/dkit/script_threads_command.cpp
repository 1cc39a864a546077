// dkit script threads [--frames N] FILE...: starts each script file in order with startScript,
// then steps the list of waiting scripts once per frame, printing "-- frame N" and the traces.
// It shows the game's frame rule: only the newest waiting script advances, and an older one
// goes on in the frame in which every newer one has ended.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace script_threads_command {

namespace {

constexpr const char* kScriptThreadsName = "script threads";

using dkit::printLine;

int runThreads(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int64_t maxFrames = 1000;
    dkit::OptionReader reader;
    reader.numberIn("--frames", maxFrames, 0, INT64_MAX);
    if (!reader.read(args, files)) return dkit::usageError(kScriptThreadsName);
    if (files.empty()) return dkit::usageError(kScriptThreadsName);
    std::vector<std::u16string> texts;
    for (const std::string& file : files) {
        std::u16string text;
        if (readTextFile(std::filesystem::path(file), text) == TextEncoding::Undefined) return dkit::fail("cannot read " + file);
        texts.push_back(std::move(text));
    }

    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    setTraceSink([](std::u16string_view line) { printLine(toMultiByte(line)); });
    std::error_code error;
    setScriptProjectFolder(std::filesystem::current_path(error));
    initScriptLibrary();
    registerGlobalWaits();

    ScriptThreadList& list = ScriptThreadList::getInstance();
    for (const std::u16string& text : texts) startScript(text);
    for (int64_t frame = 1; frame <= maxFrames && !list.isEmpty(); ++frame) {
        printLine("-- frame " + std::to_string(frame));
        clock->advance(16);
        list.step();
    }
    list.stopAll();
    setTraceSink(nullptr);
    platform::setCurrentClock(nullptr);
    return 0;
}

const dkit::Registration threadsCommand({
    kScriptThreadsName,
    "script threads [--frames N] FILE...",
    "Starts each script FILE in order as the game starts a script (it runs until it first waits),\n"
    "then steps the waiting scripts once per frame on a virtual clock (16 ms a frame), printing\n"
    "\"-- frame N\" and the traces, until none waits or N frames (default 1000) have run.",
    runThreads,
});

}  // namespace

}  // namespace script_threads_command
