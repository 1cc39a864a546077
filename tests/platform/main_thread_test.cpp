/*
 * These tests drive the main thread's call queue from both sides: worker threads hand in closures,
 * and the test's own thread, registered as the main one, runs them. A blocking call carries a
 * result or an exception back to its caller, while a post only leaves work for a later serve. The
 * queue is state shared by the whole process, so the fixture drains it before a test and takes the
 * wake hook away afterwards. Shutdown runs in a child process, because calls made after it are
 * refused.
 */
#include "platform/main_thread.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using platform::MainThread;

namespace {

class MainThreadQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // The role must be claimed before draining: serve() answers false on other threads, so the
        // loop would end with calls still queued.
        MainThread::setCurrentThreadAsMain();
        while (MainThread::serve()) {
        }
    }
    void TearDown() override { MainThread::setWakeHook(nullptr); }

    // Serves the queue until done() holds, as the main thread does while it waits.
    static void serveUntil(const std::function<bool()>& done) {
        while (!done()) {
            MainThread::serve();
            // The short limit makes the loop test done() again even if no notification arrives.
            MainThread::waitUntil(done, 1);
        }
    }
};

}  // namespace

TEST_F(MainThreadQueue, CallFromAWorkerRunsOnTheMainThreadAndBringsBackItsException) {
    // Atomic because the main thread polls it while the worker runs; the worker's plain results
    // are read only after join().
    std::atomic<bool> finished{false};
    bool ranOnMain = false;
    bool firstResult = false;
    std::string caught;
    std::thread worker([&] {
        EXPECT_FALSE(MainThread::isMainThread());
        firstResult = MainThread::call([&] { ranOnMain = MainThread::isMainThread(); });
        try {
            MainThread::call([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        finished = true;
        // The flag is stored before notifying, so a waiter woken here already finds its condition
        // true.
        MainThread::notifyWaiters();
    });
    serveUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_TRUE(firstResult);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(caught, "refused");
}

TEST_F(MainThreadQueue, CallOnTheMainThreadRunsInline) {
    int value = 0;
    EXPECT_TRUE(MainThread::call([&] { value = 7; }));
    EXPECT_EQ(value, 7);
    EXPECT_THROW(MainThread::call([] { throw std::logic_error("x"); }), std::logic_error);
    EXPECT_FALSE(MainThread::serve());
}

TEST_F(MainThreadQueue, PostsWaitForServeInOrderAndWakeTheLoop) {
    int wakes = 0;
    MainThread::setWakeHook([&] { ++wakes; });
    std::string order;
    MainThread::post([&] { order += 'a'; });
    MainThread::post([&] { order += 'b'; });
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(order, "");
    // Pending calls cut the main thread's wait short although its condition does not hold.
    EXPECT_FALSE(MainThread::waitUntil([] { return false; }, 600000));
    // One serve() empties the queue: both posts run, and the next call finds nothing.
    EXPECT_TRUE(MainThread::serve());
    EXPECT_EQ(order, "ab");
    EXPECT_FALSE(MainThread::serve());
}

TEST_F(MainThreadQueue, ServeOffTheMainThreadRunsNothing) {
    bool ran = false;
    MainThread::post([&] { ran = true; });
    bool served = true;
    std::thread([&] { served = MainThread::serve(); }).join();
    EXPECT_FALSE(served);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(MainThread::serve());
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueue, ShutdownAnswersPendingAndLaterCallsWithFalse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MainThread::setCurrentThreadAsMain();
            bool pendingResult = true;
            bool ran = false;
            std::thread worker([&] {
                pendingResult = MainThread::call([&] { ran = true; });
            });
            // Returns once the worker's call is queued.
            MainThread::waitUntil([] { return false; }, 600000);
            MainThread::shutdown();
            worker.join();
            bool laterResult = true;
            std::thread([&] { laterResult = MainThread::call([&] { ran = true; }); }).join();
            const bool inlineResult = MainThread::call([&] { ran = true; });
            MainThread::post([&] { ran = true; });
            MainThread::serve();
            std::exit(!pendingResult && !laterResult && !inlineResult && !ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
