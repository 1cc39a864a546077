// Script threads: the hand-over with the caller, stopping, host calls into a script.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "script/class_registry.h"
#include "script/script_containers.h"
#include "script/waitless_limit.h"
#include "vm_test_support.h"

using ::testing::ElementsAre;

namespace {

// Resumes until the script ends; answers how many resumes it took.
int resumesUntilEnd(Interpreter& vm) {
    int resumes = 0;
    while (vm.isRunning() && resumes < 100) {
        vm.resumeAndWait();
        ++resumes;
    }
    return resumes;
}

// Set when the thread that last ran blockUntilReleased has ended (its thread-local objects
// are destroyed after its body has returned and let go of the script state).
std::atomic<bool> blockingThreadEnded{false};
struct ThreadEndSentinel {
    ~ThreadEndSentinel() { blockingThreadEnded = true; }
};

void waitUntilReleasedThreadEnded() {
    for (int i = 0; i < 10000 && !blockingThreadEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::atomic<bool> nativeEntered{false};
std::atomic<bool> nativeReleased{false};
std::atomic<int64_t> lengthSeen{-1};

// A native that ignores the stop request until the test lets it go, then uses the machine:
// it reads its Array argument and makes a new Array.
int blockUntilReleased(Interpreter& vm) {
    thread_local ThreadEndSentinel sentinel;
    (void)sentinel;
    blockingThreadEnded = false;
    nativeEntered = true;
    while (!nativeReleased) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lengthSeen = static_cast<int64_t>(vm.argument(0).getArray()->elements.size());
    vm.pushNewArray(new Array<OperandData>());
    return 0;
}

// Starts a script on vm (stop limit 20 ms) that is held in blockUntilReleased when this returns.
void startBlockedScript(Interpreter& vm) {
    registerGlobalFunction(blockUntilReleased, "blockUntilReleased");
    nativeEntered = false;
    nativeReleased = false;
    vm.setIncludeGlobalScript(false);
    vm.setStopLimitMs(20);
    vm.compileScript(u"var list = [1, 2, 3]; blockUntilReleased(list); trace(\"never\");");
    ASSERT_TRUE(vm.start());
    while (!nativeEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST_F(ScriptTest, AnAbandonedScriptThreadKeepsItsStateUntilItEnds) {
    {
        Interpreter vm;
        startBlockedScript(vm);
        // Destroying the interpreter stops it: past the limit the thread is left running.
    }
    nativeReleased = true;
    // The abandoned body goes on over the state it kept (the sanitizer sees any use of freed
    // memory), sees the stop request and ends, freeing the state.
    waitUntilReleasedThreadEnded();
    EXPECT_TRUE(blockingThreadEnded);
    EXPECT_EQ(lengthSeen, 3);
    EXPECT_TRUE(traces().empty());
}

TEST_F(ScriptTest, AnAbandonedThreadIsStoppedOnRealTimeAndItsInterpreterRunsAgainOnceItEnds) {
    // The game clock stands still: the stop limit is real time all the same.
    const auto previous = platform::setCurrentClock(std::make_shared<platform::FakeClock>(0));
    Interpreter vm;
    startBlockedScript(vm);
    testing::internal::CaptureStderr();
    vm.stop();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("did not stop within 20 ms"), std::string::npos);
    EXPECT_TRUE(vm.hasAbandonedWorker());

    // The abandoned body still uses the state: nothing may rebuild or run it.
    EXPECT_THROW(vm.compileScript(u"trace(1);"), interpreter::InterpreterException);
    EXPECT_THROW(vm.resetStack(), interpreter::InterpreterException);
    EXPECT_EQ(vm.start(), 0u);
    EXPECT_FALSE(vm.callFunction(u"f", {}, false));
    EXPECT_EQ(messages().size(), 3u);

    nativeReleased = true;
    waitUntilReleasedThreadEnded();
    for (int i = 0; i < 10000 && vm.hasAbandonedWorker(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(vm.hasAbandonedWorker());
    EXPECT_EQ(lengthSeen, 3);

    vm.compileScript(u"function f() { return 6; } trace(f() + 36);");
    ASSERT_TRUE(vm.start());
    EXPECT_EQ(vm.waitForSuspension(), Thread::WaitResult::Ended);
    EXPECT_EQ(vm.getExitCode(), Interpreter::kFinished);
    EXPECT_THAT(traces(), ElementsAre("42"));
    platform::setCurrentClock(previous);
}

TEST_F(ScriptTest, WaitFrameHandsOverOncePerFrame) {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(u"waitFrame(2); trace(\"a\"); waitFrame(0); trace(\"b\");");
    ASSERT_TRUE(vm.start());
    vm.waitForSuspension();
    EXPECT_EQ(resumesUntilEnd(vm), 4);
    EXPECT_THAT(traces(), ElementsAre("a", "b"));
    EXPECT_EQ(vm.getExitCode(), Interpreter::kFinished);
}

TEST_F(ScriptTest, StopEndsASleepingScriptAtOnce) {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(u"trace(\"sleeping\"); System.sleep(100000); trace(\"woke\");");
    ASSERT_TRUE(vm.start());
    while (traces().empty()) vm.waitForSuspension(1);
    vm.stop();
    EXPECT_FALSE(vm.isRunning());
    EXPECT_TRUE(traces().empty());
    EXPECT_EQ(vm.getExitCode(), Interpreter::kStopped);
}

// System.sleep takes exactly one argument and gives 1. Within the waitless budget it sleeps
// where it is; past it a script on its own thread gives control back (and waits frame by frame),
// and a synchronous run, which has no one to hand over to, is ended instead of holding its
// caller.
TEST_F(ScriptTest, SleepTakesOneArgumentAndNeverHoldsItsCallerPastTheBudget) {
    Interpreter sync;
    sync.setIncludeGlobalScript(false);
    sync.compileScript(u"trace(System.sleep(1)); System.sleep(); System.sleep(1, 2);");
    sync.runToEnd();
    EXPECT_THAT(traces(), ElementsAre("1"));
    EXPECT_THAT(messages(), ElementsAre(::testing::HasSubstr("System.sleep is passed invalidate args"),
                                        ::testing::HasSubstr("System.sleep is passed invalidate args")));

    setScriptWaitlessLimitMs(300);
    sync.compileScript(u"System.sleep(100000); trace(\"woke\");");
    EXPECT_THROW(sync.runToEnd(), ScriptAbort);
    EXPECT_TRUE(traces().empty());
    EXPECT_THAT(messages(), ElementsAre(::testing::HasSubstr("asked to sleep 100000 ms")));

    Interpreter worker;
    worker.setIncludeGlobalScript(false);
    worker.compileScript(u"System.sleep(200); System.sleep(200); trace(\"woke\");");
    ASSERT_TRUE(worker.start());
    // The second sleep would take the script past the budget: it hands over.
    EXPECT_EQ(worker.waitForSuspension(), Thread::WaitResult::Suspended);
    EXPECT_TRUE(traces().empty());
    worker.stop();
    setScriptWaitlessLimitMs(0);
}

TEST_F(ScriptTest, StopEndsARunawayLoop) {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(u"var i = 0; while (true) { i++; }");
    ASSERT_TRUE(vm.start());
    vm.stop();
    EXPECT_EQ(vm.getExitCode(), Interpreter::kStopped);
}

TEST_F(ScriptTest, ARuntimeErrorEndsOnlyItsOwnScript) {
    Interpreter failing;
    Interpreter healthy;
    failing.setIncludeGlobalScript(false);
    healthy.setIncludeGlobalScript(false);
    failing.compileScript(u"var x = [1, 2, 3]; waitFrame(0); var y = x[5]; trace(\"never\");");
    healthy.compileScript(u"waitFrame(0); waitFrame(0); trace(\"healthy\");");
    ASSERT_TRUE(failing.start());
    ASSERT_TRUE(healthy.start());
    failing.waitForSuspension();
    healthy.waitForSuspension();
    for (int frame = 0; frame < 3; ++frame) {
        failing.resumeAndWait();
        healthy.resumeAndWait();
    }
    EXPECT_FALSE(failing.isRunning());
    EXPECT_FALSE(healthy.isRunning());
    EXPECT_EQ(failing.getExitCode(), Interpreter::kRuntimeError);
    EXPECT_EQ(healthy.getExitCode(), Interpreter::kFinished);
    EXPECT_THAT(traces(), ElementsAre("healthy"));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ScriptTest, HostCallsIntoAScript) {
    Interpreter vm;
    EXPECT_EQ(vm.run(), Interpreter::kNoProgram);
    ASSERT_TRUE(run(vm, u"function add(a, b) { return a + b; } function later() { waitFrame(0); trace(\"later\"); }"));
    // Synchronous call.
    const OperandData two[] = {OperandData(2), OperandData(3)};
    EXPECT_TRUE(vm.callFunction(u"add", two, false));
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
    // An unknown name leaves the stack alone.
    const int32_t top = vm.getStackTop();
    const OperandData one[] = {OperandData(1)};
    EXPECT_FALSE(vm.callFunction(u"missing", one, false));
    EXPECT_EQ(vm.getStackTop(), top);
    // Asynchronous: returns at the first wait; a call while the script waits is refused but
    // lets the waiting script go on.
    EXPECT_TRUE(vm.callFunction(u"later", {}, true));
    EXPECT_TRUE(vm.isRunning());
    EXPECT_TRUE(traces().empty());
    EXPECT_FALSE(vm.callFunction(u"add", two, false));
    while (vm.isRunning()) vm.resumeAndWait();
    EXPECT_THAT(traces(), ElementsAre("later"));
    // Only the function's result is left.
    EXPECT_EQ(vm.getStackTop(), top + 1);
}

TEST_F(ScriptTest, ABoundedCallThatDoesNotReturnIsDroppedAndLeavesTheStack) {
    Interpreter vm;
    ASSERT_TRUE(run(vm, u"function add(a, b) { return a + b; } "
                        u"function spin(n) { var i = 0; while (true) { i = add(i, n); } }"));
    const int32_t top = vm.getStackTop();
    const int32_t mark = vm.getMark();
    const OperandData one[] = {OperandData(1)};
    EXPECT_FALSE(vm.callFunction(u"spin", one, false, 10000));
    EXPECT_EQ(vm.getStackTop(), top);
    EXPECT_EQ(vm.getMark(), mark);
    // The interpreter is usable as before, bounded or not.
    const OperandData two[] = {OperandData(2), OperandData(3)};
    EXPECT_TRUE(vm.callFunction(u"add", two, false, 10000));
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
    EXPECT_TRUE(vm.callFunction(u"add", two, false));
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
}

TEST_F(ScriptTest, ACallIntoAScriptBusyInALoopIsRefusedWithoutTouchingItsStack) {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(u"function add(a, b) { return a + b; } var i = 0; while (true) { i++; }");
    ASSERT_TRUE(vm.start());
    EXPECT_EQ(vm.resumeAndWait(20), Thread::WaitResult::TimedOut);
    const OperandData two[] = {OperandData(2), OperandData(3)};
    EXPECT_FALSE(vm.callFunction(u"add", two, false));
    EXPECT_FALSE(vm.callFunction(u"add", two, true));
    vm.stop();
    EXPECT_EQ(vm.getExitCode(), Interpreter::kStopped);
    // Afterwards the host may call again.
    EXPECT_TRUE(vm.callFunction(u"add", two, false));
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
}

TEST_F(ScriptTest, SoakOnAScriptThreadWithAVirtualClock) {
    // The same loop in a function with one waitFrame per iteration, driven frame by frame on
    // the virtual clock; stack and object list are looked at each time the script waits.
    auto clock = std::make_shared<platform::FakeClock>(0);
    const auto previous = platform::setCurrentClock(clock);
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    vm.compileScript(uR"(
        function main() {
            var i = 0;
            while (true) {
                var k = [i, "x" + i]; var d = new Dictionary(); d.set("k", k); i++;
                if (i >= 100000) break;
                waitFrame();
            }
            return i;
        }
        trace(main());
    )");
    ASSERT_TRUE(vm.start());
    vm.waitForSuspension();
    const int32_t firstTop = vm.getStackTop();
    int frames = 0;
    int topChanged = 0;
    size_t largestStack = 0;
    int objectsAboveThreshold = 0;
    while (vm.isWaiting() && frames < 300000) {
        ++frames;
        topChanged += vm.getStackTop() != firstTop;
        largestStack = std::max(largestStack, vm.getStackCapacity());
        objectsAboveThreshold += vm.getObjectCount() > vm.getCollectThreshold();
        clock->advance(16);
        vm.resumeAndWait();
    }
    vm.stop();
    platform::setCurrentClock(previous);
    EXPECT_EQ(frames, 2 * 99999);
    EXPECT_THAT(traces(), ElementsAre("100000"));
    EXPECT_EQ(topChanged, 0);
    EXPECT_LT(largestStack, 2048u);
    EXPECT_EQ(objectsAboveThreshold, 0);
}
