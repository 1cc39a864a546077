/*
 * Holds pictures as 32-bit surfaces, loads them from files, saves them and cuts them into cells. A
 * load resolves the name, picks a loader by extension or, for a twin, by the first bytes, and
 * decodes from memory into a surface. Before a surface is kept, its bytes are charged to a
 * process-wide total, and dropSurface or the destructor gives them back. Image wraps one Bitmap
 * and adds the loaded flag, the cell grid and scaled copies.
 */
#include "media/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"

namespace {

[[noreturn]] void throwLoadError(const std::u16string& message, const char* where, int line) {
    throw Exception(message, where, line, 0);
}

}  // namespace

std::u16string pictureExtension(std::u16string_view path) {
    size_t nameStart = path.find_last_of(u"/\\");
    nameStart = nameStart == std::u16string_view::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind(u'.');
    // A dot before the last slash belongs to a folder: "a.b/Pic.PNG" gives ".png", while "a.b/pic"
    // gives an empty string.
    if (dot == std::u16string_view::npos || dot < nameStart) return {};
    std::u16string extension(path.substr(dot));
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return extension;
}

std::u16string datTwinPath(std::u16string_view path) {
    size_t nameStart = path.find_last_of(u"/\\");
    nameStart = nameStart == std::u16string_view::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind(u'.');
    // Without an extension the suffix is appended: "a.b/pic" becomes "a.b/pic.dat", and
    // "a/pic.png" becomes "a/pic.dat".
    if (dot == std::u16string_view::npos || dot < nameStart) dot = path.size();
    return std::u16string(path.substr(0, dot)) + u".dat";
}

// The pictures' total: what every surface holds, against the bound. Pictures of different
// threads (the script threads') may be made at the same time, so the count is atomic.
namespace {
std::atomic<int64_t> heldTotal{0};
std::atomic<int64_t> heldLimit{Bitmap::MaxHeldBytes};

// Rounds up to whole units of 1,048,576 bytes, so a single byte shows as 1 MB and not as 0.
std::u16string megabytes(int64_t bytes) { return toWide(std::to_string((bytes + (1 << 20) - 1) >> 20)) + u" MB"; }
}  // namespace

int64_t Bitmap::heldBytes() { return heldTotal.load(); }

// Returns the previous limit, so a caller can put it back. Surfaces already held stay; with the
// limit below the held total, new ones are refused until enough has been dropped.
int64_t Bitmap::setHeldLimit(int64_t bytes) { return heldLimit.exchange(bytes); }

// Reserves bytes in the shared total without a lock. When another thread changes the total in
// between, compare_exchange_weak reloads held and the limit is tested again, so two threads cannot
// both take the last room. With a limit of 100 and 70 held, a request for 40 fails because 40 >
// 30.
bool Bitmap::takeHeldBytes(int64_t bytes, int width, int height) {
    const int64_t limit = heldLimit.load();
    int64_t held = heldTotal.load();
    do {
        if (bytes > limit - held) {
            lastError = u"Not enough picture memory for " + toWide(std::to_string(width)) + u" x " +
                        toWide(std::to_string(height)) + u" (pictures may hold " + megabytes(limit) +
                        u" together, " + megabytes(held) + u" held)";
            return false;
        }
    } while (!heldTotal.compare_exchange_weak(held, held + bytes));
    // Overwrites the old charge instead of adding to it, so the previous surface must have been
    // dropped first; its bytes would otherwise stay in the total for good.
    heldSurfaceBytes = bytes;
    return true;
}

// Gives the charge back together with the pixels. heldSurfaceBytes becomes 0, so a second call
// subtracts nothing, and bits is cleared because it pointed into the image just released.
void Bitmap::dropSurface() {
    surface = QImage();
    bits = nullptr;
    stride = 0;
    heldTotal -= heldSurfaceBytes;
    heldSurfaceBytes = 0;
}

Bitmap::~Bitmap() { heldTotal -= heldSurfaceBytes; }

bool Bitmap::createSurface(int width, int height, bool clear) {
    dropSurface();
    // Charged before the allocation, so an oversized request is refused without touching memory:
    // 640 x 480 costs 1,228,800 bytes. If the allocation then fails, dropSurface returns the
    // charge, and lastError is not set by that path.
    if (!takeHeldBytes(int64_t{width} * height * 4, width, height)) return false;
    surface = QImage(width, height, QImage::Format_ARGB32);
    if (surface.isNull()) {
        dropSurface();
        return false;
    }
    // bits() detaches once here; the image is never shared afterwards, so the memory stays put.
    bits = surface.bits();
    stride = static_cast<int>(surface.bytesPerLine());
    if (clear) std::memset(bits, 0, static_cast<size_t>(surface.sizeInBytes()));
    return true;
}

