#pragma once
// Plays a MidiSong as a mixer voice: the mixer's render advances the sequencer, events fire at
// the output frame of their time (a running total of waited milliseconds, so nothing drifts),
// and the synth renders in pieces split at those frames. Offline and real-time output share this
// path. The owner's thread only stops, seeks, sets the volume and reads the position.
#include <atomic>
#include <cstdint>
#include <memory>

#include "media/audio/midi_file.h"
#include "media/audio/midi_synth.h"
#include "media/audio/mixer.h"

namespace audio {

class MidiSequencer : public MixerSource {
public:
    MidiSequencer(std::shared_ptr<const MidiSong> song, std::shared_ptr<MidiSynth> synth,
                  bool loop, int32_t volume);

    void render(float* out, size_t frames, uint64_t outputFrame, bool offline) override;
    bool isFinished() const override { return finished.load(); }

    // Ends playing at once; the next block sends All Sound Off.
    void requestStop() { active.store(false); }
    bool isActive() const { return active.load(); }
    // A negative target counts as 0.
    void seek(int64_t ms) { seekTarget.store(ms < 0 ? 0 : ms); }
    int32_t getPositionMs() const { return position.load(); }
    void setVolume(int32_t value) { volume.store(value); }

    // Runs the sequencer without sound up to `frames` output frames (tests and tools use the
    // recording synth; render does the same with audio).
    void advance(uint64_t frames);

private:
    // Sends what is due before `endFrame`, rendering the synth up to each event's frame into
    // `out` (which starts at `blockStart`), or only advancing when out is null.
    void run(float* out, uint64_t blockStart, uint64_t endFrame);
    void step();
    void wait(uint64_t ms);
    void send(const MidiEvent& event);
    void soundHeldNotes();
    void renderSynth(float* out, uint64_t blockStart, uint64_t untilFrame);
    void setPosition(uint64_t ms);

    std::shared_ptr<const MidiSong> song;
    std::shared_ptr<MidiSynth> synth;
    const bool loop;

    std::atomic<bool> active{true};
    std::atomic<bool> finished{false};
    std::atomic<int64_t> seekTarget{-1};
    std::atomic<int32_t> position{0};
    std::atomic<int32_t> volume;

    // Rendering thread only.
    size_t index = 0;
    uint32_t tempo = 500000;
    uint64_t positionMs = 0;
    size_t loopIndex = 0;
    uint64_t loopPosition = 0;
    bool seeking = false;
    int64_t seekGoal = 0;
    bool waitDone = false;       // the current event's wait has been taken
    uint64_t pendingDelay = 0;   // its length
    bool waiting = false;
    uint64_t dueFrame = 0;
    uint64_t soundingMs = 0;     // every millisecond waited so far
    uint64_t renderedFrames = 0;  // of this voice
    uint8_t held[16][128] = {};
};

}  // namespace audio
