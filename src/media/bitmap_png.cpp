// PNG reading and writing with libpng 1.6 on memory buffers. Every colour type and depth is
// turned into 8-bit blue, green, red (+ alpha) rows decoded straight into the surface; a
// transparency chunk becomes an alpha channel. libpng reports damage through longjmp, so the
// functions that call it keep no object with a destructor between setjmp and the calls.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "media/bitmap.h"
#include "media/png_work.h"

namespace {

// Borrows the caller's bytes and never frees them. position stays at or below size, so the
// subtraction in readFromMemory cannot wrap around.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compared with what remains rather than added to position, so a huge length cannot overflow:
    // with size 100 and position 90, a request for 20 exceeds 10. png_error does not return, so
    // the copy below runs only for a length that fits.
    if (length > reader->size - reader->position) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
}

// Both read and write structures are created with this handler and a 200-byte message buffer as
// error pointer. libpng requires that an error handler does not return, hence the jump back to the
// setjmp in decode or encode.
void errorHandler(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::strncpy(text, message, 199);
    // strncpy leaves no terminator when the message has 199 characters or more.
    text[199] = '\0';
    png_longjmp(png, 1);
}

// Warnings are dropped, so damage that libpng can work around neither stops the decoding nor fills
// the message buffer.
void warningHandler(png_structp, png_const_charp) {}

// Reported as a plain value so that loadPNG can destroy the libpng structures first and only then
// build the text and throw.
enum class DecodeResult { Ok, Damaged, TooLarge, TooCostly, NoSurface };

// Lives in the frame of loadPNG, not in that of decode: a jump out of libpng leaves it intact, and
// the rows vector is still destroyed normally.
struct DecodeState {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    size_t fileSize = 0;
    std::vector<png_bytep> rows;
};

// Everything libpng may longjmp out of happens in here; only plain values live in this frame.
DecodeResult decode(png_structp png, png_infop info, Bitmap& bitmap, DecodeState& state) {
    // Must come before the first libpng call that can fail. After an error, control returns here
    // with 1.
    if (setjmp(png_jmpbuf(png))) return DecodeResult::Damaged;
    png_read_info(png, info);
    state.width = png_get_image_width(png, info);
    state.height = png_get_image_height(png, info);
    // The limits are tested before any surface is allocated. The product is taken in 64 bits
    // because two large sides would overflow 32.
    if (state.width == 0 || state.height == 0 || state.width > Bitmap::MaxSide ||
        state.height > Bitmap::MaxSide ||
        static_cast<int64_t>(state.width) * state.height > Bitmap::MaxPixels)
        return DecodeResult::TooLarge;
    // The rows as stored, before any conversion below.
    if (!pngWorkAccepted(pngRowBytes(state.width, state.height, png_get_rowbytes(png, info)), state.fileSize))
        return DecodeResult::TooCostly;
    const int colorType = png_get_color_type(png, info);
    // A palette, grey or RGB picture without an alpha channel still counts as having alpha when it
    // carries a tRNS chunk, which the expansion below turns into alpha bytes.
    state.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Requests have to be made before png_read_update_info. Expansion gives palette entries three
    // colour bytes and small grey depths a full byte; the filler then supplies the missing fourth,
    // so a 4-bit palette picture without tRNS ends as 4 bytes a pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!state.hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Guards the row pointers below: 100 pixels must give 400 bytes, otherwise libpng would write
    // rows of another length than the surface expects.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(state.width) * 4)
        return DecodeResult::Damaged;
    // png_read_image writes every row in full (4 bytes a pixel, checked above).
    if (!bitmap.createForDecoding(static_cast<int>(state.width), static_cast<int>(state.height)))
        return DecodeResult::NoSurface;
    state.rows.resize(state.height);
    uint8_t* bits = bitmap.getBits();
    for (png_uint_32 y = 0; y < state.height; ++y)
        state.rows[y] = bits + static_cast<ptrdiff_t>(y) * bitmap.getStride();
    png_read_image(png, state.rows.data());
    // Reads on to the end chunk, so a file damaged after its last row is rejected as well.
    png_read_end(png, nullptr);
    return DecodeResult::Ok;
}

}  // namespace

