#pragma once
// The decoding work a PNG file asks for, read from its header before any row is decoded.
// Deflate packs a run of equal bytes about a thousand times, so a file of 65 KB holds an
// 8192 x 8192 picture whose rows take seconds to inflate and convert while every pixel count
// checks out. The work is counted in row bytes: what each row inflates to (its filter byte and
// samples) and what it is written out as (four bytes a pixel), summed over the rows. A picture
// whose rows come from a file of ordinary compression costs about as much as reading the file;
// only the fixed allowance is work no file size pays for.
#include <cstddef>
#include <cstdint>

// Rows the size of a 2048 x 2048 picture at 16 bits a channel with alpha (some 50 Mi) fit in the
// allowance, some half a second of decoding; each byte of the file allows 32 row bytes more (an
// ordinary picture packs less than that, 1 MB of file a few tenths of a second more).
constexpr int64_t PngRowBytesAllowance = int64_t{64} << 20;
constexpr int64_t PngRowBytesPerFileByte = 32;

// The row bytes of `height` rows of `width` pixels stored in `storedRowBytes` bytes each.
inline int64_t pngRowBytes(uint32_t width, uint32_t height, size_t storedRowBytes) {
    return int64_t{height} * (1 + static_cast<int64_t>(storedRowBytes) + int64_t{4} * width);
}

inline bool pngWorkAccepted(int64_t rowBytes, size_t fileSize) {
    return rowBytes <= PngRowBytesAllowance + PngRowBytesPerFileByte * static_cast<int64_t>(fileSize);
}
