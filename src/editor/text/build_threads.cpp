#include "editor/text/build_threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace editor {

namespace {

struct Task {
    std::function<void()> work;
    std::function<void()> afterward;
};

class BuildThreads {
public:
    // name: the threads' name in profilers and debuggers (at most 15 bytes); niceness > 0: the
    // threads run below the caller's priority.
    BuildThreads(const char* name, int niceness) : name(name), niceness(niceness) {}

    void run(Task task) {
        std::unique_lock lock(mutex);
        tasks.push_back(std::move(task));
        ++pending;
        if (idle >= tasks.size()) {
            lock.unlock();
            wake.notify_one();
            return;
        }
        try {
            std::thread([this] { serve(); }).detach();
            ++made;
        } catch (const std::system_error&) {
            Task mine = std::move(tasks.back());
            tasks.pop_back();
            lock.unlock();
            runHere(mine);
        }
    }

    size_t threadCount() {
        std::lock_guard lock(mutex);
        return made;
    }

    void waitUntilQuiet() {
        std::unique_lock lock(mutex);
        quiet.wait(lock, [&] { return pending == 0; });
    }

private:
    void runHere(Task& task) {
        if (task.work) task.work();
        if (task.afterward) task.afterward();
        task = Task{};
        finishOne();
    }

    void finishOne() {
        std::lock_guard lock(mutex);
        if (--pending == 0) quiet.notify_all();
    }

    void serve() {
        pthread_setname_np(pthread_self(), name);
        // Linux applies a thread's own id to this one thread only. A failure leaves the thread
        // at the normal priority, which is only slower for the user.
        if (niceness > 0) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
        std::unique_lock lock(mutex);
        ++idle;
        for (;;) {
            wake.wait(lock, [&] { return !tasks.empty(); });
            --idle;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            if (task.work) task.work();
            task.work = nullptr;  // what the work holds goes before the thread counts as idle
            lock.lock();
            ++idle;
            lock.unlock();
            if (task.afterward) task.afterward();
            task.afterward = nullptr;
            lock.lock();
            if (--pending == 0) quiet.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable quiet;
    std::deque<Task> tasks;
    size_t idle = 0;     // threads waiting for a task or only handing over a result
    size_t pending = 0;  // tasks queued or running
    size_t made = 0;
    const char* const name;
    const int niceness;
};

// Never destroyed: their threads wait for work until the process ends.
BuildThreads& buildThreads() {
    static BuildThreads* threads = new BuildThreads("ide build", 0);
    return *threads;
}

// Releases run at the lowest priority: on a single core a woken release thread at the normal
// priority took the processor from the main thread in the middle of showing the result (a
// quarter of a millisecond on a third of the Runs); here it waits until the main thread rests.
// Releases never occupy a build thread either, so a Run right after a result never needs a
// second one.
constexpr int kReleaseNiceness = 19;
BuildThreads& releaseThreads() {
    static BuildThreads* threads = new BuildThreads("ide release", kReleaseNiceness);
    return *threads;
}

}  // namespace

void runOnBuildThread(std::function<void()> work, std::function<void()> afterward) {
    buildThreads().run(Task{std::move(work), std::move(afterward)});
}

void releaseOnBuildThread(std::function<void()> holder) {
    releaseThreads().run(Task{[held = std::move(holder)]() mutable { held = nullptr; }, {}});
}

void waitForBuildThreads() {
    buildThreads().waitUntilQuiet();
    releaseThreads().waitUntilQuiet();
}

size_t buildThreadCount() { return buildThreads().threadCount(); }

}  // namespace editor