bool Bitmap::create(int width, int height) {
    const bool made = createChecked(width, height, true);
    if (!made && !lastError.empty()) picture_io::logError(toMultiByte(lastError));
    return made;
}

// The pixels are left uninitialised, apart from the alpha bytes forceOpaque may set, so the
// decoder has to write the whole surface. Unlike create, a refusal for memory is left in lastError
// and not logged here.
bool Bitmap::createForDecoding(int width, int height) { return createChecked(width, height, false); }

bool Bitmap::createChecked(int width, int height, bool clear) {
    // Checked before release, so a refused size leaves the current picture in place; a failure
    // further down leaves the bitmap empty.
    if (!sizeAccepted(width, height)) return false;
    lastError.clear();
    release();
    // A negative height is accepted and its sign dropped: 10 x -20 makes a surface 20 rows high. A
    // negative width has already been refused.
    if (!createSurface(width, std::abs(height), clear)) return false;
    forceOpaque();
    return true;
}

bool Bitmap::adoptSurface(QImage&& image) {
    if (image.isNull() || image.format() != QImage::Format_ARGB32 || !sizeAccepted(image.width(), image.height()))
        return false;
    lastError.clear();
    release();
    // The old picture was released first, so its bytes are available to the new one. On refusal
    // the image has not been moved from and still belongs to the caller.
    if (!takeHeldBytes(static_cast<int64_t>(image.sizeInBytes()), image.width(), image.height())) return false;
    surface = std::move(image);
    // bits() detaches at most once here, as in createSurface.
    bits = surface.bits();
    stride = static_cast<int>(surface.bytesPerLine());
    return true;
}

// Zero sides are refused silently, the other cases with a log entry. The largest side let through
// is 32766, for a height of either sign.
bool Bitmap::sizeAccepted(int width, int height) {
    if (width == 0 || height == 0) return false;
    if (width < 0) {
        picture_io::logError("InvalidParamException: Cannot create bitmap with width less than 0. W" +
                             std::to_string(width) + ", H" + std::to_string(height));
        return false;
    }
    if (width >= 32767 || height >= 32767 || height <= -32767) {
        picture_io::logError("InvalidParamException: Cannot create bitmaps with more than 32767 pixels. W" +
                             std::to_string(width) + ", H" + std::to_string(height));
        return false;
    }
    return true;
}

void Bitmap::release() { dropSurface(); }

uint32_t Bitmap::getPixel(int x, int y) const {
    uint32_t value;
    // Coordinates are not checked, so x and y must lie inside an existing surface. memcpy reads
    // the four bytes without assuming alignment.
    std::memcpy(&value, bits + static_cast<ptrdiff_t>(y) * stride + x * 4, 4);
    return value;
}

void Bitmap::setPixelRGB(int x, int y, COLORREF color) {
    // Pixels lie in memory as blue, green, red, alpha. The low byte of color goes to the first of
    // them, so 0x112233 is stored as 0x33, 0x22, 0x11, and the alpha byte keeps its value. The
    // address takes rows to be exactly width x 4 bytes.
    uint8_t* p = bits + (static_cast<ptrdiff_t>(x) + static_cast<ptrdiff_t>(y) * getWidth()) * 4;
    p[0] = static_cast<uint8_t>(color);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color >> 16);
}

void Bitmap::setPixel(int x, int y, uint32_t value) {
    uint8_t* p = bits + (static_cast<ptrdiff_t>(x) + static_cast<ptrdiff_t>(y) * getWidth()) * 4;
    std::memcpy(p, &value, 4);
}

void Bitmap::forceOpaque() {
    // With alpha disabled the fourth byte of the pixels is left as it was, so it may hold 0 even
    // in a picture that is drawn solid.
    if (!alpha || surface.isNull()) return;
    const size_t count = static_cast<size_t>(getWidth()) * static_cast<size_t>(getHeight());
    for (size_t i = 0; i < count; ++i) bits[i * 4 + 3] = 255;
}

