#pragma once
// The music player for everything that is neither MIDI nor Ogg Vorbis, above all MP3: a
// streaming player (the WAV decoder for ".wav", the MP3 decoder otherwise) that knows its length,
// restarts at 0 when it loops, and tells its listener when playback ends. Each channel's player
// plays on its own.
#include <atomic>

#include "media/audio/audio_player.h"

namespace audio {

class MP3 : public AudioPlayer {
public:
    MP3();
    ~MP3() override;

    // Succeeds when the file opened and has a length; errors are logged as
    // "Mp3Exception:<reason>, <path>".
    bool open(const std::u16string& path) override;
    bool play(const std::u16string& path) override;
    // Starts from startMs when a file is open.
    bool start() override;
    void seek(int64_t ms) override;
    // The position heard, at once; also kept in startMs.
    int32_t getPosition() override;

    int32_t getLengthMs() const { return lengthMs; }
    int32_t getStartMs() const { return startMs.load(); }

protected:
    void onPlaybackEnded() override;

private:
    int32_t lengthMs = 0;
    std::atomic<int32_t> startMs{0};
};

}  // namespace audio
