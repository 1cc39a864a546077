// Script threads: the hand-over with the caller, stopping, host calls into a script.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "script/class_registry.h"
#include "script/script_containers.h"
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

std::atomic<bool> nativeEntered{false};
std::atomic<bool> nativeReleased{false};
std::atomic<int64_t> lengthSeen{-1};

// A native that ignores the stop request until the test lets it go, then uses the machine:
// it reads its Array argument and makes a new Array.
int blockUntilReleased(Interpreter& vm) {
    nativeEntered = true;
    while (!nativeReleased) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lengthSeen = static_cast<int64_t>(vm.argument(0).getArray()->elements.size());
    vm.pushNewArray(new Array<OperandData>());
    return 0;
}

size_t threadCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.exists() ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(ScriptTest, AnAbandonedScriptThreadKeepsItsStateUntilItEnds) {
    registerGlobalFunction(blockUntilReleased, "blockUntilReleased");
    const size_t threadsBefore = threadCount();
    {
        Interpreter vm;
        vm.setIncludeGlobalScript(false);
        vm.setStopLimitMs(20);
        vm.compileScript(u"var list = [1, 2, 3]; blockUntilReleased(list); trace(\"never\");");
        ASSERT_TRUE(vm.start());
        while (!nativeEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Destroying the interpreter stops it: past the limit the thread is left running.
    }
    nativeReleased = true;
    // The abandoned body goes on over the state it kept (the sanitizer sees any use of freed
    // memory), sees the stop request and ends, freeing the state.
    for (int i = 0; i < 10000 && threadCount() > threadsBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(lengthSeen, 3);
    EXPECT_TRUE(traces().empty());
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
    vm.pushInt(2);
    vm.pushInt(3);
    EXPECT_TRUE(vm.callFunction(u"add", 2, false));
    EXPECT_EQ(vm.getReturnValue().toInt(), 5);
    // An unknown name drops the arguments.
    const int32_t top = vm.getStackTop();
    vm.pushInt(1);
    EXPECT_FALSE(vm.callFunction(u"missing", 1, false));
    EXPECT_EQ(vm.getStackTop(), top);
    // Asynchronous: returns at the first wait; a call while the script runs is refused and
    // its arguments dropped, but lets the waiting script go on.
    EXPECT_TRUE(vm.callFunction(u"later", 0, true));
    EXPECT_TRUE(vm.isRunning());
    EXPECT_TRUE(traces().empty());
    vm.pushInt(7);
    EXPECT_FALSE(vm.callFunction(u"add", 1, false));
    while (vm.isRunning()) vm.resumeAndWait();
    EXPECT_THAT(traces(), ElementsAre("later"));
    // Only the function's result is left; the refused call's argument did not stay below it.
    EXPECT_EQ(vm.getStackTop(), top + 1);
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
