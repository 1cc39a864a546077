// Movie bytes through the player's reader: open (container by content, the stream choice),
// then the first 100 decoded pictures or pieces of sound, each checked against its limits.
#include <cstdint>
#include <string>

#include "media/video/video_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    auto source = video::VideoSource::openMemory(std::string(reinterpret_cast<const char*>(data), size), reason);
    if (source == nullptr) {
        if (reason.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (!source->hasVideo() && !source->hasAudio()) __builtin_trap();
    for (int i = 0; i < 100; ++i) {
        const video::DecodeResult result = source->decode();
        if (result.kind == video::DecodeResult::Kind::Video) {
            const video::VideoFrame& frame = result.frame;
            if (frame.width <= 0 || frame.height <= 0 || frame.width > video::kMaxFrameSide ||
                frame.height > video::kMaxFrameSide ||
                frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4)
                __builtin_trap();
        } else if (result.kind == video::DecodeResult::Kind::Audio) {
            if (result.sound.samples.size() % video::kChannels != 0) __builtin_trap();
        } else {
            break;
        }
    }
    return 0;
}
