#pragma once
// MIDI synths made behind a gate, as a soundfont that takes a while to load: every player made
// while a GatedSynths lives gets its synth from it, once `open` is set (or after 5 s). Each synth
// made records what it is sent (on the rendering thread).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/audio/midi.h"
#include "media/audio/midi_synth.h"
#include "platform/manual_reset_event.h"

class GatedSynths {
public:
    GatedSynths() {
        audio::Midi::setDefaultSynthFactory([this](std::string& error) -> std::unique_ptr<audio::MidiSynth> {
            open.waitFor(5000);
            made.fetch_add(1);
            if (failing) {
                error = "no soundfont here";
                return nullptr;
            }
            auto synth = std::make_unique<audio::RecordingSynth>();
            synth->onEntry = [this](const audio::RecordingSynth::Entry& entry) {
                std::lock_guard<std::mutex> lock(mutex);
                texts.push_back(entry.text);
                changed.notify_all();
            };
            return synth;
        });
    }
    ~GatedSynths() { audio::Midi::setDefaultSynthFactory({}); }
    GatedSynths(const GatedSynths&) = delete;
    GatedSynths& operator=(const GatedSynths&) = delete;

    // Whether a synth was sent a message whose text starts with `prefix` ("c0 07", "90 ").
    bool sent(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(mutex);
        return sentLocked(prefix);
    }
    // Waits at most `ms` of real time for such a message.
    bool waitForSent(const std::string& prefix, int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return sentLocked(prefix); });
    }

    platform::ManualResetEvent open{false};
    std::atomic<int> made{0};
    std::atomic<bool> failing{false};

private:
    bool sentLocked(const std::string& prefix) const {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.rfind(prefix, 0) == 0; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;
};
