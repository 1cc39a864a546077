#include "platform/quit_signal.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

// Read by every thread (a script's budget looks at it): an atomic, lock-free and so safe to set
// from the signal handler.
std::atomic<int> quitRequested{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> installed{false};

void onQuitSignal(int) { quitRequested.store(1, std::memory_order_relaxed); }

}  // namespace

void installQuitSignals() {
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls restart: the flag is read between frames, not by them.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    installed = true;
}

bool quitSignalsInstalled() { return installed; }

bool quitSignalled() { return quitRequested.load(std::memory_order_relaxed) != 0; }

void requestQuit() { quitRequested.store(1, std::memory_order_relaxed); }

void clearQuitSignal() { quitRequested.store(0, std::memory_order_relaxed); }

}  // namespace platform
