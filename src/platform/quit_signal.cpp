#include "platform/quit_signal.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t quitRequested = 0;
std::atomic<bool> installed{false};

void onQuitSignal(int) { quitRequested = 1; }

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

bool quitSignalled() { return quitRequested != 0; }

void requestQuit() { quitRequested = 1; }

void clearQuitSignal() { quitRequested = 0; }

}  // namespace platform
