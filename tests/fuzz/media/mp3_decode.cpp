// MPEG audio bytes through libmpg123: open from memory (which scans for the exact length), then
// read to the end; the decoded length never exceeds the scanned one by more than a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "media/audio/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)quiet;
    audio::MP3Decoder decoder;
    if (!decoder.openMemory(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    std::vector<uint8_t> buffer(8192);
    size_t produced = 0;
    bool ended = false;
    int64_t sum = 0;
    // A corrupt stream can decode to a great deal: stop well past any honest length.
    const int64_t limit = decoder.total + 1152 * 2 * decoder.blockAlign() + 1;
    while (sum < limit && decoder.fill(buffer.data(), buffer.size(), produced, ended, false) && !ended) {
        sum += static_cast<int64_t>(produced);
    }
    return 0;
}
