// Compiles arbitrary bytes as script_compile does and runs a program that compiles on the calling
// thread for at most 100,000 instructions: library registered, message boxes recorded, a fixed
// random seed, a virtual clock (so sleeps cost nothing) and a scratch project folder with its own
// ini file, so that File and IniFile never touch anything outside it. Instructions may cost a
// great deal each (searches of long texts, copies of long arrays): the run has the scripts'
// waitless budget (kBudgetMs of its thread's time) and a script memory bound of kMemoryBytes,
// so one input stays well within the driver's bound on an input's time.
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
#include "script/script_budget.h"
#include "script/script_library.h"
#include "script/waitless_limit.h"

namespace {

constexpr uint64_t kStepLimit = 100000;
constexpr uint32_t kBudgetMs = 1000;
constexpr size_t kMemoryBytes = size_t(64) << 20;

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
        setScriptWaitlessLimitMs(kBudgetMs);
        setScriptMemoryLimit(kMemoryBytes);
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
