#pragma once
// The MIDI file player: loads the whole file, then plays it as a mixer voice through its synth
// (FluidSynth by default, made on a worker at the first play, so that play() never waits for its
// soundfont, and kept until the player goes).
#include <functional>
#include <memory>

#include "media/audio/audio_player.h"
#include "media/audio/midi_file.h"
#include "media/audio/midi_sequencer.h"
#include "media/audio/midi_synth.h"

namespace audio {

class Midi : public IAudioPlayer {
public:
    // Makes the synth of a player; null (with `error`) when none can be made.
    using SynthFactory = std::function<std::unique_ptr<MidiSynth>(std::string& error)>;
    // The factory of players made from now on (FluidSynth until replaced; an empty function
    // restores it).
    static void setDefaultSynthFactory(SynthFactory factory);

    Midi();
    ~Midi() override;

    // Loads the file and starts it; false when it cannot be loaded. The piece sounds from its
    // start once the synth is made; without a synth it ends at once.
    bool play(const std::u16string& path) override;
    // Loads the file, replacing the loaded one; throws MidiFileException.
    void checkMidi(const std::u16string& path);
    // Clears the playing state at once; the next buffer sends All Sound Off.
    void stop() override;
    bool isPlaying() override;
    void setVolume(int32_t value) override;
    void seek(int64_t ms) override;
    int32_t getPosition() override;
    void close() override;

    const MidiSong* getSong() const { return song.get(); }
    MidiSynth* getSynth() const { return synth.get(); }

private:
    void removeVoice();

    SynthFactory factory;
    std::shared_ptr<MidiSynth> synth;
    std::shared_ptr<const MidiSong> song;
    std::shared_ptr<MidiSequencer> sequencer;
    std::shared_ptr<Voice> voice;
};

}  // namespace audio
