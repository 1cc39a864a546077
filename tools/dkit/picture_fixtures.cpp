/*
 * Builds small BMP, PNG, GIF and JPEG files in memory as byte strings, some valid and some
 * deliberately broken. BMP and GIF bytes are assembled by hand from little-endian helpers, PNGs go
 * through libpng into a string, and JPEGs come from Qt, one of them then patched at byte level.
 * Pixels carries the picture between the steps in blue, green, red, alpha order, rows top-down, so
 * the BMP sampler can hand out both a file and the pixels it stands for. buildAll at the end runs
 * the generators and gives each result a relative path; nothing here touches the disk.
 */
#include "picture_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <png.h>

#include <csetjmp>
#include <cstdint>

namespace picture_fixtures {

namespace {

// Appends the low 16 bits of v, low byte first, whatever the host's byte order: 0x1234 becomes 34
// 12. Higher bits are dropped.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so the four bytes come out little-endian as BMP requires. Negative values cast
// to uint32_t arrive in two's complement.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header. The caller must append exactly
// `extra` bytes (palette or colour masks) and then `pixelBytes` of rows, because the file size and
// the pixel offset are computed from these numbers. A negative height marks the rows as top-down.
std::string bmpHeaders(int width, int height, int bitCount, uint32_t compression,
                       uint32_t colorsUsed, uint32_t extra, uint32_t pixelBytes) {
    std::string out = "BM";
    const uint32_t offset = 54 + extra;
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bitCount));
    put32(out, compression);
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, colorsUsed);
    put32(out, 0);
    return out;
}

// Stretches 0..31 to 0..255 by 255/31 and truncates: 31 gives 255, 17 gives 139, 5 gives 41. The
// expected pixels depend on this rounding down.
int scale5(int v) { return static_cast<int>(v * 8.225806451612904); }

}  // namespace

std::string canonicalBmp(const Pixels& pixels) {
    std::string out = "BM";
    put32(out, 54 + static_cast<uint32_t>(pixels.bgra.size()));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(pixels.width));
    // The negated height says the rows are stored top-down, which is the order of bgra, so the
    // pixels can be appended unchanged. A height of 2 is written as 0xFFFFFFFE.
    put32(out, static_cast<uint32_t>(-pixels.height));
    put16(out, 1);
    put16(out, 32);
    // The remaining six header fields, from compression to important colours, are zero; this
    // completes the 54 bytes. Rows of 32-bit pixels are multiples of four bytes already and need
    // no padding.
    out.append(24, '\0');
    return out + pixels.bgra;
}

