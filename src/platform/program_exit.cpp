#include "platform/program_exit.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct ExitHandlers {
    std::mutex lock;
    std::vector<void (*)()> pending;
};

// Never destroyed: the handlers run from exit(), after the statics' destructors may have run.
ExitHandlers& exitHandlers() {
    static ExitHandlers* handlers = new ExitHandlers;
    return *handlers;
}

// Takes the last pending handler, or none once all have run.
void (*takeLast())() {
    ExitHandlers& h = exitHandlers();
    std::lock_guard<std::mutex> guard(h.lock);
    if (h.pending.empty()) return nullptr;
    void (*handler)() = h.pending.back();
    h.pending.pop_back();
    return handler;
}

void runOneAtExit() {
    if (void (*handler)() = takeLast()) handler();
}

}  // namespace

void atProgramExit(void (*handler)()) {
    {
        ExitHandlers& h = exitHandlers();
        std::lock_guard<std::mutex> guard(h.lock);
        h.pending.push_back(handler);
    }
    // exit() calls its handlers in the reverse order of their registration: each call takes the
    // last pending one, so the order is the same whether exit() or runProgramExitHandlers runs them.
    std::atexit(runOneAtExit);
}

void runProgramExitHandlers() {
    while (void (*handler)() = takeLast()) handler();
}

}  // namespace platform
