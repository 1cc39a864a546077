#include "media/audio/midi_sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// Events (and loop wraps) handled per device buffer of output at most.
constexpr uint64_t kMaxStepsPerBuffer = 8192;

uint64_t frameOfMs(uint64_t ms) {
    return ms * kOutputRate / 1000;
}

// The note-on velocity at a volume in percent (clamped to 0..100).
uint8_t scaledVelocity(uint8_t velocity, int32_t volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 100) return velocity;
    if (volume <= 0) return 0;
    if (velocity == 0) return 0;
    const int v = static_cast<int>(std::log10(1.0 + 9.0 * volume / 100.0) * velocity);
    return static_cast<uint8_t>(v >= 125 ? 125 : v < 8 ? 8 : v);
}

}  // namespace

MidiSequencer::MidiSequencer(std::shared_ptr<const MidiSong> song,
                             std::shared_ptr<MidiSynth> synth, bool loop, int32_t volume)
    : song(std::move(song)), synth(std::move(synth)), loop(loop), volume(volume) {}

void MidiSequencer::render(float* out, size_t frames, uint64_t, bool offline) {
    if (synth->isLoading()) {
        if (offline) {
            synth->waitWhileLoading();  // the same output on every run
        } else {
            // The piece starts when its synth is ready: until then no time passes for it.
            std::fill(out, out + frames * kOutputChannels, 0.0f);
            if (!active.load()) finished.store(true);
            return;
        }
    }
    if (synth->hasFailed()) {
        std::fill(out, out + frames * kOutputChannels, 0.0f);
        active.store(false);
        finished.store(true);
        return;
    }
    run(out, renderedFrames, renderedFrames + frames);
}

void MidiSequencer::advance(uint64_t frames) {
    run(nullptr, renderedFrames, renderedFrames + frames);
}

void MidiSequencer::run(float* out, uint64_t blockStart, uint64_t endFrame) {
    // Events at one instant cost no output time: a budget per device buffer keeps a dense song
    // from stalling the mixer (it falls behind instead, and catches up in quieter stretches).
    uint64_t budget = (endFrame - blockStart + kBufferFrames - 1) / kBufferFrames * kMaxStepsPerBuffer;
    while (!finished.load() && budget-- > 0) {
        if (!active.load()) {
            synth->allSoundOff();
            finished.store(true);
            break;
        }
        if (waiting) {
            if (!seeking && seekTarget.load() != -1) {
                // A seek cuts the wait short and takes no time itself.
                waiting = false;
                soundingMs = renderedFrames * 1000 / kOutputRate;
            } else if (dueFrame >= endFrame) {
                break;
            } else {
                renderSynth(out, blockStart, dueFrame);
                waiting = false;
            }
        }
        step();
    }
    renderSynth(out, blockStart, endFrame);
}

void MidiSequencer::renderSynth(float* out, uint64_t blockStart, uint64_t untilFrame) {
    if (untilFrame <= renderedFrames) return;
    const size_t frames = static_cast<size_t>(untilFrame - renderedFrames);
    if (out != nullptr && Mixer::instance().isSilentOutput()) {
        // Nobody hears it: the messages have gone to the synth and the time passes as heard;
        // only the synthesis, most of the cost of playing, is left out.
        float* start = out + (renderedFrames - blockStart) * kOutputChannels;
        std::fill(start, start + frames * kOutputChannels, 0.0f);
    } else if (out != nullptr) {
        synth->render(out + (renderedFrames - blockStart) * kOutputChannels, frames);
    } else {
        std::vector<float> scratch(std::min<size_t>(frames, kBufferFrames) * kOutputChannels);
        for (size_t done = 0; done < frames;) {
            const size_t n = std::min(frames - done, kBufferFrames);
            synth->render(scratch.data(), n);
            done += n;
        }
    }
    renderedFrames = untilFrame;
}

void MidiSequencer::wait(uint64_t ms) {
    soundingMs += ms;
    dueFrame = frameOfMs(soundingMs);
    waiting = true;
}

void MidiSequencer::setPosition(uint64_t ms) {
    positionMs = std::min<uint64_t>(ms, INT32_MAX);
    position.store(static_cast<int32_t>(positionMs));
}

