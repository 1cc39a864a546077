// The threads that run the IDE's builds: a build that follows a result at once finds its thread
// free, and releases happen off the caller's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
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

    // What a release holds is destroyed on a build thread.
    struct Marker {
        explicit Marker(std::atomic<std::thread::id>* at) : at(at) {}
        ~Marker() { at->store(std::this_thread::get_id()); }
        std::atomic<std::thread::id>* at;
    };
    std::atomic<std::thread::id> releasedOn{};
    auto held = std::make_shared<Marker>(&releasedOn);
    editor::releaseOnBuildThread([held = std::move(held)] {});
    editor::waitForBuildThreads();
    EXPECT_NE(releasedOn.load(), std::thread::id());
    EXPECT_NE(releasedOn.load(), std::this_thread::get_id());
}

}  // namespace