// Must not be given the bitmap itself, as the release comes before the pixels are read. The alpha
// setting is not copied here; createScaled transfers it on its own.
void Bitmap::copyFrom(const Bitmap& other) {
    release();
    if (!other.surface.isNull() && createSurface(other.getWidth(), other.getHeight()))
        std::memcpy(bits, other.bits, static_cast<size_t>(surface.sizeInBytes()));
    path = other.path;
    lastError = other.lastError;
}

// Loading: the extension of the file name decides the loader (".png", ".bmp", else GIF/JPEG).
// In archive mode a missing picture is looked for as its ".dat" twin, whose first bytes name
// its kind; the Bitmap then keeps the ".dat" path. Every loader decodes the bytes in memory.
namespace {
bool bmpSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height);
bool fitsLimits(int64_t width, int64_t height);
}  // namespace

bool Bitmap::load(const std::u16string& requested) { return loadWith(requested, picture_io::resolveStored); }

bool Bitmap::loadProgramFile(const std::u16string& requested) {
    return loadWith(requested, picture_io::resolveProgramFile);
}

// Looks up the file, settles the kind and hands the bytes to the matching loader. The old picture
// is released before the lookup, so a failed load leaves the bitmap empty. A file that cannot be
// opened throws; a BMP whose bytes cannot be decoded returns false, except when the picture total
// refused it.
bool Bitmap::loadWith(const std::u16string& requested, Resolve resolve) {
    lastError.clear();
    std::u16string extension = pictureExtension(requested);
    release();
    std::u16string shownPath = requested;
    std::optional<std::filesystem::path> file = resolve(requested);
    if (!file && picture_io::archiveMode()) {
        std::u16string twin = datTwinPath(requested);
        if (auto twinFile = resolve(twin)) {
            std::string head;
            // The twin is read here to see its first bytes and read again below for decoding. If
            // this read fails, file stays unset and the load throws for the name first requested.
            if (picture_io::readFile(*twinFile, head)) {
                file = twinFile;
                shownPath = twin;
                // The content decides the loader for a twin; a head that matches none of the four
                // keeps the extension of the requested name. For PNG the letters start at the
                // second byte, hence the minimum of 4.
                if (head.size() >= 4 && head.compare(1, 3, "PNG") == 0) extension = u".png";
                else if (head.size() >= 3 && head.compare(0, 3, "GIF") == 0) extension = u".gif";
                else if (head.size() >= 2 && static_cast<uint8_t>(head[0]) == 0xFF &&
                         static_cast<uint8_t>(head[1]) == 0xD8)
                    extension = u".jpg";
                else if (head.size() >= 2 && head.compare(0, 2, "BM") == 0) extension = u".bmp";
            }
        }
    }
    const char* where = extension == u".png"   ? "Bitmap::LoadPNGFile"
                        : extension == u".bmp" ? "Bitmap::load"
                                               : "Bitmap::LoadGIFFile";
    std::string bytes;
    if (!file || !picture_io::readFile(*file, bytes)) {
        if (extension == u".png") throwLoadError(u"Couldn't open " + shownPath, where, __LINE__);
        throwLoadError(shownPath, where, __LINE__);
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (extension == u".bmp") {
        if (bytes.empty()) throwLoadError(u"Failed GetFileSize", where, __LINE__);
        int64_t width = 0;
        int64_t height = 0;
        // Checked ahead of decodeBMP so that a picture over the limits throws with its size, where
        // decodeBMP would just return false. Headers too short to give a size pass on and are
        // refused there.
        if (bmpSize(data, bytes.size(), width, height) && !fitsLimits(width, height))
            throw Exception(tooLargeMessage(width, height, shownPath), where, __LINE__, 0);
        // Set before decoding because decodeBMP clears the path when it fails.
        path = shownPath;
        if (!decodeBMP(data, bytes.size())) {
            // Refused for the pictures' total, not for its bytes: said as the other loaders say it.
            if (!lastError.empty()) throw Exception(lastError + u": " + shownPath, where, __LINE__, 0);
            return false;
        }
        // The surface is stored top row first, so its first pixel, the top left one, supplies the
        // colour key.
        setColorKey(pixelColor(bits));
        return true;
    }
    if (extension == u".png")
        loadPNG(data, bytes.size(), shownPath);
    else
        loadGIF(data, bytes.size(), extension, shownPath);
    path = shownPath;
    return true;
}

// ---------------------------------------------------------------------------------------------
// BMP. Info headers of 40, 108 and 124 bytes; 8-bit palettes, 16-bit (5-5-5, or bit fields),
// 24- and 32-bit pixels; rows bottom-up for a positive height, top-down for a negative one;
// pixel data at the file header's offset when that lies inside the file after the headers.
// Every read is bounded by the buffer; anything else fails the decode.

namespace {

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    // Finds the lowest set bit and the largest value the channel can hold: mask 0x03E0 gives shift
    // 5 and maximum 31. A zero mask returns early, since the search for a set bit would not end;
    // such a channel reads as 0.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        while (!((mask >> shift) & 1)) ++shift;
        maximum = mask >> shift;
    }
    uint8_t operator()(uint32_t value) const {
        if (maximum == 0) return 0;
        // Shifted down to start at bit 0, then scaled. A 5-bit 16 becomes 131 (131.6 cut off), and
        // a 6-bit 32 becomes 32 * 255 / 63 = 129.
        uint32_t v = (value & mask) >> shift;
        // Five-bit channels use the factor 255 / 31 truncated, as the 5-6-5 form always has.
        if (maximum == 31) return static_cast<uint8_t>(static_cast<int>(v * 8.225806451612904));
        return static_cast<uint8_t>(static_cast<uint64_t>(v) * 255 / maximum);
    }
};

}  // namespace

