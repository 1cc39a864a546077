#include "script/script_sleep.h"

#include <algorithm>
#include <string>

#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/thread_suspensions.h"
#include "platform/clock.h"
#include "platform/quit_signal.h"
#include "platform/stop_flag.h"
#include "script/interpreter.h"
#include "script/script_budget.h"
#include "script/waitless_limit.h"

namespace {

// How long a sleep goes without looking for a request to end.
constexpr int64_t kSliceMs = 20;

// What the script on this thread slept in place since it last waited for a frame.
struct SleepAccount {
    uint64_t suspensions = UINT64_MAX;
    int64_t sleptMs = 0;
};
thread_local SleepAccount account;

// Sleeps in short slices on the current clock; false when the stop flag or a request to end
// cut it short. A synchronous run's sleep holds the caller's thread: it is counted into the
// run's budget slice by slice, and each slice ends at a checkpoint of the budget (on the main
// thread the game serves its window there, so that its close box is heard).
bool sleepInPlace(int64_t ms, const platform::StopFlag& flag, bool synchronous) {
    while (ms > 0) {
        if (platform::quitSignalled()) return false;
        const int64_t slice = std::min(ms, kSliceMs);
        if (!platform::sleepInterruptibly(static_cast<uint32_t>(slice), flag)) return false;
        ms -= slice;
        if (synchronous) {
            noteScriptSleptMs(static_cast<uint64_t>(slice));
            scriptBudgetCheckpoint();
        }
    }
    return true;
}

// Hands control back each frame until ms have passed on the game's clock.
void waitFrames(Interpreter& vm, int64_t ms) {
    platform::Clock& clock = platform::currentClock();
    const uint32_t start = clock.nowMs();
    while (!vm.isStopping() && static_cast<int64_t>(clock.nowMs() - start) < ms) vm.suspend();
}

}  // namespace

int systemSleep(Interpreter& vm) {
    const int64_t ms = saturateToInt64(vm.argument(0).toNumber());
    if (ms > 0) {
        static const platform::StopFlag neverStopped;
        const platform::StopFlag* active = vm.getActiveStopFlag();
        const platform::StopFlag& flag = active ? *active : neverStopped;
        const int64_t limit = scriptWaitlessLimitMs();
        if (vm.isSynchronous()) {
            if (limit > 0 && static_cast<int64_t>(scriptBudgetUsedMs()) + ms > limit) {
                // Ended as the waitless budget ends a run: the box, then the abort.
                const std::u16string text = u"Exception: the script asked to sleep " + toWide(std::to_string(ms)) +
                                            u" ms, longer than a script may hold the program without waiting for a "
                                            u"frame (" + toWide(std::to_string(limit)) + u" ms), so it was ended.";
                showMessage(text);
                throw ScriptAbort(text, "System.sleep", 0, 1);
            }
            sleepInPlace(ms, flag, true);
        } else {
            const uint64_t suspensions = suspensionsOfCurrentWorker();
            if (account.suspensions != suspensions) account = {suspensions, 0};
            if (limit > 0 && account.sleptMs + ms > limit) {
                waitFrames(vm, ms);
            } else {
                account.sleptMs += ms;
                sleepInPlace(ms, flag, false);
            }
            // The program was asked to end: its loop runs again only once the script waits.
            if (platform::quitSignalled()) vm.suspend();
        }
    }
    vm.pushInt(1);
    return 0;
}
