/*
 * Draws into a 32-bit bitmap and saves it, and wraps PCM samples in a WAV container. Drawing clips
 * to the picture, so callers may pass rectangles that overlap its edges. Both save methods set the
 * bitmap's alpha mode first and create the parent folders.
 */
#include "content_writers.h"

#include <algorithm>
#include <initializer_list>

namespace content_writers {

void Picture::fill(int x0, int y0, int w, int h, unsigned color) {
    for (int y = std::max(0, y0); y < y0 + h && y < height(); ++y)
        for (int x = std::max(0, x0); x < x0 + w && x < width(); ++x) bitmap.setPixelRGB(x, y, color);
}

void Picture::paint(int x0, int y0, int w, int h, unsigned color) {
    for (int y = std::max(0, y0); y < y0 + h && y < height(); ++y)
        for (int x = std::max(0, x0); x < x0 + w && x < width(); ++x) put(x, y, color);
}

void Picture::put(int x, int y, unsigned color, int alpha) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    // The surface holds 0xAARRGGBB; a COLORREF is 0x00BBGGRR.
    const uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    // The alpha is clamped before the shift so that it cannot spill into other bits. Red as a
    // COLORREF, 0x0000FF, becomes 0xFFFF0000 when opaque.
    bitmap.setPixel(x, y, rgb | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24));
}

bool Picture::saveKeyed(const std::filesystem::path& path, unsigned key) {
    bitmap.setAlphaEnabled(true);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            // The key is compared with the surface's own 0xRRGGBB order, not as a COLORREF.
            // Matching pixels keep their colour with alpha 0, and the change stays in the bitmap
            // after saving.
            const uint32_t rgb = bitmap.getPixel(x, y) & 0xFFFFFFu;
            bitmap.setPixel(x, y, rgb == key ? rgb : rgb | 0xFF000000u);
        }
    std::filesystem::create_directories(path.parent_path());
    return bitmap.saveAs(path.u16string());
}

bool Picture::save(const std::filesystem::path& path, bool withAlpha) {
    bitmap.setAlphaEnabled(withAlpha);
    std::filesystem::create_directories(path.parent_path());
    return bitmap.saveAs(path.u16string());
}

namespace {

void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string makeWav(int channels, int rate, int bits, const std::string& pcm) {
    // Bytes per frame: 2 channels of 16 bits give 4, so 44,100 Hz gives 176,400 bytes per second.
    const int align = channels * bits / 8;
    std::string format;
    put16(format, 1);
    put16(format, static_cast<uint32_t>(channels));
    put32(format, static_cast<uint32_t>(rate));
    put32(format, static_cast<uint32_t>(rate * align));
    put16(format, static_cast<uint32_t>(align));
    put16(format, static_cast<uint32_t>(bits));
    std::string body = "WAVE";
    for (const std::string* chunk : std::initializer_list<const std::string*>{&format, &pcm}) {
        body += chunk == &format ? "fmt " : "data";
        put32(body, static_cast<uint32_t>(chunk->size()));
        body += *chunk;
        // The pad byte is left out of the chunk's own size but counted in the RIFF size. Three
        // bytes of PCM give 4 + 24 + 12 = 40 there, and a file of 48 bytes.
        if (chunk->size() % 2 == 1) body.push_back('\0');
    }
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace content_writers
