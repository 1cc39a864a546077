#include "editor/text/build_threads.h"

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
};

BuildThreads& buildThreads() {
    // Never destroyed: its threads wait for work until the process ends.
    static BuildThreads* threads = new BuildThreads;
    return *threads;
}

}  // namespace

void runOnBuildThread(std::function<void()> work, std::function<void()> afterward) {
    buildThreads().run(Task{std::move(work), std::move(afterward)});
}

void releaseOnBuildThread(std::function<void()> holder) {
    buildThreads().run(Task{[held = std::move(holder)]() mutable { held = nullptr; }, {}});
}

void waitForBuildThreads() { buildThreads().waitUntilQuiet(); }

size_t buildThreadCount() { return buildThreads().threadCount(); }

}  // namespace editor