void MidiSequencer::soundHeldNotes() {
    for (uint8_t channel = 0; channel < 16; ++channel) {
        for (uint8_t note = 0; note < 128; ++note) {
            if (held[channel][note] != 0) {
                synth->shortMessage(static_cast<uint8_t>(0x90 | channel), note, held[channel][note]);
            }
        }
    }
}

void MidiSequencer::step() {
    ++steps;
    const std::vector<MidiEvent>& events = song->events;
    // A seek starts before anything else, also at the end of the list (or of an empty one), so a
    // pending target always gets acted on and dropped.
    if (!seeking) {
        const int64_t target = seekTarget.load();
        if (target != -1) {
            synth->allSoundOff();
            std::memset(held, 0, sizeof held);
            index = 0;
            setPosition(0);
            tempo = 500000;
            seeking = true;
            seekGoal = target;
            waitDone = false;
            return;
        }
    }
    if (index >= events.size()) {
        const uint64_t endMs = positionMs;
        setPosition(loopPosition);
        if (seeking) {
            // The target lies past the end: give up on it, sound what is held.
            synth->notePosition(static_cast<int64_t>(positionMs));
            soundHeldNotes();
            int64_t goal = seekGoal;
            seekTarget.compare_exchange_strong(goal, -1);
            seeking = false;
        }
        // A loop that takes no time (tempo 0, or every delta 0) would only spin: play once.
        if (!loop || endMs <= loopPosition) {
            active.store(false);
            return;
        }
        synth->notePosition(static_cast<int64_t>(positionMs));
        synth->annotate(loopIndex == 0 ? "loop -> start" : "loop -> event after controller 111");
        index = loopIndex;
        wait(1);  // every wrap costs 1 ms, so a loop that takes no time cannot hang rendering
        return;
    }
    const MidiEvent& event = events[index];
    if (waitDone) {
        setPosition(positionMs + pendingDelay);  // the wait is over
    } else if (event.delta != 0) {
        const uint64_t delay = song->delayMs(event.delta, tempo);
        if (!seeking && positionMs >= song->firstNoteStartMs && delay > 0) {
            waitDone = true;
            pendingDelay = delay;
            wait(delay);
            return;
        }
        setPosition(positionMs + delay);  // before the first note and while seeking: no wait
    }
    waitDone = false;
    synth->notePosition(static_cast<int64_t>(positionMs));
    send(event);
    if (seeking && seekGoal < static_cast<int64_t>(positionMs)) {
        soundHeldNotes();
        int64_t goal = seekGoal;
        seekTarget.compare_exchange_strong(goal, -1);
        seeking = false;
    }
    ++index;
}

void MidiSequencer::send(const MidiEvent& event) {
    const uint8_t status = event.status;
    if (status == 0xFF) {
        if (event.metaType == 0x51 && event.length == 3) {
            const uint8_t* d = song->bytesOf(event);
            tempo = static_cast<uint32_t>(d[0] << 16 | d[1] << 8 | d[2]);
        }
        return;
    }
    if ((status & 0xF0) == 0xB0 && event.data1 == 111) {
        loopIndex = index + 1;
        loopPosition = positionMs;
        return;
    }
    if (status == 0xF0) {
        const uint8_t* d = song->bytesOf(event);
        if (event.length > 2 && d[1] != 0x41 && d[1] != 0x43) {
            size_t length = event.length - 1;
            if (d[event.length - 1] == 0xF7) --length;
            synth->sysex(d + 1, length);
        }
        return;
    }
    if (status >= 0xF0) return;  // 0xF1-0xFE (0xF7 continuations included) are never sent
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    const uint8_t velocity = kind == 0x90 ? scaledVelocity(event.data2, volume.load()) : event.data2;
    if (seeking && kind == 0x80) {
        held[channel][event.data1 & 0x7F] = 0;
    } else if (seeking && kind == 0x90) {
        held[channel][event.data1 & 0x7F] = velocity;
    } else {
        synth->shortMessage(status, event.data1, velocity);
    }
}

}  // namespace audio
