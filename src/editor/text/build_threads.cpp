#include "editor/text/build_threads.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace editor {

namespace {

class BuildThreads {
public:
    void run(std::function<void()> task) {
        std::unique_lock lock(mutex);
        tasks.push_back(std::move(task));
        if (idle >= tasks.size()) {
            lock.unlock();
            wake.notify_one();
            return;
        }
        try {
            std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
            std::function<void()> mine = std::move(tasks.back());
            tasks.pop_back();
            lock.unlock();
            mine();
        }
    }

private:
    void serve() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            wake.wait(lock, [&] { return !tasks.empty(); });
            --idle;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;  // what the task holds goes before the thread waits again
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    size_t idle = 0;  // threads waiting for a task
};

}  // namespace

void runOnBuildThread(std::function<void()> task) {
    // Never destroyed: its threads wait for work until the process ends.
    static BuildThreads* threads = new BuildThreads;
    threads->run(std::move(task));
}

}  // namespace editor
