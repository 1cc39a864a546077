#pragma once
// A synth made on a worker thread of its own, so that starting a MIDI piece never waits for the
// synthesiser and its soundfont (some 6 MB, a tenth of a second): a game's first frame is painted
// while the soundfont loads. Until the factory has answered the synth is loading, and the
// sequencer keeps its voice silent and its time still; then every call goes to the synth made,
// or, when none could be made, the synth has failed (logged once) and the piece ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "media/audio/midi_synth.h"

namespace audio {

class LoadingSynth : public MidiSynth {
public:
    using Factory = std::function<std::unique_ptr<MidiSynth>(std::string& error)>;

    // Starts the factory on the worker.
    explicit LoadingSynth(Factory factory);
    // Waits for the factory at most kStopLimitMs, so that a program ending while the soundfont
    // loads still ends within a second; a load that takes longer is logged and left to finish
    // on its own (it shares nothing with this object).
    ~LoadingSynth() override;
    LoadingSynth(const LoadingSynth&) = delete;
    LoadingSynth& operator=(const LoadingSynth&) = delete;

    static constexpr uint32_t kStopLimitMs = 500;

    bool isLoading() const override;
    bool hasFailed() const override;
    void waitWhileLoading() override;

    void shortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    void sysex(const uint8_t* data, size_t length) override;
    void render(float* out, size_t frames) override;
    void reset() override;
    void notePosition(int64_t ms) override;
    void annotate(const std::string& text) override;

private:
    struct Shared;
    // The synth made, or null while loading or after a failure.
    MidiSynth* made() const;

    std::shared_ptr<Shared> shared;
    std::thread worker;
};

}  // namespace audio