// Builds the file rows and the expected pixels side by side from the same tables. The expected
// pixels stay top-down and unpadded whatever the file's row order; apart from depth 32 their alpha
// is 0.
std::string sampleBmp(int depth, bool topDown, Pixels* expected) {
    const int width = 3, height = 2;
    // Six pixels, rows top-down, as 5-bit red, 6-bit green, 5-bit blue steps so that every
    // depth can hold them.
    const int r5[6] = {31, 0, 0, 31, 0, 5};
    const int g6[6] = {0, 63, 0, 63, 0, 40};
    const int b5[6] = {0, 0, 31, 31, 0, 17};
    Pixels pixels{width, height, {}};
    std::string rows[2];
    std::string palette;
    if (depth == 8) {
        // Five palette entries; the last pixel uses index 7, beyond the palette: black.
        const uint8_t entries[5][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}};
        for (const auto& e : entries) palette.append(reinterpret_cast<const char*>(e), 4);
        const uint8_t index[6] = {0, 1, 2, 3, 4, 7};
        for (int i = 0; i < 6; ++i) {
            // The file keeps the raw index 7, while the expected pixel takes entry 4, which is
            // black, so a reader must handle an index past the five declared colours.
            const uint8_t* e = index[i] < 5 ? entries[index[i]] : entries[4];
            pixels.bgra.append(reinterpret_cast<const char*>(e), 4);
            rows[i / 3] += static_cast<char>(index[i]);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            int red = 0, green = 0, blue = 0, alpha = 0;
            std::string& row = rows[i / 3];
            if (depth == 16) {
                red = scale5(r5[i]);
                green = g6[i] * 255 / 63;
                blue = scale5(b5[i]);
                // The last pixel (5, 40, 17) packs to 0x2D11, stored as 11 2D, and is expected as
                // red 41, green 161, blue 139.
                put16(row, static_cast<uint32_t>(r5[i] << 11 | g6[i] << 5 | b5[i]));
            } else if (depth == 15) {
                // This layout has five bits for green, so the lowest bit is dropped before
                // scaling: 40 becomes 20, which is expected as 164.
                const int g5 = g6[i] >> 1;
                red = scale5(r5[i]);
                green = scale5(g5);
                blue = scale5(b5[i]);
                put16(row, static_cast<uint32_t>(r5[i] << 10 | g5 << 5 | b5[i]));
            } else {
                // At 24 and 32 bits the same bytes go into the file and the expected pixels, so no
                // scaling to the full range is needed; 31 becomes 248, not 255.
                red = r5[i] * 8;
                green = g6[i] * 4;
                blue = b5[i] * 8;
                row += static_cast<char>(blue);
                row += static_cast<char>(green);
                row += static_cast<char>(red);
                if (depth == 32) {
                    // Alpha runs 0, 40, up to 200 over the six pixels, so a reader that drops or
                    // overwrites it does not match.
                    alpha = 40 * i;
                    row += static_cast<char>(alpha);
                }
            }
            pixels.bgra += static_cast<char>(blue);
            pixels.bgra += static_cast<char>(green);
            pixels.bgra += static_cast<char>(red);
            pixels.bgra += static_cast<char>(alpha);
        }
    }
    // BMP rows end on a four-byte boundary. Three pixels take 3, 6, 9 or 12 bytes at 8, 16, 24 or
    // 32 bits and grow to 4, 8, 12 and 12.
    for (auto& row : rows)
        while (row.size() % 4) row += '\0';
    const uint32_t pixelBytes = static_cast<uint32_t>(rows[0].size() * 2);
    // Depth 15 is a 16-bit file without compression, which BMP defines as 5-5-5. Depth 16 uses
    // compression 3, bit fields, and so needs the three masks below between the headers and the
    // pixels.
    const int bitCount = depth == 15 ? 16 : depth;
    const uint32_t compression = depth == 16 ? 3 : 0;
    std::string extra = palette;
    if (depth == 16) {
        put32(extra, 0xF800);
        put32(extra, 0x07E0);
        put32(extra, 0x001F);
    }
    std::string out = bmpHeaders(width, topDown ? -height : height, bitCount, compression,
                                 depth == 8 ? 5 : 0, static_cast<uint32_t>(extra.size()), pixelBytes);
    out += extra;
    // Bottom-up files store the last row first; the sign of the height passed above must agree
    // with this order.
    out += topDown ? rows[0] + rows[1] : rows[1] + rows[0];
    if (expected) *expected = pixels;
    return out;
}

namespace {
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// A string has nothing to flush, but libpng must be given a function: with a null one it falls
// back to its stdio flush, which would take the string pointer for a FILE.
void noFlush(png_structp) {}

// Runs the calls that produce output behind a setjmp, since libpng reports errors by longjmp. The
// strings and vectors belong to the caller, so a jump skips no destructors of this frame. Palette
// and other header data must be set before the call.
bool writeRows(png_structp png, png_infop info, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}
}  // namespace

