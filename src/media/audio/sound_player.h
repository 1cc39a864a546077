#pragma once
// Overlapping sound effects: each effect gets a player of its own, kept in a list until it has
// ended. Finished effects are reclaimed by the next play or by close; at most 64 sound at once.
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/audio_player.h"
#include "platform/stop_flag.h"

namespace audio {

class SoundPlayer : public IAudioPlayer, public AudioPlayerListener {
public:
    static constexpr size_t kMaxEffects = 64;
    static constexpr uint32_t kWaitLimitMs = 3000;

    SoundPlayer();
    ~SoundPlayer() override;

    bool play(const std::u16string& path) override { return play(path, true); }
    // Starts the effect. Unless async, waits until it ended, at most 3,000 ms on the current
    // clock, cut short by `stop` or by the audio shutdown; the effect is then stopped.
    virtual bool play(const std::u16string& path, bool async,
                      const platform::StopFlag* stopFlag = nullptr);
    bool isPlaying() override;
    // The volume of effects started from now on; under the lock, since the channel sets it
    // while a script thread starts effects.
    void setVolume(int32_t value) override;
    void stop() override { close(); }
    void close() override;
    void onFinished(IAudioPlayer* player) override;

    size_t getEffectCount();

    // Ends every synchronous wait of the process now and from now on (program exit).
    static void endAllWaits();

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<AudioPlayer>> players;
};

}  // namespace audio
