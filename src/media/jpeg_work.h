#pragma once
// The decoding work a JPEG file asks for, read from its markers before any decoder sees it.
// A progressive file refines the whole picture once per scan, so a small file with a large
// frame and thousands of empty scans costs minutes of decoding while every pixel count
// checks out. The work is counted in 8 x 8 blocks a scan covers, summed over the scans.
#include <cstddef>
#include <cstdint>

struct JpegWork {
    int64_t scans = 0;
    // 8 x 8 blocks visited: each scan adds the blocks of the components it codes.
    int64_t blockVisits = 0;
    int width = 0;
    int height = 0;
};

// Walks the markers from the start of image to the end of image (or of the data), skipping
// each scan's coded bytes. Data that is no JPEG, or has no frame before its first scan, gives
// zero scans: the decoder reports what is wrong with it.
JpegWork measureJpegWork(const uint8_t* data, size_t size);

// The most a picture may ask for: a 8192 x 8192 colour picture in the usual ten scans is about
// twelve million block visits; thirty-two million is some half a second of decoding.
constexpr int64_t MaxJpegScans = 1000;
constexpr int64_t MaxJpegBlockVisits = int64_t{32} << 20;

inline bool jpegWorkAccepted(const JpegWork& work) {
    return work.scans <= MaxJpegScans && work.blockVisits <= MaxJpegBlockVisits;
}
