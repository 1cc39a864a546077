// Compiles arbitrary bytes as script_compile does and runs a program that compiles on the calling
// thread for at most 100,000 instructions: library registered, message boxes recorded, a fixed
// random seed, a virtual clock (so sleeps cost nothing) and a scratch project folder with its own
// ini file, so that File and IniFile never touch anything outside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/random.h"
#include "foundation/text_file.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace {

constexpr uint64_t kStepLimit = 100000;

// The process-wide setup, made once; the scratch folder is removed when the process ends.
struct Environment {
    Environment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-script-run-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        folder = pattern;
        platform::setCurrentClock(clock);
        setScriptProjectFolder(folder);
        setScriptIniPath(folder / "script.ini");
        setScriptWallClock([] { return int64_t{1700000000000}; });
        setTraceSink(nullptr);
        initScriptLibrary();
        registerGlobalWaits();
    }
    ~Environment() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(0);
    platform::ScopedRecordingNotifier notifier;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    std::u16string text;
    decodeText(data, size, text, TextEncoding::Undefined);
    setRandomState(RandomState{123456789, 362436069, 521288629, 7});
    setScriptRandomState(ScriptRandomState{});
    {
        Interpreter vm;
        vm.setIncludeGlobalScript(false);
        vm.setWorkingFolder(environment.folder);
        bool compiled = true;
        try {
            vm.compileScript(text);
        } catch (const CompileException&) {
            compiled = false;
        }
        if (compiled) {
            try {
                vm.runSteps(kStepLimit);
            } catch (const ScriptAbort&) {
            }
        }
    }
    environment.notifier->takeCalls();
    return 0;
}