namespace {
// The size a BMP's info header gives (height positive for both row orders); false when the
// headers are not there.
bool bmpSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
    // 26 bytes reach just past the height field at offset 22, the last one read here.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    width = static_cast<int32_t>(readU32(data + 18));
    const int32_t rawHeight = static_cast<int32_t>(readU32(data + 22));
    // Widened before the sign is changed, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    height = rawHeight < 0 ? -static_cast<int64_t>(rawHeight) : rawHeight;
    return true;
}

bool fitsLimits(int64_t width, int64_t height) {
    // The sides are compared before the product, which is formed in 64 bits. A negative width
    // passes here and is refused by decodeBMP.
    return width <= Bitmap::MaxSide && height <= Bitmap::MaxSide && width * height <= Bitmap::MaxPixels;
}
}  // namespace

std::u16string Bitmap::tooLargeMessage(int64_t width, int64_t height, std::u16string_view shownPath) {
    return u"Picture too large (" + toWide(std::to_string(width)) + u" x " + toWide(std::to_string(height)) + u"): " +
           std::u16string(shownPath);
}

// Decodes in two stages: first the headers, masks, palette and the space needed are checked
// against size, then the surface is made and the rows are converted. The row loop therefore reads
// without further bounds checks, and a new pixel layout must have its size covered by needed.
bool Bitmap::decodeBMP(const uint8_t* data, size_t size) {
    auto fail = [this] {
        release();
        path.clear();
        return false;
    };
    // The 14-byte file header and the 4-byte size of the info header must be present before
    // infoSize can be read.
    if (size < 18 || data[0] != 'B' || data[1] != 'M') return fail();
    const uint32_t infoSize = readU32(data + 14);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124) return fail();
    if (size < 14 + static_cast<size_t>(infoSize)) return fail();
    const uint8_t* info = data + 14;
    const int32_t width = static_cast<int32_t>(readU32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(readU32(info + 8));
    const int bitCount = readU16(info + 14);
    const uint32_t compression = readU32(info + 16);
    const uint32_t colorsUsed = readU32(info + 32);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide ||
        static_cast<int64_t>(width) * height > MaxPixels) {
        picture_io::logError("Bitmap: unsupported picture size " + std::to_string(width) + " x " +
                             std::to_string(height));
        return fail();
    }
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return fail();

    size_t headersEnd = 14 + infoSize;
    Channel red, green, blue, alphaChannel;
    bool maskedPixels = false;
    if (compression == 3 && (bitCount == 16 || bitCount == 32)) {
        const uint8_t* masks = info + 40;
        // With a 40-byte header the three masks follow it and take 12 more bytes; the longer
        // headers hold them inside, at the same offset 40, with an alpha mask behind them.
        if (infoSize == 40) {
            if (size < headersEnd + 12) return fail();
            masks = data + headersEnd;
            headersEnd += 12;
        }
        red = Channel(readU32(masks));
        green = Channel(readU32(masks + 4));
        blue = Channel(readU32(masks + 8));
        if (infoSize > 40) alphaChannel = Channel(readU32(masks + 12));
        maskedPixels = true;
    } else if (compression != 0) {
        return fail();
    } else if (bitCount == 16) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
        maskedPixels = true;
    }

    uint8_t palette[256][4] = {};
    uint32_t paletteCount = 0;
    if (bitCount == 8) {
        // A count of 0 stands for the full 256 entries, and a larger count is cut to the size of
        // the palette array.
        paletteCount = colorsUsed == 0 || colorsUsed > 256 ? 256 : colorsUsed;
        if (size < headersEnd + size_t{4} * paletteCount) return fail();
        std::memcpy(palette, data + headersEnd, size_t{4} * paletteCount);
        headersEnd += size_t{4} * paletteCount;
    }

    size_t offset = readU32(data + 10);
    // The fallback is the first byte after the headers: 14 + 40 + 4 * 256 = 1078 for an 8-bit
    // picture with a 40-byte header and a full palette.
    if (offset < headersEnd || offset >= size) offset = headersEnd;
    const int bytesPerPixel = bitCount / 8;
    // Rows in the file are padded to four bytes: 5 pixels of 24 bits take 15 bytes and are stored
    // as 16.
    const size_t rowBytes = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~size_t{3};
    // The padding of the last row may be absent, so it is not demanded: two rows of that width
    // need 16 + 15 = 31 bytes.
    const size_t needed = rowBytes * static_cast<size_t>(height - 1) +
                          static_cast<size_t>(width) * bytesPerPixel;
    // The first test has to come first, as size - offset is unsigned and would wrap for an offset
    // past the end.
    if (offset > size || size - offset < needed) return fail();

    release();
    // When the picture total refuses the surface, fail leaves lastError standing, and loadWith
    // uses it to tell this case from bad data.
    if (!createSurface(width, static_cast<int>(height))) return fail();
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* src = data + offset + rowBytes * static_cast<size_t>(r);
        // Bottom-up files start with the lowest row: of 3 rows, file row 0 goes to surface row 2.
        const int64_t row = topDown ? r : height - 1 - r;
        uint8_t* dst = bits + row * stride;
        for (int x = 0; x < width; ++x, dst += 4) {
            switch (bitCount) {
            case 8: {
                const uint8_t index = src[x];
                // Palette entries have the surface's byte order and are copied as they are. An
                // index past the stored entries gives zeros, so short palettes do not fail the
                // picture.
                if (index < paletteCount) std::memcpy(dst, palette[index], 4);
                else std::memset(dst, 0, 4);
                break;
            }
            case 16: {
                const uint32_t v = readU16(src + x * 2);
                dst[0] = blue(v);
                dst[1] = green(v);
                dst[2] = red(v);
                dst[3] = 0;
                break;
            }
            case 24:
                dst[0] = src[x * 3];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3 + 2];
                dst[3] = 0;
                break;
            default:
                if (maskedPixels) {
                    const uint32_t v = readU32(src + x * 4);
                    dst[0] = blue(v);
                    dst[1] = green(v);
                    dst[2] = red(v);
                    dst[3] = alphaChannel(v);
                } else {
                    std::memcpy(dst, src + x * 4, 4);
                }
                break;
            }
        }
    }
    // Runs after the rows because 16- and 24-bit pixels were written with alpha 0. With alpha
    // enabled this replaces the alpha of 32-bit pixels too.
    forceOpaque();
    return true;
}

