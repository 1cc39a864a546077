/*
 * Plays one file at a time through AudioPlayer, picking the decoder by extension and remembering
 * where the next start() begins. open() must succeed first: it sets lengthMs, and a length of 0
 * stands for "nothing to play". startMs is shared by seek(), getPosition() and start(), and is
 * atomic.
 */
#include "media/audio/mp3_player.h"

#include <algorithm>

#include "foundation/text_conversion.h"
#include "media/audio/audio_log.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/wav_decoder.h"

namespace audio {

MP3::MP3() : AudioPlayer(std::make_unique<MP3Decoder>()) {}

MP3::~MP3() {
    // Stops while the object is still an MP3; after this destructor the virtual onPlaybackEnded()
    // would no longer reach the override.
    stop();
}

bool MP3::open(const std::u16string& file) {
    close();
    path = file;
    lengthMs = 0;
    startMs.store(0);
    const bool wav = audioExtension(file) == u".wav";
    // The decoder is replaced just when the kind has to change, so a run of files of one kind
    // reuses it.
    if (wav != (std::string(decoder->kind()) == "wav")) {
        if (wav) setDecoder(std::make_unique<WavDecoder>());
        else setDecoder(std::make_unique<MP3Decoder>());
    }
    if (!decoder->open(file)) {
        logErrorOnce("mp3 " + toMultiByte(file),
                     "Mp3Exception:" + decoder->getError() + ", " + toMultiByte(file));
        return false;
    }
    lengthMs = static_cast<int32_t>(std::min<int64_t>(decoder->positionToMs(decoder->total), INT32_MAX));
    // Also true for less than a millisecond of sound: 44 frames at 44,100 Hz round down to 0 ms.
    if (lengthMs == 0) {
        logErrorOnce("mp3 " + toMultiByte(file), "Mp3Exception:the file has no length, " + toMultiByte(file));
        decoder->close();
        return false;
    }
    return true;
}

bool MP3::play(const std::u16string& file) {
    return open(file) && start();
}

bool MP3::start() {
    if (lengthMs == 0) return false;
    decoder->seekMs(startMs.load());
    return AudioPlayer::start();
}

void MP3::seek(int64_t ms) {
    startMs.store(static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX)));
    AudioPlayer::seek(ms);
}

int32_t MP3::getPosition() {
    const int32_t position = AudioPlayer::getPosition();
    // Asking for the position moves the starting point too, so a later start() goes on from the
    // last position asked for.
    startMs.store(position);
    return position;
}

void MP3::onPlaybackEnded() {
    if (listener != nullptr) listener->onFinished(this);
}

}  // namespace audio
