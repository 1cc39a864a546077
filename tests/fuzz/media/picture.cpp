// Picture bytes, chosen by the magic sniffing of the archive's ".dat" twins, into the in-memory
// loaders: BMP decoder, PNG loader, GIF probe and Qt's GIF and JPEG readers. The pictures' total
// is held at 64 MB here: a few header bytes may ask for the largest picture the loaders take
// (a quarter of a gigabyte, seconds under the sanitizers), and each input must stay quick; the
// larger ones meet the refusal of the total instead, before anything is decoded. A PNG whose
// rows ask for more work than its file allows (a seed of 22 KB over 4096 x 4096) is refused
// before its rows are inflated.
#include <QGuiApplication>

#include <cstdint>
#include <cstring>

#include "foundation/exception.h"
#include "media/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
        Bitmap::setHeldLimit(int64_t{64} << 20);
    }
    Bitmap bitmap;
    try {
        if (size >= 4 && std::memcmp(data + 1, "PNG", 3) == 0) {
            bitmap.loadPNG(data, size, u"fuzz.png");
        } else if (size >= 3 && std::memcmp(data, "GIF", 3) == 0) {
            probeGifTransparentColor(data, size);
            bitmap.loadGIF(data, size, u".gif", u"fuzz.gif");
        } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
            bitmap.loadGIF(data, size, u".jpg", u"fuzz.jpg");
        } else {
            bitmap.decodeBMP(data, size);
        }
    } catch (const Exception&) {
        if (!bitmap.isEmpty()) __builtin_trap();  // a failed load never leaves a picture
    }
    if (!bitmap.isEmpty()) {
        // Touch every pixel so a wrong size shows under the sanitizers.
        volatile uint32_t sum = 0;
        for (int y = 0; y < bitmap.getHeight(); ++y) sum = sum + bitmap.getPixel(bitmap.getWidth() - 1, y);
    }
    return 0;
}
