#pragma once
// What the MIDI sequencer plays on: FluidSynth with a General MIDI soundfont, or a recording
// synth that writes down each message with its output frame (tests, `dkit audio midi`). A synth
// is called by one thread at a time: its owner before its voice plays, the mixer afterwards.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace audio {

class MidiSynth {
public:
    virtual ~MidiSynth() = default;
    // A channel message (0x80-0xEF).
    virtual void shortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // A system-exclusive message without its leading F0 and final F7.
    virtual void sysex(const uint8_t* data, size_t length) = 0;
    // Writes `frames` stereo frames at 44,100 Hz.
    virtual void render(float* out, size_t frames) = 0;
    // Every sounding note off at once, and controllers and programs back to their defaults.
    virtual void reset() { allSoundOff(); }
    // The sequencer's position in milliseconds when the next messages are sent, and notes
    // about what it does (loop wraps); only the recording synth keeps them.
    virtual void notePosition(int64_t) {}
    virtual void annotate(const std::string&) {}
    // A synth still being made (LoadingSynth) takes no messages yet: its sequencer waits for it,
    // silently in real time, blocking in an offline render. One that could not be made has failed.
    virtual bool isLoading() const { return false; }
    virtual bool hasFailed() const { return false; }
    virtual void waitWhileLoading() {}

    // Controller 120 (All Sound Off) value 0 on the 16 channels.
    void allSoundOff();
};

// Messages and the frame they were sent at, as text lines; renders silence.
class RecordingSynth : public MidiSynth {
public:
    struct Entry {
        uint64_t frame;
        int64_t positionMs;
        std::string text;  // "90 3c 64", "sysex 7e 7f 09 01", or an annotation
    };

    void shortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    void sysex(const uint8_t* data, size_t length) override;
    void render(float* out, size_t frames) override;
    void notePosition(int64_t ms) override { positionMs = ms; }
    void annotate(const std::string& text) override { add(text); }

    // Receives each entry as it is made (when set); otherwise entries are kept.
    std::function<void(const Entry&)> onEntry;
    std::vector<Entry> entries;
    uint64_t getFrame() const { return frame; }

private:
    void add(std::string text);
    uint64_t frame = 0;
    int64_t positionMs = 0;
};

// The soundfont: $KIT_SOUNDFONT, else TimGM6mb.sf2 in a sounds/sf2 data folder, else
// default-GM.sf2 there; nullopt when there is none.
std::optional<std::filesystem::path> findSoundfont();

// FluidSynth at 44,100 Hz with its default reverb and chorus; null (and `error`) when the
// synth or the soundfont cannot be made.
std::unique_ptr<MidiSynth> createFluidSynth(std::string& error);

}  // namespace audio
