// MIDI bytes through the reader, the merge and the times, then the sequencer on the recording
// synth for at most 120 simulated seconds, looping, with a seek on the way. A loop that takes no
// time ends; a dense one handles at most a bounded number of events per device buffer (checked),
// and the run also ends after a fixed amount of work.
#include <cstdint>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "media/audio/midi_file.h"
#include "media/audio/midi_sequencer.h"
#include "media/audio/midi_synth.h"
#include "media/audio/mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)quiet;
    std::shared_ptr<const audio::MidiSong> song;
    try {
        song = std::make_shared<const audio::MidiSong>(
            audio::parseMidi(std::string(reinterpret_cast<const char*>(data), size), u"fuzz.mid"));
    } catch (const audio::MidiFileException&) {
        return 0;
    }
    if (song->events.size() > size) __builtin_trap();  // never more events than bytes
    auto synth = std::make_shared<audio::RecordingSynth>();
    uint64_t messages = 0;
    synth->onEntry = [&messages](const audio::RecordingSynth::Entry&) { ++messages; };
    audio::MidiSequencer sequencer(song, synth, true, 70);
    const uint64_t second = 44100;
    const uint64_t tenth = second / 10;
    // Steps one tenth of a second may take: 8,192 per started device buffer.
    const uint64_t maxSteps = (tenth + audio::kBufferFrames - 1) / audio::kBufferFrames * 8192;
    for (uint64_t at = 0; at < 120 * second && !sequencer.isFinished(); at += tenth) {
        if (at == 3 * second) sequencer.seek(static_cast<int64_t>(size) * 37 - 5000);
        const uint64_t before = sequencer.getStepCount();
        sequencer.advance(tenth);
        if (sequencer.getStepCount() - before > maxSteps) __builtin_trap();
        if (sequencer.getStepCount() > 200000) break;
    }
    return 0;
}
