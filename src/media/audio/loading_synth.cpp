#include "media/audio/loading_synth.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "media/audio/audio_log.h"
#include "media/audio/mixer.h"
#include "platform/manual_reset_event.h"

namespace audio {

namespace {

enum State { kLoading, kReady, kFailed };

// The loader yields the processor to the thread that asked for the music: on a busy or single
// core the first frame is not held up by the soundfont, which finishes in the frames after it.
constexpr int kLoaderNice = 10;

}  // namespace

// Everything the worker touches: owned jointly by the synth and the worker, so that a worker
// left running at exit never touches a freed object.
struct LoadingSynth::Shared {
    std::atomic<int> state{kLoading};
    std::unique_ptr<MidiSynth> synth;  // written by the worker before the state turns kReady
    platform::ManualResetEvent done{false};
};

LoadingSynth::LoadingSynth(Factory factory) : shared(std::make_shared<Shared>()) {
    worker = std::thread([block = shared, factory = std::move(factory)] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLoaderNice);
        std::string error;
        std::unique_ptr<MidiSynth> synth;
        try {
            synth = factory(error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (synth) {
            block->synth = std::move(synth);
            block->state.store(kReady, std::memory_order_release);
        } else {
            logErrorOnce("no midi synth", "MIDI playback is off: " + error);
            block->state.store(kFailed, std::memory_order_release);
        }
        block->done.set();
    });
}

LoadingSynth::~LoadingSynth() {
    if (shared->done.waitFor(kStopLimitMs)) {
        worker.join();
        return;
    }
    logAudioError("the MIDI synthesiser was still loading at the end; left to finish by itself");
    worker.detach();
}

bool LoadingSynth::isLoading() const {
    return shared->state.load(std::memory_order_acquire) == kLoading;
}

bool LoadingSynth::hasFailed() const {
    return shared->state.load(std::memory_order_acquire) == kFailed;
}

void LoadingSynth::waitWhileLoading() {
    shared->done.wait();
}

MidiSynth* LoadingSynth::made() const {
    return shared->state.load(std::memory_order_acquire) == kReady ? shared->synth.get() : nullptr;
}

void LoadingSynth::shortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    if (MidiSynth* synth = made()) synth->shortMessage(status, data1, data2);
}

void LoadingSynth::sysex(const uint8_t* data, size_t length) {
    if (MidiSynth* synth = made()) synth->sysex(data, length);
}

void LoadingSynth::render(float* out, size_t frames) {
    if (MidiSynth* synth = made()) synth->render(out, frames);
    else std::fill(out, out + frames * kOutputChannels, 0.0f);
}

void LoadingSynth::reset() {
    if (MidiSynth* synth = made()) synth->reset();
}

void LoadingSynth::notePosition(int64_t ms) {
    if (MidiSynth* synth = made()) synth->notePosition(ms);
}

void LoadingSynth::annotate(const std::string& text) {
    if (MidiSynth* synth = made()) synth->annotate(text);
}

}  // namespace audio
