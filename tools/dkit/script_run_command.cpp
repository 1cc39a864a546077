// dkit script run [options] FILE: runs a script headless. The script runs on its own thread;
// this command is its frame loop: every frame advances a virtual clock by 16 ms and resumes the
// waiting script until it waits again or ends. trace() prints on stdout, message boxes on stderr.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace script_run_command {

namespace {

constexpr const char* kScriptRunName = "script run";

using dkit::parseNumber;

// Keys of the frame being run: button A (and so any key) in the frames given with --key.
class FrameInput : public ScriptInputState {
public:
    bool isButtonATyped() override { return typed; }
    bool isAnyKeyTyped() override { return typed; }
    // Rewritten by the frame loop before each resume, so a key lasts exactly one frame. It is
    // still false in the stretch a script runs before frame 1.
    bool typed = false;
};

// Parses the options, puts the virtual clock, the input state and the trace sink in place
// process-wide, runs the script and takes them down again. The early returns for bad usage or an
// unreadable file come before any of that is installed, so they have nothing to undo; later
// failures only set `status` and go on to the teardown.
int runScript(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::set<int64_t> keyFrames;
    // 0 is allowed: the script then runs up to its first wait and is stopped there with status 4
    // if it has not ended.
    int64_t maxFrames = 100000;
    // The option's upper bound, 0x7FFFFFFF, keeps the later cast to uint32_t exact.
    int64_t timeoutMs = 10000;
    bool showFrames = false;
    bool noGlobal = false;
    bool seeded = false;
    int64_t seed = 0;
    std::string iniPath;
    dkit::OptionReader reader;
    reader.value("--seed",
                 [&seed, &seeded](const std::string& value) {
                     // A separate flag records that a seed was given, so that `--seed 0` differs
                     // from no seed at all.
                     seeded = parseNumber(value, seed);
                     return seeded;
                 })
        .value("--key",
               [&keyFrames](const std::string& value) {
                   int64_t frame = 0;
                   if (!parseNumber(value, frame)) return false;
                   // Frames count from 1, because the loop increments `frame` before it looks
                   // here. A frame given twice is stored once.
                   keyFrames.insert(frame);
                   return true;
               })
        .numberIn("--max-frames", maxFrames, 0, INT64_MAX)
        .numberIn("--timeout", timeoutMs, 1, 0x7FFFFFFF)
        .flag("--show-frames", showFrames)
        .flag("--no-global", noGlobal)
        .text("--ini", iniPath);
    if (!reader.read(args, files)) return dkit::usageError(kScriptRunName);
    if (files.size() != 1) return dkit::usageError(kScriptRunName);

    std::u16string text;
    if (readTextFile(std::filesystem::path(files[0]), text) == TextEncoding::Undefined) return dkit::fail("cannot read " + files[0]);

    // The private ini file lives in the process's temporary folder, removed at exit and on
    // SIGINT, SIGTERM and SIGHUP; one a killed run left is removed by the next run.
    if (iniPath.empty()) {
        platform::setTempFolderPrefix("dkit-script");
        platform::removeTempFolderOnSignals();
        const std::string folder = platform::getTempFolder();
        // Joined without a separator, so this counts on getTempFolder returning a path that ends
        // with one. If it returns nothing, iniPath stays empty.
        if (!folder.empty()) iniPath = folder + "script.ini";
    }

    // The script's time depends only on the frame number: in frame 3 the clock reads 48 ms,
    // however long the frames really took.
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    // Only the last word of the state comes from the seed, so equal seeds give equal sequences.
    // The cast keeps the low 32 bits: 4294967297 seeds like 1.
    if (seeded) setRandomState(RandomState{123456789, 362436069, 521288629, static_cast<uint32_t>(seed)});
    auto input = std::make_shared<FrameInput>();
    setScriptInputState(input);
    // Flushing each line keeps traces in order with the frame headings and with what goes to
    // stderr.
    setTraceSink([](std::u16string_view line) {
        const std::string utf8 = toMultiByte(line) + "\n";
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fflush(stdout);
    });
    // The overload with an error code does not throw; on failure the folder is an empty path.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    setScriptProjectFolder(folder);
    setScriptIniPath(iniPath);
    initScriptLibrary();
    registerGlobalWaits();

    int status = 0;
    {
        // The block ends the interpreter's life before the sink, the input state and the clock are
        // reset below.
        Interpreter vm;
        vm.setIncludeGlobalScript(!noGlobal);
        vm.setWorkingFolder(folder);
        vm.setSourceName(toWide(files[0]));
        try {
            vm.compileScript(text);
        } catch (const CompileException& e) {
            dkit::printReport(stderr, e.reportUtf8());
            status = 1;
        }
        if (status == 0) {
            if (!vm.start()) {
                status = dkit::fail("cannot start the script thread");
            } else {
                // The frame's real-time budget: a script that never waits (a loop without
                // waitFrame) is stopped instead of holding the command for ever.
                const auto limit = static_cast<uint32_t>(timeoutMs);
                // Runs the script to its first wait with the clock at 0. A script that never waits
                // and ends in time finishes here, without any frame.
                Thread::WaitResult handOver = vm.waitForSuspension(limit);
                int64_t frame = 0;
                while (vm.isRunning()) {
                    // A timed-out hand-over counts only while the script is still running; one
                    // that ended in the meantime has already left the loop.
                    if (handOver == Thread::WaitResult::TimedOut) {
                        std::fprintf(stderr, "dkit %s: the script ran %lld ms without waiting (frame %lld); stopped\n",
                                     kScriptRunName, static_cast<long long>(timeoutMs), static_cast<long long>(frame));
                        status = 4;
                        break;
                    }
                    // Tested before the increment: with `--max-frames 2`, frames 1 and 2 run, and
                    // a script still waiting after them is stopped.
                    if (frame >= maxFrames) {
                        status = 4;
                        break;
                    }
                    ++frame;
                    if (showFrames) {
                        std::printf("-- frame %lld\n", static_cast<long long>(frame));
                        std::fflush(stdout);
                    }
                    // Time and keys must be set before resumeAndWait, since the script reads them
                    // as soon as it goes on.
                    clock->advance(16);
                    input->typed = keyFrames.count(frame) > 0;
                    handOver = vm.resumeAndWait(limit);
                }
                vm.stop();
                // The exit code is read only if this command did not stop the script itself, so
                // status 4 is not overwritten.
                if (status == 0 && vm.getExitCode() == Interpreter::kRuntimeError) status = 3;
            }
        }
    }
    setTraceSink(nullptr);
    setScriptInputState(nullptr);
    platform::setCurrentClock(nullptr);
    platform::removeTempFolder();
    return status;
}

const dkit::Registration runCommand({
    kScriptRunName,
    "script run [--seed N] [--key FRAME]... [--max-frames N] [--timeout MS] [--show-frames] [--ini FILE] [--no-global] FILE",
    "Runs the script FILE headless on a script thread, frame by frame on a virtual clock (16 ms a\n"
    "frame). trace() prints on stdout, message boxes go to stderr.\n"
    "  --seed N        seeds the random source (Math.random)\n"
    "  --key FRAME     button A is typed in that frame (repeatable)\n"
    "  --max-frames N  stops the script after N frames (default 100000; status 4)\n"
    "  --timeout MS    stops a script that runs MS ms of real time without waiting for a frame\n"
    "                  (default 10000; status 4)\n"
    "  --show-frames   prints \"-- frame N\" at each frame\n"
    "  --ini FILE      the ini file of IniFile (default a private temporary file)\n"
    "  --no-global     does not include Scripts/Global.txt\n"
    "Exit status: 0 finished, 1 compile error or unreadable FILE, 2 usage error, 3 ended by a\n"
    "run-time error, 4 stopped at the frame limit or the timeout.",
    runScript,
});

}  // namespace

}  // namespace script_run_command
