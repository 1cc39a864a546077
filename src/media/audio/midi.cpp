#include "media/audio/midi.h"

#include <mutex>

#include "foundation/text_conversion.h"
#include "media/audio/audio_log.h"
#include "media/audio/loading_synth.h"

namespace audio {

namespace {

std::mutex factoryMutex;
Midi::SynthFactory& defaultFactory() {
    static Midi::SynthFactory factory;
    return factory;
}

}  // namespace

void Midi::setDefaultSynthFactory(SynthFactory next) {
    std::lock_guard<std::mutex> lock(factoryMutex);
    defaultFactory() = std::move(next);
}

Midi::Midi() {
    std::lock_guard<std::mutex> lock(factoryMutex);
    factory = defaultFactory() ? defaultFactory() : SynthFactory(createFluidSynth);
}

Midi::~Midi() {
    close();
}

void Midi::checkMidi(const std::u16string& file) {
    removeVoice();
    song.reset();
    song = std::make_shared<const MidiSong>(readMidiFile(file));
    path = file;
}

bool Midi::play(const std::u16string& file) {
    try {
        checkMidi(file);
    } catch (const MidiFileException& e) {
        reportCannotPlay(file, toMultiByte(e.getMessage()));
        return false;
    }
    // The synth is made on a worker the first time (the soundfont takes a while to load): the
    // piece starts once it is ready, and a stop or another piece asked for meanwhile wins.
    // Without one the piece ends at once, as with a MIDI output that cannot be opened.
    if (!synth) synth = std::make_shared<LoadingSynth>(factory);
    else synth->reset();
    sequencer = std::make_shared<MidiSequencer>(song, synth, loop, volume);
    voice = Mixer::instance().addVoice(sequencer, 100);
    return true;
}

void Midi::removeVoice() {
    if (voice) Mixer::instance().removeVoice(voice);
    voice.reset();
    if (sequencer && synth) synth->allSoundOff();  // nothing renders it any more
    sequencer.reset();
}

void Midi::stop() {
    if (sequencer) sequencer->requestStop();
}

bool Midi::isPlaying() {
    return sequencer && sequencer->isActive();
}

void Midi::setVolume(int32_t value) {
    volume = value;
    if (sequencer) sequencer->setVolume(value);
}

void Midi::seek(int64_t ms) {
    if (sequencer) sequencer->seek(ms);
}

int32_t Midi::getPosition() {
    return sequencer ? sequencer->getPositionMs() : 0;
}

void Midi::close() {
    removeVoice();
    song.reset();
}

}  // namespace audio