// Converts 8-bit pixels to the requested colour type, one byte per sample or two at depth 16, so
// smaller depths do not fit this packing. Despite its name, the argument holds blue first. An
// empty string is returned when writing the rows fails.
std::string writePng(const Pixels& rgba, int colorType, int bitDepth, bool interlaced) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width), static_cast<png_uint_32>(rgba.height),
                 bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int bytesPerSample = bitDepth == 16 ? 2 : 1;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    std::vector<std::string> rowData(static_cast<size_t>(rgba.height));
    for (int y = 0; y < rgba.height; ++y) {
        std::string& row = rowData[static_cast<size_t>(y)];
        for (int x = 0; x < rgba.width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(rgba.bgra.data()) + (y * rgba.width + x) * 4;
            const uint8_t b = p[0], g = p[1], r = p[2], a = p[3];
            uint8_t samples[4];
            int count = 0;
            if (colorType == PNG_COLOR_TYPE_PALETTE) {
                // Looks for the same colour with the same alpha, adding a new entry at its first
                // appearance. Palette and transparency grow together, so one index serves both.
                // The index is stored in a byte, so a picture may have at most 256 distinct
                // combinations.
                size_t index = 0;
                for (; index < palette.size(); ++index)
                    if (palette[index].red == r && palette[index].green == g &&
                        palette[index].blue == b && transparency[index] == a)
                        break;
                if (index == palette.size()) {
                    palette.push_back(png_color{r, g, b});
                    transparency.push_back(a);
                }
                samples[count++] = static_cast<uint8_t>(index);
            } else if (channels <= 2) {
                samples[count++] = r;
                if (channels == 2) samples[count++] = a;
            } else {
                samples[count++] = r;
                samples[count++] = g;
                samples[count++] = b;
                if (channels == 4) samples[count++] = a;
            }
            for (int i = 0; i < count; ++i) {
                row += static_cast<char>(samples[i]);
                // Repeating the byte widens a sample to 16 bits across the full range: 0x32
                // becomes 0x3232 and 255 becomes 65535. With equal halves, byte order does not
                // matter.
                if (bytesPerSample == 2) row += static_cast<char>(samples[i]);
            }
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        bool anyTransparent = false;
        for (png_byte a : transparency) anyTransparent |= a != 255;
        if (anyTransparent)
            png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    }
    std::vector<png_bytep> rows;
    // These pointers lead into the strings of rowData, which must stay unchanged until writeRows
    // returns.
    for (auto& row : rowData) rows.push_back(reinterpret_cast<png_bytep>(row.data()));
    const bool ok = writeRows(png, info, rows);
    png_destroy_write_struct(&png, &info);
    // The png struct is destroyed on both paths, and bytes already collected before an error are
    // discarded.
    return ok ? out : std::string();
}

std::string flatGreyPng(int width, int height, int compressionLevel) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_compression_level(png, compressionLevel);
    // Without filtering, each row reaches the deflater as a zero filter byte and the raw greys, so
    // at level 0 a 100 x 100 picture stores 10100 bytes plus overhead.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Every row is the same one: one row of memory however tall the picture.
    std::string row(static_cast<size_t>(width), '\x40');
    std::vector<png_bytep> rows(static_cast<size_t>(height), reinterpret_cast<png_bytep>(row.data()));
    const bool ok = writeRows(png, info, rows);
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::string();
}