std::string Bitmap::encodeBMP() const {
    const int width = getWidth();
    const int height = getHeight();
    // At the largest sides sizeAccepted lets through, 32766 x 32766, this is 4,294,443,024, and
    // the 54 header bytes added below still fit 32 bits.
    const uint32_t pixelBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
    std::string out(54, '\0');
    auto put32 = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A negative height marks the rows as top-down, so they can be appended in the surface's own
    // order. A 2 x 2 picture gives 54 + 16 = 70 bytes.
    put32(22, static_cast<uint32_t>(-height));
    out[26] = 1;
    out[28] = 32;
    out.reserve(54 + pixelBytes);
    for (int y = 0; y < height; ++y)
        out.append(reinterpret_cast<const char*>(bits) + static_cast<ptrdiff_t>(y) * stride,
                   static_cast<size_t>(width) * 4);
    return out;
}

bool Bitmap::saveAs(const std::u16string& target) {
    lastError.clear();
    if (surface.isNull()) {
        lastError = u"Bitmap is empty.";
        return false;
    }
    std::string bytes;
    // Any extension other than ".png", and none at all, is written as BMP. Encoding is finished
    // before the file is touched, so a failed encode leaves an existing target unchanged.
    const bool png = pictureExtension(target) == u".png";
    if (png) {
        if (!encodePNG(bytes)) return false;
    } else {
        bytes = encodeBMP();
    }
    if (auto error = platform::saveFileAtomically(picture_io::outputPath(target), bytes)) {
        // For BMP the caller sees a fixed text, and the actual cause goes to the log alone.
        lastError = png ? toWide(*error) : u"Couldn't crate Bitmap File";
        picture_io::logError(*error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image() : bitmap(std::make_unique<Bitmap>()) {}

Image::Image(const Image& other) : bitmap(std::make_unique<Bitmap>()) {
    bitmap->copyFrom(*other.bitmap);
    loaded = other.loaded;
}

Image::~Image() = default;

void Image::release() {
    loaded = false;
    bitmap->release();
}

bool Image::load(const std::u16string& path) {
    // Reset first because Bitmap::load may throw; the flag then stays false instead of describing
    // the picture already released.
    loaded = false;
    loaded = bitmap->load(path);
    if (loaded) updateCells();
    return loaded;
}

bool Image::loadProgramFile(const std::u16string& path) {
    loaded = false;
    loaded = bitmap->loadProgramFile(path);
    if (loaded) updateCells();
    return loaded;
}

bool Image::create(int width, int height) {
    loaded = bitmap->create(width, height);
    return loaded;
}

void Image::setCellSize(int width, int height) {
    cellWidth = width;
    cellHeight = height;
    // On an empty bitmap the sizes are just stored, and the next successful load works out the
    // grid from them.
    if (!bitmap->isEmpty()) updateCells();
}

void Image::updateCells() {
    // Counts whole cells: a width of 100 with cells of 32 gives 3 columns and leaves 4 pixels
    // over. A cell wider than the picture, or a cell size of 0 or less, gives 1.
    columns = cellWidth > 0 ? std::max(1, getWidth() / cellWidth) : 1;
    rows = cellHeight > 0 ? std::max(1, getHeight() / cellHeight) : 1;
}

std::u16string Image::getFileName() const {
    const std::u16string& path = bitmap->getPath();
    size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Scales by picking the nearest source pixel at or before the exact position, without blending.
// Sides above 4096 are cut to 4096, which can change the proportions.
std::unique_ptr<Image> Image::createScaled(const Image& source, int width, int height) {
    auto image = std::make_unique<Image>(source);
    width = std::min(width, 4096);
    height = std::min(height, 4096);
    const Bitmap& from = source.getBitmap();
    Bitmap& to = image->getBitmap();
    to.setAlphaEnabled(from.hasAlpha());
    // The image starts as a copy of the source. A width or height of 0 is refused before that copy
    // is released, so it comes back unscaled; an empty source gives a blank picture of the new
    // size.
    if (!to.create(width, height) || from.isEmpty()) return image;
    const int sourceWidth = from.getWidth();
    const int sourceHeight = from.getHeight();
    std::vector<int> columnOffsets(static_cast<size_t>(width));
    for (int j = 0; j < width; ++j)
        columnOffsets[static_cast<size_t>(j)] =
            static_cast<int>(static_cast<int64_t>(j) * sourceWidth / width) * 4;
    const bool sourceAlpha = from.hasAlpha();
    for (int i = 0; i < height; ++i) {
        const int sourceRow = static_cast<int>(static_cast<int64_t>(i) * sourceHeight / height);
        const uint8_t* src = from.getBits() + static_cast<ptrdiff_t>(sourceRow) * from.getStride();
        uint8_t* dst = to.getBits() + static_cast<ptrdiff_t>(i) * to.getStride();
        for (int j = 0; j < width; ++j, dst += 4) {
            const uint8_t* s = src + columnOffsets[static_cast<size_t>(j)];
            dst[0] = s[0];
            dst[1] = s[1];
            dst[2] = s[2];
            // Without alpha in the source its fourth byte may hold anything, so the copy is made
            // opaque.
            dst[3] = sourceAlpha ? s[3] : 255;
        }
    }
    return image;
}

bool imageFileExists(const std::u16string& path) {
    // Follows the lookup order of Bitmap::load, the name itself and then its twin in archive mode.
    // The contents are not read, so a true result does not promise that the picture decodes.
    if (picture_io::resolveStored(path)) return true;
    return picture_io::archiveMode() && picture_io::resolveStored(datTwinPath(path)).has_value();
}
