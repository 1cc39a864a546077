#pragma once
// Writers shared by the fixture generators and `dkit resources generate`: a picture drawn
// pixel by pixel and saved through Bitmap::saveAs, and sound files from PCM samples (WAV byte
// by byte, Ogg Vorbis through libvorbisenc).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "media/bitmap.h"

namespace content_writers {

// A 32-bit picture; colours are COLORREF (0x00BBGGRR) unless said otherwise.
struct Picture {
    Bitmap bitmap;
    Picture(int w, int h) { bitmap.create(w, h); }
    int width() const { return bitmap.getWidth(); }
    int height() const { return bitmap.getHeight(); }
    // Fills a rectangle, clipped to the picture, with the colour's bytes as they are (alpha kept).
    void fill(int x0, int y0, int w, int h, unsigned color);
    // The same with an opaque colour drawn as put draws it.
    void paint(int x0, int y0, int w, int h, unsigned color);
    // One pixel with its alpha (0 transparent .. 255 opaque); outside the picture nothing.
    void put(int x, int y, unsigned color, int alpha = 255);
    // Saves with the alpha channel: pixels of `key` become transparent, all others opaque.
    bool saveKeyed(const std::filesystem::path& path, unsigned key);
    // Saves the pixels and their alpha as they are (PNG) or opaque (BMP).
    bool save(const std::filesystem::path& path, bool withAlpha);
};

// A canonical PCM WAV file of interleaved little-endian samples of `bits` bits.
std::string makeWav(int channels, int rate, int bits, const std::string& pcm);
// An Ogg Vorbis file of `frames` frames; sample(frame, channel) answers -1 .. 1.
// `declaredChannels` and `declaredRate`, when not 0, replace the values of the identification
// header after encoding (crafted bad files for the readers' tests).
std::string makeOgg(int channels, int rate, uint64_t frames,
                    const std::function<float(uint64_t, int)>& sample,
                    const std::vector<std::string>& comments, long serial = 1234,
                    float quality = 0.3f, int declaredChannels = 0, uint32_t declaredRate = 0);

}  // namespace content_writers
