/*
 * Estimates the decoding work of a JPEG by walking its marker segments without decoding anything.
 * The first frame header gives the picture size and the blocks of each component; every scan
 * header after it adds the blocks of the components it names. Broken or truncated data ends the
 * walk, and the counts gathered so far are returned.
 */
#include "media/jpeg_work.h"

#include <algorithm>
#include <array>

namespace {

struct Component {
    int id = -1;
    int64_t blocks = 0;
};

int readU16(const uint8_t* p) { return p[0] << 8 | p[1]; }

bool isFrameMarker(uint8_t marker) {
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Rounds up; meant for a non-negative a and a positive b.
int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The components of a frame segment (after its length) with the blocks each covers.
int readFrame(const uint8_t* segment, size_t length, JpegWork& work, std::array<Component, 256>& components) {
    if (length < 6) return 0;
    work.height = readU16(segment + 1);
    work.width = readU16(segment + 3);
    // A count larger than the segment can hold is cut to its complete three-byte entries, so the
    // loops stay inside the segment.
    const int count = std::min<int>(segment[5], static_cast<int>((length - 6) / 3));
    int horizontalMax = 1, verticalMax = 1;
    for (int i = 0; i < count; ++i) {
        const uint8_t sampling = segment[6 + i * 3 + 1];
        horizontalMax = std::max(horizontalMax, sampling >> 4);
        verticalMax = std::max(verticalMax, sampling & 15);
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = segment + 6 + i * 3;
        // A sampling factor of 0 counts as 1, so the component still covers blocks.
        const int horizontal = std::max(1, entry[1] >> 4);
        const int vertical = std::max(1, entry[1] & 15);
        // For a 100 x 50 picture with maximum factors 2 x 2, a 2 x 2 component covers 13 x 7 = 91
        // blocks; a 1 x 1 component measures 50 x 25 samples and covers 7 x 4 = 28.
        const int64_t columns = ceilDiv(ceilDiv(int64_t{work.width} * horizontal, horizontalMax), 8);
        const int64_t rows = ceilDiv(ceilDiv(int64_t{work.height} * vertical, verticalMax), 8);
        components[static_cast<size_t>(i)] = {entry[0], columns * rows};
    }
    return count;
}

}  // namespace

JpegWork measureJpegWork(const uint8_t* data, size_t size) {
    JpegWork work;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return work;
    std::array<Component, 256> components{};
    int componentCount = 0;
    bool frameSeen = false;
    size_t at = 2;
    while (true) {
        // As the decoder does: anything up to the next FF that is neither a fill byte nor a
        // coded FF (FF 00) is skipped, the coded data of a scan among it.
        while (at + 1 < size && (data[at] != 0xFF || data[at + 1] == 0x00 || data[at + 1] == 0xFF)) ++at;
        if (at + 1 >= size) break;
        const uint8_t marker = data[at + 1];
        at += 2;
        if (marker == 0xD9) break;
        // These markers stand alone: no length follows, so reading one would misplace the walk.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > size) break;
        const size_t length = static_cast<size_t>(readU16(data + at));
        // The length includes its own two bytes, so a value below 2 is invalid and would wrap
        // bodyLength.
        if (length < 2 || length > size - at) break;
        const uint8_t* segment = data + at + 2;
        const size_t bodyLength = length - 2;
        at += length;
        if (isFrameMarker(marker)) {
            if (!frameSeen) componentCount = readFrame(segment, bodyLength, work, components);
            frameSeen = true;
            continue;
        }
        if (marker != 0xDA) continue;
        if (!frameSeen) return JpegWork{};
        ++work.scans;
        // The body is a component count, then two bytes per component; an empty body must not
        // reach the unsigned subtraction.
        const int inScan = bodyLength >= 1 ? std::min<int>(segment[0], static_cast<int>((bodyLength - 1) / 2)) : 0;
        for (int i = 0; i < inScan; ++i) {
            const int id = segment[1 + i * 2];
            // An id the frame did not declare adds nothing.
            for (int c = 0; c < componentCount; ++c)
                if (components[static_cast<size_t>(c)].id == id) {
                    work.blockVisits += components[static_cast<size_t>(c)].blocks;
                    break;
                }
        }
    }
    return work;
}
