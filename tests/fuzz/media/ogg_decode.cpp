// Ogg Vorbis bytes through libvorbisfile: open from memory, a bounded looped fill, then a seek
// into the middle and a little more.
#include <cstdint>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "media/audio/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)quiet;
    audio::OggDecoder decoder;
    if (!decoder.openMemory(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (decoder.samplesPerSecond < audio::kMinSampleRate || decoder.samplesPerSecond > audio::kMaxSampleRate ||
        decoder.channels < 1 || decoder.channels > audio::kMaxChannels)
        __builtin_trap();  // a format the players refuse never opens
    if (decoder.hasLoopTags() && static_cast<int64_t>(decoder.loopStart) >= decoder.total) __builtin_trap();
    std::vector<uint8_t> buffer(8192);
    size_t produced = 0;
    bool ended = false;
    for (int i = 0; i < 64; ++i) {
        if (!decoder.fill(buffer.data(), buffer.size(), produced, ended, true) || ended) break;
        if (produced > buffer.size()) __builtin_trap();
    }
    decoder.seekMs(decoder.positionToMs(decoder.total) / 2);
    for (int i = 0; i < 8; ++i) {
        if (!decoder.fill(buffer.data(), buffer.size(), produced, ended, false) || ended) break;
    }
    return 0;
}