std::string sampleGif() {
    std::string out = "GIF89a";
    put16(out, 2);
    put16(out, 2);
    out += static_cast<char>(0x81);  // global palette of 4 entries
    out += '\0';
    out += '\0';
    const uint8_t palette[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    out.append(reinterpret_cast<const char*>(palette), 12);
    // Extension introducer, graphic control label, four data bytes (transparency flag, zero delay
    // in two bytes, transparent index 1) and the block terminator.
    const uint8_t control[8] = {0x21, 0xF9, 4, 0x01, 0, 0, 1, 0};
    out.append(reinterpret_cast<const char*>(control), 8);
    out += ',';
    put16(out, 0);
    put16(out, 0);
    put16(out, 2);
    put16(out, 2);
    out += '\0';
    out += static_cast<char>(2);  // minimum code size
    // Codes: clear (4), 0, 1, 2 in 3 bits, then 3 and end (5) in 4 bits, packed low bit first.
    const int codes[6][2] = {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}};
    uint32_t buffer = 0;
    int bits = 0;
    std::string data;
    // Codes fill the buffer from its low end and leave it a byte at a time; the 20 bits here
    // become 44 34 05. The width grows to 4 after code 2 because the decoder's table then holds
    // eight entries.
    for (const auto& code : codes) {
        buffer |= static_cast<uint32_t>(code[0]) << bits;
        bits += code[1];
        while (bits >= 8) {
            data += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) data += static_cast<char>(buffer & 0xFF);
    // The compressed data goes out as one sub-block whose length must fit in this byte; here it is
    // 3. The zero after it ends the list of blocks.
    out += static_cast<char>(data.size());
    out += data;
    out += '\0';
    out += ';';
    return out;
}

std::string sampleJpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.setPixel(x, y, qRgb(x * 32, y * 32, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 90);
    return bytes.toStdString();
}

std::string patternJpeg(int width, int height, bool grey, bool progressive) {
    QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The exclusive or gives a texture that repeats every 256 pixels: x 3 and y 5 give
            // level 6, and x 300 in row 0 gives 44.
            const int level = (x ^ y) & 255;
            image.setPixel(x, y, grey ? qRgb(level, level, level) : qRgb(x & 255, y & 255, (x * y) & 255));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes.toStdString();
}

// Starts from a real 16 x 16 progressive file, keeps what precedes its first scan, rewrites the
// frame size and appends ten bytes per empty scan. Width and height must fit in 16 bits. If the
// markers are not found, the result is empty.
std::string manyScansJpeg(int width, int height, int emptyScans) {
    std::string bytes = patternJpeg(16, 16, true, true);
    const size_t frame = bytes.find("\xFF\xC2");
    const size_t firstScan = bytes.find("\xFF\xDA");
    if (frame == std::string::npos || firstScan == std::string::npos) return {};
    bytes.resize(firstScan);  // the headers and tables
    // After the two-byte marker come a two-byte length and a one-byte precision, so height starts
    // at offset 5 and width at 7, both high byte first: 8192 is written as 20 00.
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width);
    // One component, tables 0, coefficients 0 to 0, no bits: a DC scan with no data.
    static const char emptyScan[] = "\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00";
    std::string scans;
    // The scan contains zero bytes, so its length is passed explicitly; sizeof minus 1 leaves out
    // the terminating zero.
    for (int i = 0; i < emptyScans; ++i) scans.append(emptyScan, sizeof emptyScan - 1);
    return bytes + scans + "\xFF\xD9";
}

namespace {

// Gives every pixel of the 5 x 5 picture its own colour. With alpha, every fourth pixel from index
// 2 is fully transparent and the others fade from 255 to 15. The overwrite of pixel 2 needs at
// least three pixels.
Pixels samplePixels(int width, int height, bool withAlpha) {
    Pixels pixels{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            pixels.bgra += static_cast<char>(x * 50);
            pixels.bgra += static_cast<char>(y * 60);
            pixels.bgra += static_cast<char>(255 - i * 9);
            pixels.bgra += static_cast<char>(withAlpha ? (i % 4 == 2 ? 0 : 255 - i * 10) : 255);
        }
    if (withAlpha) {
        // The first fully transparent pixel (index 2) is pure red.
        pixels.bgra[8] = 0;
        pixels.bgra[9] = 0;
        pixels.bgra[10] = static_cast<char>(255);
    }
    return pixels;
}

Pixels greyPixels(int width, int height, bool withAlpha) {
    Pixels pixels{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // The cast wraps past 255: index 24 gives 264, stored as 8. Equal blue, green and red mean
        // that writing the red byte as grey loses nothing.
        const char grey = static_cast<char>(i * 11);
        pixels.bgra += grey;
        pixels.bgra += grey;
        pixels.bgra += grey;
        pixels.bgra += static_cast<char>(withAlpha ? (i == 3 ? 0 : 200) : 255);
    }
    return pixels;
}

}  // namespace

