// GIF and JPEG through Qt's image readers (first frame, no automatic rotation, allocation
// capped), after the GIF header probe that finds the transparent colour. Pixels the decoder
// leaves transparent take the probe's colour (alpha byte 0), which becomes the colour key;
// without one they stay 0 and the key is the top-left colour. Every pixel gets alpha byte 0.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "media/bitmap.h"
#include "media/jpeg_work.h"

int64_t probeGifTransparentColor(const uint8_t* data, size_t size) {
    if (size < 13 || std::memcmp(data, "GIF", 3) != 0 ||
        (std::memcmp(data + 3, "87a", 3) != 0 && std::memcmp(data + 3, "89a", 3) != 0))
        return -2;
    size_t at = 6;
    const uint8_t packed = data[at + 4];
    at += 7;
    std::vector<uint32_t> palette;
    if (packed & 0x80) {
        const size_t entries = size_t{1} << ((packed & 7) + 1);
        for (size_t i = 0; i < entries && at + 3 <= size; ++i, at += 3)
            palette.push_back(static_cast<uint32_t>(data[at]) << 16 |
                              static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2]);
    }
    auto byteAt = [&](size_t i) -> int { return i < size ? data[i] : -1; };
    for (int round = 0; round < 31; ++round) {
        if (byteAt(at) != 0x21) break;
        const int label = byteAt(at + 1);
        at += 2;
        if (label == 0xF9) {
            const int flags = byteAt(at + 1);
            const int index = byteAt(at + 4);
            if (flags < 0 || index < 0) break;
            at += 6;
            if (flags & 1)
                return static_cast<size_t>(index) < palette.size() ? palette[static_cast<size_t>(index)] : 0;
        } else if (label == 0xFE) {
            const int length = byteAt(at);
            if (length < 0) break;
            at += static_cast<size_t>(length) + 2;
        } else if (label == 0xFF) {
            int length = byteAt(at);
            while (length > 0) {
                at += static_cast<size_t>(length) + 1;
                length = byteAt(at);
            }
            if (length < 0) break;
            at += 1;
        } else {
            const int length = byteAt(at);
            if (length < 0) break;
            at += static_cast<size_t>(length) + 1;
        }
    }
    return -1;
}

void Bitmap::loadGIF(const uint8_t* data, size_t size, std::u16string_view extension,
                     const std::u16string& shownPath) {
    const char* where = "Bitmap::LoadGIFFile";
    int64_t transparent = -1;
    QByteArray format;
    if (extension == u".gif") {
        transparent = probeGifTransparentColor(data, size);
        if (transparent == -2) throw Exception(shownPath, where, __LINE__, 0);
        format = "gif";
    } else if (extension == u".jpg" || extension == u".jpeg") {
        format = "jpeg";
    } else {
        throw Exception(shownPath, where, __LINE__, 0);
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(MaxPixels * 4 / (1024 * 1024)));
    QSize size2 = reader.size();
    // Qt's GIF reader makes the picture as wide and as high as the larger of the logical screen
    // of the header and the size it reports first, side by side (a screen 0 wide and 65,280 high
    // over a frame of 512 x 526 gives 512 x 65,280): the checks below take the same.
    if (format == "gif") {
        const QSize screen(data[6] | data[7] << 8, data[8] | data[9] << 8);
        size2 = size2.isValid() ? size2.expandedTo(screen) : screen;
    }
    if (size2.isValid() && (size2.width() > MaxSide || size2.height() > MaxSide ||
                            static_cast<int64_t>(size2.width()) * size2.height() > MaxPixels))
        throw Exception(tooLargeMessage(size2.width(), size2.height(), shownPath), where, __LINE__, 0);
    // JPEG bytes (Qt's reader takes them whatever the name says) are decoded only when their
    // scans ask for a bounded amount of work.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        const JpegWork work = measureJpegWork(data, size);
        if (!jpegWorkAccepted(work))
            throw Exception(u"Picture too costly to decode (" + toWide(std::to_string(work.scans)) + u" scans of " +
                                toWide(std::to_string(work.width)) + u" x " + toWide(std::to_string(work.height)) +
                                u"): " + shownPath,
                            where, __LINE__, 0);
    }
    // A picture the pictures' total has no room for is refused before it is decoded.
    if (size2.isValid()) {
        release();
        if (!takeHeldBytes(int64_t{size2.width()} * size2.height() * 4, size2.width(), size2.height()))
            throw Exception(lastError + u": " + shownPath, where, __LINE__, 0);
        dropSurface();
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        throw Exception(shownPath + u": " + reader.errorString().toStdU16String(), where, __LINE__, 0);
    // Converted in place where Qt can, and taken as the surface: the pixels are not copied
    // into a second surface of the same size.
    if (!adoptSurface(std::move(decoded).convertToFormat(QImage::Format_ARGB32)))
        throw Exception((lastError.empty() ? u"Couldn't create the picture surface" : lastError) + u": " + shownPath,
                        where, __LINE__, 0);
    // The probe's value (red << 16 | green << 8 | blue) is used as a COLORREF as it stands,
    // both for the covered pixels and for the key, so the two always match.
    const COLORREF key = transparent >= 0 ? static_cast<COLORREF>(transparent) : 0;
    const int width = surface.width(), height = surface.height();
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bits + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            if (pixel[3] != 0) pixel[3] = 0;
            else if (transparent >= 0) storeColor(pixel, key, 0);
            else std::memset(pixel, 0, 4);
        }
    }
    setColorKey(transparent >= 0 ? key : pixelColor(bits));
    forceOpaque();
}