void Bitmap::loadPNG(const uint8_t* data, size_t size, const std::u16string& shownPath) {
    const char* where = "Bitmap::LoadPNGFile";
    char message[200] = "";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, errorHandler,
                                             warningHandler);
    if (!png) throw Exception(u"Failed: png_create_read_struct. " + shownPath, where, __LINE__, 0);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Exception(u"Failed: png_create_info_struct. " + shownPath, where, __LINE__, 0);
    }
    MemoryReader reader{data, size, 0};
    png_set_read_fn(png, &reader, readFromMemory);
    DecodeState state;
    state.fileSize = size;
    // Stays false unless the whole picture decodes; the real value is set only after the error
    // branch.
    alpha = false;
    const DecodeResult result = decode(png, info, *this, state);
    // Comes before the throw below, which would otherwise leak both structures. The reader has to
    // stay alive until here because libpng holds its address.
    png_destroy_read_struct(&png, &info, nullptr);
    if (result != DecodeResult::Ok) {
        // Drops a surface that may be only partly filled with rows.
        release();
        std::u16string text;
        if (result == DecodeResult::TooLarge)
            text = tooLargeMessage(state.width, state.height, shownPath);
        else if (result == DecodeResult::TooCostly)
            text = u"Picture too costly to decode (" + toWide(std::to_string(state.width)) + u" x " +
                   toWide(std::to_string(state.height)) + u" from " + toWide(std::to_string(size)) +
                   u" bytes): " + shownPath;
        else if (result == DecodeResult::NoSurface)
            text = (lastError.empty() ? u"Couldn't create the picture surface" : lastError) + u": " + shownPath;
        else
            text = u"Damaged PNG data (" + toWide(message) + u"): " + shownPath;
        throw Exception(text, where, __LINE__, 0);
    }
    alpha = state.hasAlpha;
    const size_t count = static_cast<size_t>(state.width) * state.height;
    bool keyFound = false;
    // The colour key becomes the colour of the first fully transparent pixel, in row order from
    // the top left. Without such a pixel it is the colour of the top left pixel, which exists
    // because decode refuses a zero side.
    if (alpha) {
        for (size_t i = 0; i < count; ++i) {
            if (bits[i * 4 + 3] == 0) {
                setColorKey(pixelColor(bits + i * 4));
                keyFound = true;
                break;
            }
        }
    }
    if (!keyFound) setColorKey(pixelColor(bits));
}

namespace {

// libpng delivers the file in pieces, so each one is appended to the string given as io pointer.
void writeToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          length);
}
void flushNothing(png_structp) {}

// Same pattern as decode: the row table belongs to the caller, and an error anywhere in writing
// comes back as false. The file is 8-bit RGBA whether or not the bitmap uses alpha.
bool encode(png_structp png, png_infop info, const Bitmap& bitmap, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.getWidth()),
                 static_cast<png_uint_32>(bitmap.getHeight()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_bgr(png);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool Bitmap::encodePNG(std::string& out) {
    if (surface.isNull()) {
        lastError = u"Bitmap is empty.";
        return false;
    }
    // The file has an alpha channel in any case, and drawing code such as storeColor may have left
    // 0 there, which would make the saved picture transparent. The 255s are written into the
    // surface itself, not into a copy.
    if (!alpha) {
        const size_t count = static_cast<size_t>(getWidth()) * getHeight();
        for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = 255;
    }
    char message[200] = "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, errorHandler,
                                              warningHandler);
    if (!png) {
        lastError = u"Failed: png_create_write_struct.";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        lastError = u"Failed: png_create_info_struct.";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(getHeight()));
    for (int y = 0; y < getHeight(); ++y) rows[static_cast<size_t>(y)] = bits + static_cast<ptrdiff_t>(y) * stride;
    // Earlier content is discarded. After a failure the string can hold the bytes written before
    // the error, so callers have to go by the result.
    out.clear();
    png_set_write_fn(png, &out, writeToString, flushNothing);
    const bool ok = encode(png, info, *this, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) lastError = u"Couldn't write PNG data: " + toWide(message);
    return ok;
}
