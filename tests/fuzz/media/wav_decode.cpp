// WAV bytes into the chunk walker: open from memory, fill to the end, then one looped pass.
#include <cstdint>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "media/audio/wav_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)quiet;
    audio::WavDecoder decoder;
    if (!decoder.openMemory(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (decoder.samplesPerSecond < audio::kMinSampleRate || decoder.samplesPerSecond > audio::kMaxSampleRate ||
        decoder.channels < 1 || decoder.channels > audio::kMaxChannels)
        __builtin_trap();  // a format the players refuse never opens
    if (decoder.blockAlign() <= 0 || decoder.total <= 0) __builtin_trap();
    std::vector<uint8_t> buffer(4096);
    size_t produced = 0;
    bool ended = false;
    int64_t sum = 0;
    while (decoder.fill(buffer.data(), buffer.size(), produced, ended, false) && !ended) sum += static_cast<int64_t>(produced);
    if (sum != decoder.total) __builtin_trap();  // every byte of the data, once
    decoder.seek(0);
    for (int64_t looped = 0; looped <= decoder.total;) {
        if (!decoder.fill(buffer.data(), buffer.size(), produced, ended, true) || ended) __builtin_trap();
        looped += static_cast<int64_t>(produced);
    }
    return 0;
}