std::vector<File> buildAll() {
    std::vector<File> files;
    auto add = [&files](std::string name, std::string bytes) { files.push_back({std::move(name), std::move(bytes)}); };
    const struct { int depth; const char* name; } depths[] = {
        {8, "bmp8"}, {16, "bmp16_565"}, {15, "bmp16_555"}, {24, "bmp24"}, {32, "bmp32"}};
    for (const auto& d : depths)
        for (bool topDown : {false, true}) {
            Pixels expected;
            const std::string stem = std::string(d.name) + (topDown ? "_topdown" : "_bottomup");
            add(stem + ".bmp", sampleBmp(d.depth, topDown, &expected));
            add(stem + ".expected.bmp", canonicalBmp(expected));
        }
    const Pixels rgb = samplePixels(5, 5, false);
    const Pixels rgba = samplePixels(5, 5, true);
    const Pixels grey = greyPixels(5, 5, false);
    const Pixels greyAlpha = greyPixels(5, 5, true);
    add("rgb.png", writePng(rgb, PNG_COLOR_TYPE_RGB, 8, false));
    add("rgba_red_key.png", writePng(rgba, PNG_COLOR_TYPE_RGBA, 8, false));
    add("grey.png", writePng(grey, PNG_COLOR_TYPE_GRAY, 8, false));
    add("grey_as_rgb.png", writePng(grey, PNG_COLOR_TYPE_RGB, 8, false));
    add("grey_alpha.png", writePng(greyAlpha, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false));
    add("grey_alpha_as_rgba.png", writePng(greyAlpha, PNG_COLOR_TYPE_RGBA, 8, false));
    add("palette_trns.png", writePng(rgba, PNG_COLOR_TYPE_PALETTE, 8, false));
    add("rgb16.png", writePng(rgb, PNG_COLOR_TYPE_RGB, 16, false));
    add("rgba16.png", writePng(rgba, PNG_COLOR_TYPE_RGBA, 16, false));
    add("rgb_interlaced.png", writePng(rgb, PNG_COLOR_TYPE_RGB, 8, true));
    add("sample.gif", sampleGif());
    add("sample.jpg", sampleJpeg());
    add("Graphics/pic.dat", sampleGif());
    const size_t count = files.size();
    // The count is taken before the loop because add grows the vector being walked. Entries
    // already in a folder and the expected results get no twin.
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = files[i].name;
        if (name.find('/') != std::string::npos || name.find(".expected.") != std::string::npos) continue;
        // Both arguments are complete strings of their own before add pushes, so a reallocation of
        // files cannot disturb them. The name reference must not be used after this call.
        add("dat/" + name.substr(0, name.rfind('.')) + ".dat", files[i].bytes);
    }
    const std::string png = writePng(rgb, PNG_COLOR_TYPE_RGB, 8, false);
    add("damaged/truncated.png", png.substr(0, png.size() / 2));
    std::string lying = sampleBmp(24, false);
    // Byte 10 is the low byte of the pixel offset: 54 becomes 240, while the whole file has 78
    // bytes before the cut and 72 after it.
    lying[10] = static_cast<char>(0xF0);  // pixel data offset past the end, rows then run short
    lying.resize(lying.size() - 6);
    add("damaged/lying_offset.bmp", lying);
    std::string gif = sampleGif();
    // Removes the sub-block length, the three data bytes, the terminator and the trailer, so the
    // file stops right after the minimum code size.
    gif.resize(gif.size() - 6);
    add("damaged/broken_stream.gif", gif);
    return files;
}

}  // namespace picture_fixtures
