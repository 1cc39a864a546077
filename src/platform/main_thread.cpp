/*
 * Keeps one process-wide queue of functions that other threads hand over and the main thread runs
 * in order. enqueue adds an item under the mutex, wakes the waiters and runs the wake hook; serve
 * takes the whole queue and runs it unlocked. A call shares a PendingCall with its item and sleeps
 * on callDone until serve or shutdown marks it done. Until setCurrentThreadAsMain has run, serve
 * does nothing and call runs inline.
 */
#include "platform/main_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/notifier.h"

namespace platform {

namespace {

// Shared by the waiting caller and the queued item under the queue's mutex. done with ran still
// false means shutdown dropped the call, so call returns false.
struct PendingCall {
    bool done = false;
    bool ran = false;
    std::exception_ptr error;
};

struct Item {
    std::function<void()> fn;
    std::shared_ptr<PendingCall> call;  // null for a post
};

// Never destroyed: a worker left running at exit may still post or wait.
struct Queue {
    std::mutex mutex;
    std::condition_variable wake;      // waitUntil
    std::condition_variable callDone;  // callers of call()
    std::deque<Item> items;
    // Raised by posts, notifyWaiters and shutdown. A waiter compares it with its own starting
    // value, so a step from 5 to 6 releases all that started at 5.
    uint64_t wakeCount = 0;
    bool stopped = false;
    std::shared_ptr<const std::function<void()>> wakeHook;
    std::atomic<std::thread::id> mainId{};
};

Queue& queue() {
    static Queue* instance = new Queue;
    return *instance;
}

// Adds an item; false after shutdown.
bool enqueue(Item item) {
    Queue& q = queue();
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard lock(q.mutex);
        if (q.stopped) return false;
        q.items.push_back(std::move(item));
        ++q.wakeCount;
        hook = q.wakeHook;
    }
    q.wake.notify_all();
    // Runs outside the lock, so the hook can take the queue's mutex itself; the shared copy keeps
    // it alive if it is replaced meanwhile.
    if (hook && *hook) (*hook)();
    return true;
}

}  // namespace

void MainThread::setCurrentThreadAsMain() {
    queue().mainId.store(std::this_thread::get_id());
}

bool MainThread::isMainThread() {
    return queue().mainId.load() == std::this_thread::get_id();
}

void MainThread::post(std::function<void()> fn) {
    enqueue(Item{std::move(fn), nullptr});
}

bool MainThread::call(std::function<void()> fn) {
    Queue& q = queue();
    // mainId holds a default thread id until a main thread is declared. The main thread must not
    // queue here, as it would wait for itself.
    if (isMainThread() || q.mainId.load() == std::thread::id()) {
        {
            std::lock_guard lock(q.mutex);
            if (q.stopped) return false;
        }
        fn();
        return true;
    }
    auto pending = std::make_shared<PendingCall>();
    if (!enqueue(Item{std::move(fn), pending})) return false;
    std::unique_lock lock(q.mutex);
    q.callDone.wait(lock, [&] { return pending->done; });
    if (pending->error) std::rethrow_exception(pending->error);
    return pending->ran;
}

bool MainThread::serve() {
    if (!isMainThread()) return false;
    Queue& q = queue();
    std::deque<Item> batch;
    {
        std::lock_guard lock(q.mutex);
        // Work posted by these functions lands in the emptied queue for the next serve, so a
        // function that posts itself again cannot keep this loop running.
        batch.swap(q.items);
    }
    for (Item& item : batch) {
        std::exception_ptr error;
        try {
            item.fn();
        } catch (...) {
            error = std::current_exception();
        }
        if (item.call) {
            {
                // This thread lets go of the call and its exception while it holds the lock, so
                // the caller, which wakes only after, is the one that frees them.
                std::lock_guard lock(q.mutex);
                std::shared_ptr<PendingCall> call = std::move(item.call);
                call->done = true;
                call->ran = true;
                call->error = std::move(error);
            }
            q.callDone.notify_all();
        } else if (error) {
            // A post has no caller to receive the exception, so it becomes a warning and the rest
            // of the batch still runs.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                warn(std::string("main-thread call failed: ") + e.what());
            } catch (...) {
                warn("main-thread call failed with an unknown exception");
            }
        }
    }
    return !batch.empty();
}

void MainThread::setWakeHook(std::function<void()> hook) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.wakeHook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

void MainThread::shutdown() {
    Queue& q = queue();
    // Declared outside the locked block, so the dropped functions and their captures are destroyed
    // with the mutex free.
    std::deque<Item> dropped;
    {
        std::lock_guard lock(q.mutex);
        q.stopped = true;
        dropped.swap(q.items);
        for (Item& item : dropped) {
            if (item.call) item.call->done = true;
        }
        ++q.wakeCount;
    }
    q.callDone.notify_all();
    q.wake.notify_all();
}

bool MainThread::waitUntil(const std::function<bool()>& ready, uint32_t ms) {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    const uint64_t start = q.wakeCount;
    const bool onMain = isMainThread();
    q.wake.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        // ready is tested here with the queue's mutex held, so it must not post or notify.
        return q.wakeCount != start || (onMain && !q.items.empty()) || ready();
    });
    lock.unlock();
    return ready();
}

void MainThread::notifyWaiters() {
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        ++q.wakeCount;
    }
    q.wake.notify_all();
}

}  // namespace platform
