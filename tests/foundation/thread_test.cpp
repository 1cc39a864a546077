/*
 * Drives a worker thread through its whole life from the test's own thread: start, suspension,
 * hand-over, stop and end. Each test gives TestThread a body as a lambda; the body runs on the
 * worker, while the test steps it with waitForSuspension() and resumeAndWait() and reads shared
 * locals once the worker is suspended or has ended. The fixture installs a fake clock and makes
 * the test thread the main thread, because a waiting Thread serves the main thread's queue or
 * calls the wait hook instead. Clock, hook and queue are shared by the tests, so the fixture
 * resets them.
 */
#include "foundation/thread.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/manual_reset_event.h"

using platform::MainThread;
using WaitResult = Thread::WaitResult;

namespace {

class TestThread : public Thread {
public:
    explicit TestThread(std::function<int32_t(TestThread&)> body) : body(std::move(body)) {}
    // Stops the worker while body still exists; once this destructor has finished, body is
    // destroyed and run() would have nothing to call.
    ~TestThread() override { stop(); }
    int32_t run() override { return body(*this); }

private:
    std::function<int32_t(TestThread&)> body;
};

// Time stands still unless a test's wait hook moves it.
class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        previousClock = platform::setCurrentClock(clock);
        MainThread::setCurrentThreadAsMain();
        // Drains calls still queued by an earlier test, since they may refer to locals that are
        // gone.
        while (MainThread::serve()) {
        }
    }
    void TearDown() override {
        // The hook outlives the test that set it, and some hooks capture that test's locals by
        // reference, so it must go before the next test waits.
        Thread::setWaitHook(nullptr);
        platform::setCurrentClock(previousClock);
    }
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::Clock> previousClock;
};

}  // namespace

TEST_F(Threads, HandOverStepsTheWorkerFromOneSuspensionToTheNext) {
    std::vector<int> steps;
    TestThread t([&](TestThread& self) {
        // A -1 here would mean that start() had not cleared the stop flag, which reads as set on
        // an idle thread.
        steps.push_back(self.isStopRequested() ? -1 : 1);
        self.suspend();
        steps.push_back(2);
        self.suspend();
        steps.push_back(3);
        return 5;
    });
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.isWaiting());
    EXPECT_TRUE(t.isStopRequested());
    t.stop();  // idle: nothing to wait for
    EXPECT_TRUE(t.isStopRequested());

    ASSERT_EQ(t.start(), 1u);
    EXPECT_FALSE(t.isStopRequested());
    EXPECT_NE(t.getThreadId(), std::this_thread::get_id());
    // steps has no lock. The test reads it only after a wait has reported Suspended or Ended, when
    // the worker is not writing.
    EXPECT_EQ(t.waitForSuspension(), WaitResult::Suspended);
    EXPECT_EQ(steps, (std::vector<int>{1}));
    EXPECT_TRUE(t.isWaiting());
    EXPECT_TRUE(t.isRunning());

    EXPECT_EQ(t.resumeAndWait(), WaitResult::Suspended);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.resumeAndWait(), WaitResult::Ended);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.isWaiting());
    EXPECT_EQ(t.getExitCode(), 5);
    EXPECT_EQ(clock->nowMs(), 0u);
}

TEST_F(Threads, StopWakesASuspendedWorkerAndAStopFromTheWorkerOnlySetsTheFlag) {
    TestThread suspended([](TestThread& self) {
        self.suspend();
        return self.isStopRequested() ? 1 : 0;
    });
    ASSERT_EQ(suspended.start(), 1u);
    EXPECT_EQ(suspended.waitForSuspension(), WaitResult::Suspended);
    // Called from outside, stop() also waits for the end, so the exit code can be read right after
    // it.
    suspended.stop();
    EXPECT_FALSE(suspended.isRunning());
    EXPECT_EQ(suspended.getExitCode(), 1);

    TestThread selfStopping([](TestThread& self) {
        // The worker cannot wait for its own end, so stop() returns here and the body goes on to
        // return 7.
        self.stop();
        self.suspend();  // a stop is pending: goes on at once
        return self.isStopRequested() ? 7 : 0;
    });
    ASSERT_EQ(selfStopping.start(), 1u);
    EXPECT_EQ(selfStopping.waitForSuspension(), WaitResult::Ended);
    EXPECT_EQ(selfStopping.getExitCode(), 7);
}

TEST_F(Threads, AnExceptionLeavingTheBodyIsReportedAndEndsTheThread) {
    // The return type is spelled out because a lambda that only throws would deduce void and not
    // fit the body's signature.
    TestThread t([](TestThread&) -> int32_t { throw std::runtime_error("boom"); });
    testing::internal::CaptureStderr();
    ASSERT_EQ(t.start(), 1u);
    EXPECT_EQ(t.waitForSuspension(), WaitResult::Ended);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ERROR: boom"), std::string::npos) << err;
    EXPECT_EQ(t.getExitCode(), -1);
}

TEST_F(Threads, AWorkerIgnoringItsStopFlagIsLeftRunningPastARealTimeLimit) {
    // Declared before t so that it is destroyed after it: the worker waits on this event.
    platform::ManualResetEvent release(false);
    TestThread t([&](TestThread&) {
        release.wait();
        return 0;
    });
    // The game clock stands still (a fake one, as in tests and headless runs): the limits are
    // real time all the same.
    int pumps = 0;
    Thread::setWaitHook([&] {
        ++pumps;
        return false;
    });
    ASSERT_EQ(t.start(), 1u);

    // A worker that never suspends: the hand-over gives up past its limit.
    EXPECT_EQ(t.resumeAndWait(20), WaitResult::TimedOut);
    EXPECT_GT(pumps, 0);

    t.setStopLimitMs(20);
    testing::internal::CaptureStderr();
    t.stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("thread did not stop within 20 ms; left running"), std::string::npos) << err;
    EXPECT_TRUE(t.isRunning());
    EXPECT_TRUE(t.hasAbandonedWorker());
    EXPECT_EQ(clock->nowMs(), 0u);

    // Let it go, so the process ends cleanly.
    release.set();
    EXPECT_EQ(t.waitForSuspension(), WaitResult::Ended);
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.hasAbandonedWorker());
}

TEST_F(Threads, WhileStopWaitsTheMainThreadServesCallsOfTheWorker) {
    bool ranOnMain = false;
    TestThread t([&](TestThread& self) {
        // stop() ends this wait long before its limit. The call that follows needs the main
        // thread, which is by then inside stop(), so both would hang if stop() did not serve the
        // queue.
        self.stopFlag().waitFor(600000);
        MainThread::call([&] { ranOnMain = MainThread::isMainThread(); });
        return 3;
    });
    ASSERT_EQ(t.start(), 1u);
    t.stop();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(t.getExitCode(), 3);
}

TEST_F(Threads, AWaitHookTakesThePlaceOfServingTheQueue) {
    bool ran = false;
    // The posted call is the probe: it must stay queued while a hook is set and run once the hook
    // is removed.
    MainThread::post([&] { ran = true; });
    Thread::setWaitHook([] { return true; });
    EXPECT_TRUE(Thread::pumpMessagesWhileWaiting());
    Thread::setWaitHook([] { return false; });
    EXPECT_FALSE(Thread::pumpMessagesWhileWaiting());
    EXPECT_FALSE(ran);
    Thread::setWaitHook(nullptr);
    EXPECT_TRUE(Thread::pumpMessagesWhileWaiting());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Thread::pumpMessagesWhileWaiting());
}
