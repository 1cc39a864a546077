/*
 * Plays sound effects that may overlap by giving each its own AudioPlayer. An asynchronous effect
 * moves into the shared list, which later plays, onFinished and close empty; a synchronous one
 * stays owned by the calling thread, which polls until it ends and then destroys it. The mutex
 * guards the list and the volume and is not held while waiting or while close destroys players.
 */
#include "media/audio/sound_player.h"

#include <algorithm>
#include <atomic>

#include "media/audio/audio_log.h"
#include "platform/clock.h"
#include "platform/main_thread.h"

namespace audio {

namespace {
std::atomic<bool> waitsEnded{false};
}  // namespace

SoundPlayer::SoundPlayer() {
    loop = false;
}

SoundPlayer::~SoundPlayer() {
    close();
}

void SoundPlayer::endAllWaits() {
    waitsEnded.store(true);
}

bool SoundPlayer::play(const std::u16string& file, bool async, const platform::StopFlag* stopFlag) {
    auto player = std::make_unique<AudioPlayer>(makeDecoderForPath(file));
    player->loop = false;
    player->listener = this;
    {
        std::lock_guard<std::mutex> lock(mutex);
        player->setVolume(volume);
    }
    if (!player->play(file)) return false;
    AudioPlayer* started = player.get();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Runs backwards so an erase does not shift the entries still to be checked. Finished
        // effects go before the count is compared, so they take up none of the 64 places.
        for (size_t i = players.size(); i-- > 0;) {
            if (!players[i]->isPlaying()) players.erase(players.begin() + static_cast<long>(i));
        }
        if (async) {
            if (players.size() >= kMaxEffects) {
                logErrorOnce("too many effects",
                             "more than 64 sound effects at once: the oldest is stopped");
                players.erase(players.begin());
            }
            players.push_back(std::move(player));
            return true;
        }
    }
    platform::Clock& clock = platform::currentClock();
    const uint32_t startMs = clock.nowMs();
    const bool onMain = platform::MainThread::isMainThread();
    // Unsigned subtraction keeps the elapsed time right when the clock wraps: a start at
    // 4,294,967,290 and a reading of 5 give 11 ms.
    while (started->isPlaying() && clock.nowMs() - startMs < kWaitLimitMs) {
        if (waitsEnded.load() || (stopFlag != nullptr && stopFlag->isSet())) break;
        if (onMain) Thread::pumpMessagesWhileWaiting();
        clock.sleepMs(1);
    }
    player.reset();
    return true;
}

void SoundPlayer::setVolume(int32_t value) {
    std::lock_guard<std::mutex> lock(mutex);
    volume = value;
}

bool SoundPlayer::isPlaying() {
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = players.size(); i-- > 0;) {
        if (players[i]->isPlaying()) return true;
    }
    return false;
}

void SoundPlayer::close() {
    std::vector<std::unique_ptr<AudioPlayer>> ending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapped out under the lock and destroyed after it, so an onFinished call arriving
        // meanwhile can take the mutex; it then finds nothing to erase.
        ending.swap(players);
    }
    ending.clear();  // front first
}

void SoundPlayer::onFinished(IAudioPlayer* player) {
    std::lock_guard<std::mutex> lock(mutex);
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&](const std::unique_ptr<AudioPlayer>& p) { return p.get() == player; }),
                  players.end());
}

size_t SoundPlayer::getEffectCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return players.size();
}

}  // namespace audio
