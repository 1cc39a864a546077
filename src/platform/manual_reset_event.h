#pragma once
// An event that stays signalled until reset: every waiter passes while it is set.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = true) : signalled(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // Blocks until the event is set.
    void wait() const;
    // Blocks at most ms milliseconds of real time; true when the event is set.
    bool waitFor(uint32_t ms) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool signalled;
};

}  // namespace platform
