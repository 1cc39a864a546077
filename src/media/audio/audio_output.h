#pragma once
// The process's one sound device: SDL2's audio subsystem (never SDL_Init or SDL_Quit, since the
// gamepad shares SDL), 44,100 Hz stereo float in 1,024-frame buffers, its callback only asking
// the mixer for frames. When no device can be opened, a null output pulls the mixer at the same
// real-time pace, so players end on time and waits behave as if heard; that is said once.
#include <memory>
#include <mutex>
#include <string>

namespace audio {

class NullOutput;

class AudioOutput {
public:
    static AudioOutput& instance();

    // Opens the device (or the null output when it cannot be opened); nothing when already
    // open or while the mixer renders offline.
    void open();
    // Uses the null output in place of a device, as when the device failed with `reason`.
    void openNull(const std::string& reason);
    void close();

    bool isOpen() const;
    bool isNull() const;
    // The next fallback to the null output says so again (tests, which share one process).
    void resetUnavailableReport();

private:
    AudioOutput() = default;
    void closeLocked();
    void startNullLocked(const std::string& reason);

    mutable std::mutex mutex;
    unsigned int device = 0;  // SDL_AudioDeviceID
    bool subsystemStarted = false;
    bool reported = false;
    std::unique_ptr<NullOutput> nullOutput;
};

}  // namespace audio
