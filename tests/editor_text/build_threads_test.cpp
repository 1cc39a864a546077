// The threads that run the IDE's builds: a build that follows a result at once finds its thread
// free, and releases happen off the caller's thread, below its priority, without taking a build
// thread.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/text/build_threads.h"

namespace {

TEST(BuildThreads, AThreadHandingOverItsResultTakesTheNextBuildAndReleasesRunElsewhere) {
    editor::runOnBuildThread([] {});
    editor::waitForBuildThreads();
    const size_t threads = editor::buildThreadCount();
    ASSERT_GE(threads, 1u);

    // The first build's hand-over waits until the second build has been queued: the second
    // needs no thread of its own.
    std::mutex mutex;
    std::condition_variable changed;
    bool handingOver = false;
    bool secondQueued = false;
    editor::runOnBuildThread([] {}, [&] {
        std::unique_lock lock(mutex);
        handingOver = true;
        changed.notify_all();
        changed.wait(lock, [&] { return secondQueued; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return handingOver; });
    }
    std::atomic<bool> secondRan{false};
    editor::runOnBuildThread([&] { secondRan = true; });
    {
        std::lock_guard lock(mutex);
        secondQueued = true;
    }
    changed.notify_all();
    editor::waitForBuildThreads();
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(editor::buildThreadCount(), threads);

    // What a release holds is destroyed on another thread, at a lower priority than the
    // caller's (a release woken at the same priority took a single core from the main thread
    // while it showed a result). A release still running leaves the build threads free.
    struct Marker {
        Marker(std::atomic<std::thread::id>* at, std::atomic<int>* niceness, std::mutex* gate)
            : at(at), niceness(niceness), gate(gate) {}
        ~Marker() {
            std::lock_guard hold(*gate);
            at->store(std::this_thread::get_id());
            niceness->store(getpriority(PRIO_PROCESS, 0));
        }
        std::atomic<std::thread::id>* at;
        std::atomic<int>* niceness;
        std::mutex* gate;
    };
    std::atomic<std::thread::id> releasedOn{};
    std::atomic<int> releaseNiceness{0};
    std::mutex releaseGate;
    std::unique_lock heldBack(releaseGate);
    auto held = std::make_shared<Marker>(&releasedOn, &releaseNiceness, &releaseGate);
    editor::releaseOnBuildThread([held = std::move(held)] {});
    std::promise<void> buildRan;
    editor::runOnBuildThread([&] { buildRan.set_value(); });
    buildRan.get_future().wait();
    EXPECT_EQ(editor::buildThreadCount(), threads);
    heldBack.unlock();
    editor::waitForBuildThreads();
    EXPECT_NE(releasedOn.load(), std::thread::id());
    EXPECT_NE(releasedOn.load(), std::this_thread::get_id());
    const int callerNiceness = getpriority(PRIO_PROCESS, 0);
    if (callerNiceness < 19) {
        EXPECT_GT(releaseNiceness.load(), callerNiceness);
    }
}

}  // namespace
