/*
 * Connects the mixer to an SDL audio device, or to a thread that consumes frames at the same pace
 * when no device opens. Opening tries SDL first and falls back on failure; closing undoes
 * whichever was started. The device handle, the subsystem flag and the null output are shared
 * state under one mutex, and the methods ending in Locked rely on the caller holding it.
 */
#include "media/audio/audio_output.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "foundation/thread.h"
#include "media/audio/mixer.h"

namespace audio {

// Pulls the mixer at real-time pace, one device buffer at a time, on a thread of its own.
class NullOutput : public Thread {
public:
    // The thread executes this class's run, so it has to end before the derived part is destroyed.
    ~NullOutput() override { stop(); }

    int32_t run() override {
        using Steady = std::chrono::steady_clock;
        std::vector<float> buffer(kBufferFrames * kOutputChannels);
        Steady::time_point startTime = Steady::now();
        uint64_t frames = 0;
        while (!isStopRequested()) {
            Mixer& mixer = Mixer::instance();
            // While the mixer renders offline its frames belong to that rendering, so only the
            // clock advances here.
            if (!mixer.isOffline()) mixer.render(buffer.data(), kBufferFrames);
            frames += kBufferFrames;
            // Computed from the total since the start, so rounding does not add up. One buffer of
            // 1,024 frames is due after 23,219 microseconds, ten after 232,199 and not 232,190.
            Steady::time_point due =
                startTime + std::chrono::microseconds(frames * 1000000 / kOutputRate);
            // Like a device, a starved output does not catch up: its pace starts again.
            if (Steady::now() - due > std::chrono::milliseconds(50)) {
                startTime = Steady::now();
                frames = 0;
                due = startTime;
            }
            // Waits in slices of at most 10 ms and tests for a stop between them. The cast
            // truncates, so less than a millisecond left counts as due.
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    due - Steady::now());
                if (left.count() <= 0 || isStopRequested()) break;
                stopFlag().waitFor(static_cast<uint32_t>(std::min<int64_t>(left.count(), 10)));
            }
        }
        return 0;
    }
};

namespace {

void deviceCallback(void*, Uint8* stream, int length) {
    float* out = reinterpret_cast<float*>(stream);
    // SDL gives the length in bytes: 8,192 bytes of stereo float make 1,024 frames.
    const size_t frames = static_cast<size_t>(length) / (sizeof(float) * kOutputChannels);
    Mixer& mixer = Mixer::instance();
    if (mixer.isOffline()) {
        // SDL expects the callback to fill the buffer, so silence has to be written out.
        std::fill(out, out + frames * kOutputChannels, 0.0f);
        return;
    }
    mixer.render(out, frames);
}

}  // namespace

AudioOutput& AudioOutput::instance() {
    static AudioOutput* output = new AudioOutput;  // closed by AudioManager::shutdown
    return *output;
}

void AudioOutput::open() {
    std::lock_guard<std::mutex> lock(mutex);
    if (device != 0 || nullOutput || Mixer::instance().isOffline()) return;
    // SDL's event subsystem, started with audio, would otherwise swallow SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        startNullLocked(SDL_GetError());
        return;
    }
    subsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = static_cast<Uint16>(kBufferFrames);
    wanted.callback = deviceCallback;
    SDL_AudioSpec obtained{};
    // The final 0 allows no format changes, so SDL converts where the hardware differs and the
    // callback can rely on the wanted format.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        // Copied before the subsystem is shut down, since later SDL calls may replace the error
        // text.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
        startNullLocked(reason);
        return;
    }
    // SDL's dummy driver takes the samples and plays nothing.
    const char* driver = SDL_GetCurrentAudioDriver();
    Mixer::instance().setSilentOutput(driver && std::string(driver) == "dummy");
    // SDL opens devices paused; the callback starts running only here, after the silent flag is
    // set.
    SDL_PauseAudioDevice(device, 0);
}

void AudioOutput::openNull(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex);
    // A device or earlier null output must go first, or two consumers would pull the mixer.
    closeLocked();
    startNullLocked(reason);
}

void AudioOutput::startNullLocked(const std::string& reason) {
    if (!reported) {
        reported = true;
        const std::string line = "audio output unavailable (" + reason + "): sound is off";
        FileLogger::getInstance().error(toWide(line));
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    Mixer::instance().setSilentOutput(true);
    nullOutput = std::make_unique<NullOutput>();
    nullOutput->start();
}

void AudioOutput::close() {
    std::lock_guard<std::mutex> lock(mutex);
    closeLocked();
}

// Closes the device before its subsystem. The flag pairs each successful start with one quit,
// because SDL counts them, and a second call finds nothing left to undo.
void AudioOutput::closeLocked() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
    nullOutput.reset();
    Mixer::instance().setSilentOutput(false);
}

bool AudioOutput::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return device != 0 || nullOutput != nullptr;
}

bool AudioOutput::isNull() const {
    std::lock_guard<std::mutex> lock(mutex);
    return nullOutput != nullptr;
}

void AudioOutput::resetUnavailableReport() {
    std::lock_guard<std::mutex> lock(mutex);
    reported = false;
}

}  // namespace audio
