/*
 * Tests of picture decoding, saving and surface handling through Bitmap and Image. Fixture
 * pictures with known pixels are either handed straight to decodeBMP or written to a scratch
 * folder and loaded by path; the tests then compare surface bytes, colour key, alpha flag, stored
 * path and error text. decodeBMP and create report failure by returning false, while
 * loadProgramFile throws for missing or oversized pictures. Archive mode and the picture memory
 * limit are process-wide, so the tests that change them put them back. The two suite tests skip
 * themselves when their files are absent.
 */
#include <QImageReader>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "foundation/exception.h"
#include "foundation/runtime_settings.h"
#include "media/bitmap.h"
#include "media/jpeg_work.h"
#include "picture_fixtures.h"
#include "picture_test_support.h"
#include "foundation/file_logger.h"

using picture_fixtures::Pixels;
using testing::HasSubstr;

namespace {

const uint8_t* asBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Rewrites a sample BMP so that its info header has the given size (the extra bytes zero).
std::string withInfoSize(std::string bmp, uint32_t size) {
    // The subtraction is unsigned, so a size below 40 would wrap to a huge count; the sizes in use
    // are 108 and 124.
    const std::string extra(size - 40, '\0');
    // Byte 54 is where the 14-byte file header and the 40-byte info header end, so the zeros
    // lengthen the info header and push back whatever follows it.
    bmp.insert(54, extra);
    for (int i = 0; i < 4; ++i) bmp[14 + i] = static_cast<char>(size >> (8 * i));
    uint32_t offset = 0;
    std::memcpy(&offset, bmp.data() + 10, 4);
    // The pixels moved by as much as the header grew, so the stored offset has to follow: 54
    // becomes 122 for a size of 108. memcpy uses the machine's own byte order, which matches the
    // file on a little-endian machine.
    offset += size - 40;
    std::memcpy(bmp.data() + 10, &offset, 4);
    return bmp;
}

// Each depth is decoded in both row orders and must give the fixture's pixels either way, so a
// reader that ignored the sign of the height would fail. Saving must give the same canonical form
// whatever depth the file had.
TEST(BitmapBmp, EveryDepthDecodesUprightAndSavesCanonically) {
    for (int depth : {8, 15, 16, 24, 32})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + (topDown ? " top-down" : " bottom-up"));
            Pixels expected;
            const std::string file = picture_fixtures::sampleBmp(depth, topDown, &expected);
            Bitmap bitmap;
            ASSERT_TRUE(bitmap.decodeBMP(asBytes(file), file.size()));
            EXPECT_EQ(surfaceBytes(bitmap), expected.bgra);
            EXPECT_EQ(bitmap.encodeBMP(), picture_fixtures::canonicalBmp(expected));
            // The canonical form reads back to itself.
            const std::string saved = bitmap.encodeBMP();
            Bitmap again;
            ASSERT_TRUE(again.decodeBMP(asBytes(saved), saved.size()));
            EXPECT_EQ(again.encodeBMP(), saved);
        }
}

TEST(BitmapBmp, LargerInfoHeadersAndTheStoredOffset) {
    Pixels expected;
    const std::string base = picture_fixtures::sampleBmp(24, false, &expected);
    // These are the sizes of the version 4 and version 5 info headers; the pixels have to come out
    // as they do with the 40-byte one.
    for (uint32_t size : {108u, 124u}) {
        const std::string file = withInfoSize(base, size);
        Bitmap bitmap;
        ASSERT_TRUE(bitmap.decodeBMP(asBytes(file), file.size())) << size;
        EXPECT_EQ(surfaceBytes(bitmap), expected.bgra) << size;
    }
    // A gap between the headers and the pixels, named by the file header's offset.
    std::string gapped = base;
    // The filler is 0x7F rather than zero, so a reader that took the pixels straight after the
    // headers would get wrong colours. The new offset is 54 + 10 = 64.
    gapped.insert(54, std::string(10, '\x7f'));
    gapped[10] = static_cast<char>(64);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.decodeBMP(asBytes(gapped), gapped.size()));
    EXPECT_EQ(surfaceBytes(bitmap), expected.bgra);
}

TEST(BitmapBmp, MalformedFilesFailCleanly) {
    const std::string good = picture_fixtures::sampleBmp(24, false);
    // Works on a fresh copy of the good file, so a patched case differs from a decodable file only
    // in the bytes it names.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        for (uint8_t b : bytes) s[at++] = static_cast<char>(b);
        return s;
    };
    // The patched positions are header fields: 14 holds the info header's size, 18 the width, 22
    // the height, 28 the bit count and 30 the compression. 0x9C40 is a height of 40,000. The most
    // negative height, -2,147,483,648, has no positive counterpart in 32 bits, so plain negation
    // would overflow. With too many pixels both sides are 0x7F00 = 32,512, which is allowed for a
    // single side; only the product, 1,057,030,144, is too large.
    const struct { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"not BM", patched(0, {'X', 'M'})},
        {"core header", patched(14, {12, 0, 0, 0})},
        {"odd header size", patched(14, {56, 0, 0, 0})},
        {"truncated rows", good.substr(0, good.size() - 5)},
        {"header cut", good.substr(0, 30)},
        {"1 bit", patched(28, {1, 0})},
        {"RLE8", patched(28, {8, 0, 1, 0, 0, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"negative width", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"too high", patched(22, {0x40, 0x9C, 0, 0})},
        {"most negative height", patched(22, {0, 0, 0, 0x80})},
        {"too many pixels", patched(18, {0x00, 0x7F, 0, 0, 0x00, 0x7F, 0, 0})},
        {"palette past the end", picture_fixtures::sampleBmp(8, false).substr(0, 60)},
    };
    for (const auto& c : cases) {
        Bitmap bitmap;
        // The path is set beforehand so that the check below proves a failed decode clears it;
        // otherwise an untouched bitmap could pass as well.
        bitmap.setPath(u"x.bmp");
        EXPECT_FALSE(bitmap.decodeBMP(asBytes(c.bytes), c.bytes.size())) << c.name;
        EXPECT_TRUE(bitmap.isEmpty()) << c.name;
        EXPECT_TRUE(bitmap.getPath().empty()) << c.name;
    }
}

class PictureFiles : public testing::Test {
protected:
    // The folder is named after the running test and filled before each one, so a test may add
    // files of its own without disturbing the others.
    void SetUp() override {
        folder = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const auto& file : picture_fixtures::buildAll()) writeFile(folder / file.name, file.bytes);
    }
    // Uses EXPECT because ASSERT can only stand in a function returning void. A load that returns
    // false therefore still hands a bitmap to the caller, whose own checks go on with it.
    std::unique_ptr<Bitmap> loaded(const std::string& name) {
        auto bitmap = std::make_unique<Bitmap>();
        EXPECT_TRUE(bitmap->loadProgramFile(u16(folder / name))) << name;
        return bitmap;
    }
    std::filesystem::path folder;
};

TEST_F(PictureFiles, BmpLoadKeysTheTopLeftColour) {
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.loadProgramFile(u16(folder / "bmp24_topdown.bmp")));
    // Keys hold red in the lowest byte, so 0x0000F8 is a red of 248, not a blue.
    EXPECT_EQ(bitmap.getColorKey(), 0x0000F8u);  // red 31 × 8
    EXPECT_TRUE(bitmap.isColorKeyEnabled());
    EXPECT_EQ(bitmap.getPath(), u16(folder / "bmp24_topdown.bmp"));
}

TEST_F(PictureFiles, PngColourTypesMatchTheirRgbCounterparts) {
    // Each pair holds one picture stored in two ways: grey against RGB, 16 bits against 8,
    // interlaced against plain, a palette with transparency against RGBA. Two equally wrong
    // surfaces would pass here, so the next test pins absolute values.
    const std::pair<const char*, const char*> pairs[] = {
        {"grey.png", "grey_as_rgb.png"},       {"grey_alpha.png", "grey_alpha_as_rgba.png"},
        {"rgb16.png", "rgb.png"},              {"rgba16.png", "rgba_red_key.png"},
        {"rgb_interlaced.png", "rgb.png"},     {"palette_trns.png", "rgba_red_key.png"},
    };
    for (const auto& [name, counterpart] : pairs) {
        Bitmap a, b;
        ASSERT_TRUE(a.loadProgramFile(u16(folder / name))) << name;
        ASSERT_TRUE(b.loadProgramFile(u16(folder / counterpart))) << counterpart;
        EXPECT_EQ(surfaceBytes(a), surfaceBytes(b)) << name;
        EXPECT_EQ(a.hasAlpha(), b.hasAlpha()) << name;
        EXPECT_EQ(a.getColorKey(), b.getColorKey()) << name;
    }
}

TEST_F(PictureFiles, PngAlphaAndKeys) {
    Bitmap rgba;
    ASSERT_TRUE(rgba.loadProgramFile(u16(folder / "rgba_red_key.png")));
    EXPECT_TRUE(rgba.hasAlpha());
    EXPECT_EQ(rgba.getColorKey(), 0x0000FFu);  // the first fully transparent pixel is red
    // getPixel has alpha in the top byte and red just below it, whereas the key has red lowest:
    // the same red reads 0x00FF0000 here and 0x0000FF as the key. The pixel keeps its colour
    // although its alpha is 0.
    EXPECT_EQ(rgba.getPixel(2, 0), 0x00FF0000u);

    Bitmap rgb;
    ASSERT_TRUE(rgb.loadProgramFile(u16(folder / "rgb.png")));
    EXPECT_FALSE(rgb.hasAlpha());
    EXPECT_EQ(rgb.getPixel(0, 0) >> 24, 255u);
    EXPECT_EQ(rgb.getColorKey(), pixelColor(rgb.getBits()));

    Bitmap greyAlpha;
    ASSERT_TRUE(greyAlpha.loadProgramFile(u16(folder / "grey_alpha.png")));
    // 65793 is 0x010101, so the product repeats the grey in all three colour bytes: 33 = 0x21
    // gives 0x212121, the same in either byte order.
    EXPECT_EQ(greyAlpha.getColorKey(), 33u * 65793u);  // pixel 3, grey 33
}

TEST_F(PictureFiles, GifTransparentPixelsTakeTheProbeColour) {
    Bitmap gif;
    ASSERT_TRUE(gif.loadProgramFile(u16(folder / "sample.gif")));
    ASSERT_EQ(gif.getWidth(), 2);
    // The probe's red is the value 0xFF0000, used as a COLORREF for key and pixel alike.
    EXPECT_EQ(gif.getColorKey(), 0xFF0000u);
    EXPECT_EQ(pixelColor(gif.getBits() + 4), 0xFF0000u);
    // With the alpha flag off, opaque pixels too have 0 in the top byte, so the values below are
    // bare RGB.
    EXPECT_EQ(gif.getPixel(0, 0), 0u);            // black, alpha 0
    EXPECT_EQ(gif.getPixel(0, 1), 0x0000FF00u);   // green
    EXPECT_EQ(gif.getPixel(1, 1), 0x000000FFu);   // blue
    EXPECT_FALSE(gif.hasAlpha());

    // With the alpha flag on, the covered pixel still takes the key; alpha becomes 255 after.
    Bitmap withAlpha;
    withAlpha.setAlphaEnabled(true);
    ASSERT_TRUE(withAlpha.loadProgramFile(u16(folder / "sample.gif")));
    EXPECT_EQ(withAlpha.getColorKey(), 0xFF0000u);
    EXPECT_EQ(pixelColor(withAlpha.getBits() + 4), 0xFF0000u);
    EXPECT_EQ(withAlpha.getPixel(1, 0) >> 24, 255u);
    EXPECT_EQ(withAlpha.getPixel(0, 1), 0xFF00FF00u);  // green

    Bitmap jpeg;
    ASSERT_TRUE(jpeg.loadProgramFile(u16(folder / "sample.jpg")));
    EXPECT_EQ(jpeg.getWidth(), 8);
    EXPECT_EQ(jpeg.getColorKey(), pixelColor(jpeg.getBits()));
    EXPECT_EQ(jpeg.getPixel(3, 3) >> 24, 0u);
}

// A GIF is measured as its reader makes it, side by side the larger of the header's screen and
// the frame: 28 bytes whose screen is 0 x 65,280 over a 512-wide frame were decoded to 512 x
// 65,280 (past the largest side) before being refused, and past the pictures' total.
TEST_F(PictureFiles, GifScreenTallerThanItsFrameIsRefusedBeforeDecoding) {
    // The length is given because the bytes contain zeros: a string built from the bare literal
    // would end after GIF89a. The screen height is stored low byte first as 00 FF, which is
    // 65,280.
    const std::string tall("GIF89a\x00\x00\x00\xff\x21\x00\xef\x2c\x00\x02\x00\x00\x00\x00\x0e\x02\x00\x00\x02\x03\x44\x3b",
                           28);
    writeFile(folder / "tall.gif", tall);
    Bitmap bitmap;
    try {
        bitmap.loadProgramFile(u16(folder / "tall.gif"));
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_THAT(toMultiByte(e.getMessage()), HasSubstr("Picture too large (512 x 65280)"));
    }
    EXPECT_TRUE(bitmap.isEmpty());
}

TEST_F(PictureFiles, DamagedAndMissingFilesThrowWithTheLoaderName) {
    // The extension picks the loader, and the exception's place names it. The copy of rgb.png
    // under .txt holds PNG bytes, yet it goes to the GIF loader, which refuses it.
    const struct { const char* name; const char* where; } cases[] = {
        {"damaged/truncated.png", "Bitmap::LoadPNGFile"},
        {"damaged/broken_stream.gif", "Bitmap::LoadGIFFile"},
        {"missing.png", "Bitmap::LoadPNGFile"},
        {"missing.bmp", "Bitmap::load"},
        {"missing.gif", "Bitmap::LoadGIFFile"},
        {"rgb.png.txt", "Bitmap::LoadGIFFile"},
    };
    writeFile(folder / "rgb.png.txt", readFileBytes(folder / "rgb.png"));
    for (const auto& c : cases) {
        Bitmap bitmap;
        try {
            bitmap.loadProgramFile(u16(folder / c.name));
            ADD_FAILURE() << c.name << " loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.getWhere(), c.where) << c.name;
            EXPECT_THAT(toMultiByte(e.getMessage()), HasSubstr(c.name));
        }
        EXPECT_TRUE(bitmap.isEmpty()) << c.name;
    }
    Bitmap bmp;
    // A BMP that exists but cannot be decoded gives false instead of an exception, unlike the
    // missing one in the table.
    EXPECT_FALSE(bmp.loadProgramFile(u16(folder / "damaged/lying_offset.bmp")));
    EXPECT_TRUE(bmp.getPath().empty());
}

TEST_F(PictureFiles, InArchiveModeAMissingPictureLoadsFromItsDatTwinByItsBytes) {
    // The twin's first bytes name its kind, whatever the asked-for extension says.
    writeFile(folder / "twin.dat", readFileBytes(folder / "sample.gif"));
    const std::u16string asked = u16(folder / "twin.png");
    Bitmap outside;
    EXPECT_THROW(outside.loadProgramFile(asked), Exception);
    RuntimeSettings::getInstance().setArchiveMode(true);
    Bitmap twin;
    // The result is kept and checked only once the mode is off again, since a failed ASSERT would
    // leave the test at once with the shared setting still on.
    const bool loaded = twin.loadProgramFile(asked);
    RuntimeSettings::getInstance().setArchiveMode(false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(twin.getWidth(), 2);
    EXPECT_EQ(twin.getColorKey(), 0xFF0000u);  // the GIF's transparent colour
    EXPECT_EQ(twin.getPath(), u16(folder / "twin.dat"));
}

TEST_F(PictureFiles, ExtensionsComeFromTheFileNameInFull) {
    // The dot in the folder name a.b must not count: only the part after the last separator is
    // searched, and either kind of slash separates.
    EXPECT_EQ(pictureExtension(u"Graphics/a.b/pic"), u"");
    EXPECT_EQ(pictureExtension(u"Graphics\\pic.JPEG"), u".jpeg");
    EXPECT_EQ(pictureExtension(u"pic.Png"), u".png");
    EXPECT_EQ(datTwinPath(u"Graphics/a.b/pic"), u"Graphics/a.b/pic.dat");
    EXPECT_EQ(datTwinPath(u"Graphics/pic.jpeg"), u"Graphics/pic.dat");
    writeFile(folder / "upper.JPEG", readFileBytes(folder / "sample.jpg"));
    Bitmap jpeg;
    EXPECT_TRUE(jpeg.loadProgramFile(u16(folder / "upper.JPEG")));
}

TEST_F(PictureFiles, SavingPngAndBmp) {
    Bitmap empty;
    EXPECT_FALSE(empty.saveAs(u16(folder / "out.png")));
    EXPECT_EQ(empty.getLastError(), u"Bitmap is empty.");

    auto source = loaded("bmp24_bottomup.bmp");
    Bitmap& rgb = *source;
    ASSERT_FALSE(rgb.hasAlpha());
    ASSERT_TRUE(rgb.saveAs(u16(folder / "out.PNG")));
    EXPECT_EQ(rgb.getPixel(0, 0) >> 24, 255u);  // the surface itself turned opaque
    auto reloaded = loaded("out.PNG");
    Bitmap& back = *reloaded;
    // The alpha bytes match as well, because saving had already turned the source surface opaque.
    EXPECT_EQ(surfaceBytes(back), surfaceBytes(rgb));

    ASSERT_TRUE(back.saveAs(u16(folder / "out.bmp")));
    EXPECT_EQ(readFileBytes(folder / "out.bmp"), back.encodeBMP());

    // A failed write says so (the atomic save leaves any old file alone).
    EXPECT_FALSE(back.saveAs(u16(folder / "no folder" / "keep.bmp")));
    EXPECT_EQ(back.getLastError(), u"Couldn't crate Bitmap File");
}

TEST(BitmapCreate, LimitsAndLogLines) {
    const auto folder = scratchFolder("create_log");
    FileLogger& log = FileLogger::getInstance();
    log.setFileName((folder / "log.log").string());
    log.setOutputEnabled(true);
    Bitmap bitmap;
    // Four calls fail but only three log lines are expected below: a width of 0 is refused without
    // a word.
    EXPECT_FALSE(bitmap.create(0, 5));
    EXPECT_FALSE(bitmap.create(-1, 5));
    EXPECT_FALSE(bitmap.create(40000, 5));
    EXPECT_FALSE(bitmap.create(5, -32767));
    log.setOutputEnabled(false);
    const std::string bytes = readFileBytes(folder / "log.log");
    std::string text;  // the UTF-16LE log as ASCII
    // Starts at 2 to skip the byte order mark and keeps the low byte of each two-byte unit, which
    // is the character itself for plain ASCII messages.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    EXPECT_EQ(text,
              "ERROR: InvalidParamException: Cannot create bitmap with width less than 0. W-1, H5\r\n"
              "ERROR: InvalidParamException: Cannot create bitmaps with more than 32767 pixels. W40000, H5\r\n"
              "ERROR: InvalidParamException: Cannot create bitmaps with more than 32767 pixels. W5, H-32767\r\n");

    ASSERT_TRUE(bitmap.create(3, -2));
    EXPECT_EQ(bitmap.getHeight(), 2);
    EXPECT_EQ(bitmap.getStride(), 12);
    EXPECT_EQ(bitmap.getBitCount(), 32);
    EXPECT_EQ(bitmap.getPixel(2, 1), 0u);
    bitmap.setPixel(2, 1, 0x11223344u);
    bitmap.setPixelRGB(0, 0, 0x00ABCDEFu);
    EXPECT_EQ(bitmap.getPixel(2, 1), 0x11223344u);
    EXPECT_EQ(bitmap.getPixel(0, 0), 0x00ABCDEFu);
    // With the alpha flag a new surface is opaque.
    bitmap.setAlphaEnabled(true);
    ASSERT_TRUE(bitmap.create(2, 2));
    EXPECT_EQ(bitmap.getPixel(1, 1), 0xFF000000u);
}

TEST(ImageTest, CopyScaleAndCells) {
    Image image;
    image.getBitmap().setAlphaEnabled(true);
    ASSERT_TRUE(image.create(4, 2));
    for (int x = 0; x < 4; ++x) image.getBitmap().setPixel(x, 1, 0x10000000u * static_cast<uint32_t>(x) + static_cast<uint32_t>(x));
    image.getBitmap().setPath(u"Graphics\\Sprites/hero.png");
    image.setOpacity(0.5);
    EXPECT_EQ(image.getFileName(), u"hero.png");

    // The copy takes the pixels, alpha bytes included, but starts with opacity 1.0 and the alpha
    // flag off.
    Image copy(image);
    EXPECT_EQ(surfaceBytes(copy.getBitmap()), surfaceBytes(image.getBitmap()));
    EXPECT_EQ(copy.getOpacity(), 1.0);
    EXPECT_FALSE(copy.getBitmap().hasAlpha());
    EXPECT_TRUE(copy.isLoaded());

    auto scaled = Image::createScaled(image, 8, 1);
    ASSERT_EQ(scaled->getWidth(), 8);
    // Row 0 of the source (i × 2 / 1 = 0), each column doubled; alpha kept.
    EXPECT_EQ(scaled->getBitmap().getPixel(0, 0), 0xFF000000u);
    // With the source's alpha flag off the result is opaque: target column 1 reads source column 1
    // × 4 / 2 = 2, row 1 reads row 1 × 2 / 2 = 1, and 0x20000002 comes out as 0xFF000002.
    image.getBitmap().setAlphaEnabled(false);
    auto opaque = Image::createScaled(image, 2, 2);
    EXPECT_EQ(opaque->getBitmap().getPixel(1, 1), 0xFF000002u);  // source column 2, row 1
}

// A JPEG is decoded only when its scans ask for bounded work: a few kilobytes of empty scans
// over a large frame would otherwise hold the program for minutes.
TEST_F(PictureFiles, JpegScansAskingTooMuchWorkAreRefusedBeforeDecoding) {
    // The loop below puts a stray byte before each FF DA, the marker that starts a scan. The
    // insertion moves the marker to at + 1, so the search resumes at at + 3, just past it;
    // resuming at at + 1 would find the same marker forever.
    std::string junkBetweenScans = picture_fixtures::manyScansJpeg(8192, 8192, 2000);
    // The decoder skips bytes before a marker; the count must not stop at them.
    for (size_t at = junkBetweenScans.find("\xFF\xDA"); at != std::string::npos;
         at = junkBetweenScans.find("\xFF\xDA", at + 3))
        junkBetweenScans.insert(at, 1, '\x12');
    // 900 scans over a 16 x 16 frame load and 1001 are refused, so the number of scans is limited
    // even where the frame is tiny.
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // null: it loads
    } cases[] = {
        {"sequential.jpg", picture_fixtures::patternJpeg(16, 16, true, false), nullptr},
        {"progressive.jpg", picture_fixtures::patternJpeg(64, 48, false, true), nullptr},
        {"few_scans_small_frame.jpg", picture_fixtures::manyScansJpeg(16, 16, 900), nullptr},
        {"empty_scans.jpg", picture_fixtures::manyScansJpeg(8192, 8192, 2000),
         "Picture too costly to decode (2000 scans of 8192 x 8192): "},
        {"junk_between_scans.jpg", junkBetweenScans, "Picture too costly to decode (2000 scans of 8192 x 8192): "},
        {"many_scans_small_frame.jpg", picture_fixtures::manyScansJpeg(16, 16, 1001),
         "Picture too costly to decode (1001 scans of 16 x 16): "},
    };
    for (const auto& c : cases) {
        writeFile(folder / c.name, c.bytes);
        Bitmap bitmap;
        if (!c.refusal) {
            EXPECT_NO_THROW(bitmap.loadProgramFile(u16(folder / c.name))) << c.name;
            EXPECT_FALSE(bitmap.isEmpty()) << c.name;
            continue;
        }
        try {
            bitmap.loadProgramFile(u16(folder / c.name));
            ADD_FAILURE() << c.name << " was decoded";
        } catch (const Exception& e) {
            EXPECT_EQ(toMultiByte(e.getMessage()), c.refusal + (folder / c.name).string());
        }
        EXPECT_TRUE(bitmap.isEmpty()) << c.name;
    }
    // The count itself: libjpeg's grey progression is six scans, each over the 2 x 2 blocks.
    const std::string grey = picture_fixtures::patternJpeg(16, 16, true, true);
    const JpegWork work = measureJpegWork(asBytes(grey), grey.size());
    EXPECT_EQ(work.scans, 6);
    // 16 x 16 pixels make four blocks of 8 x 8, and six scans over them give 6 × 4 = 24 visits.
    EXPECT_EQ(work.blockVisits, 24);
}

// A PNG is decoded only when its rows ask for work in proportion to its file: 65 KB of deflated
// rows over an 8192 x 8192 picture took seconds (here 20 KB over 4096 x 4096); a smaller
// picture's rows load however well packed.
TEST_F(PictureFiles, PngRowsAskingTooMuchWorkForTheirFileAreRefusedBeforeDecoding) {
    // The larger picture has 16,777,216 pixels and the smaller a quarter of that, 4,194,304. Both
    // are flat grey and pack well, so it is the size of the picture that separates them.
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"packed_4096.png", picture_fixtures::flatGreyPng(4096, 4096, 9), true},
        {"packed_2048.png", picture_fixtures::flatGreyPng(2048, 2048, 9), false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        writeFile(folder / c.name, c.bytes);
        Bitmap bitmap;
        if (!c.refused) {
            EXPECT_NO_THROW(bitmap.loadProgramFile(u16(folder / c.name))) << c.name;
            EXPECT_EQ(bitmap.getPixel(0, 0), 0xFF404040u) << c.name;
            continue;
        }
        try {
            bitmap.loadProgramFile(u16(folder / c.name));
            ADD_FAILURE() << c.name << " was decoded";
        } catch (const Exception& e) {
            EXPECT_EQ(toMultiByte(e.getMessage()), "Picture too costly to decode (4096 x 4096 from " +
                                                       std::to_string(c.bytes.size()) + " bytes): " +
                                                       (folder / c.name).string());
        }
        EXPECT_TRUE(bitmap.isEmpty()) << c.name;
    }
}

// Pictures together hold at most their total: the picture that would cross it is refused by
// every loader and by create with a message naming it, and a picture let go of gives its room
// back.
TEST_F(PictureFiles, PicturesTogetherStayWithinTheirTotal) {
    picture_fixtures::Pixels pixels{64, 64, std::string(64 * 64 * 4, '\x40')};
    writeFile(folder / "a.png", picture_fixtures::writePng(pixels, PNG_COLOR_TYPE_RGB, 8, false));
    writeFile(folder / "a.bmp", picture_fixtures::canonicalBmp(pixels));
    writeFile(folder / "a.jpg", picture_fixtures::patternJpeg(64, 64, false, false));
    const int64_t start = Bitmap::heldBytes();
    const int64_t picture = 64 * 64 * 4;
    // Each 64 x 64 picture takes 64 × 64 × 4 = 16,384 bytes, and the limit leaves room for three
    // more than were held at the start. setHeldLimit returns the former limit, which the last line
    // restores.
    const int64_t limitBefore = Bitmap::setHeldLimit(start + 3 * picture);
    {
        auto first = std::make_unique<Bitmap>();
        ASSERT_TRUE(first->loadProgramFile(u16(folder / "a.png")));
        Image second;
        ASSERT_TRUE(second.loadProgramFile(u16(folder / "a.bmp")));
        Image copy(second);  // a copy holds pixels of its own
        EXPECT_EQ(Bitmap::heldBytes(), start + 3 * picture);
        // Each loader is tried at the full limit. A refused bitmap must not stay charged, or the
        // create after the reset below would fail.
        for (const char* name : {"a.png", "a.bmp", "a.jpg"}) {
            Bitmap fourth;
            try {
                fourth.loadProgramFile(u16(folder / name));
                ADD_FAILURE() << name << " loaded";
            } catch (const Exception& e) {
                EXPECT_THAT(toMultiByte(e.getMessage()),
                            HasSubstr("Not enough picture memory for 64 x 64 (pictures may hold "));
                EXPECT_THAT(toMultiByte(e.getMessage()), HasSubstr((folder / name).string()));
            }
            EXPECT_TRUE(fourth.isEmpty()) << name;
        }
        Bitmap made;
        EXPECT_FALSE(made.create(64, 64));
        EXPECT_THAT(toMultiByte(made.getLastError()), HasSubstr("Not enough picture memory for 64 x 64"));
        first.reset();
        // The room given back by first is taken by made, so the next load is refused until made is
        // released.
        EXPECT_TRUE(made.create(64, 64));
        Bitmap third;
        EXPECT_THROW(third.loadProgramFile(u16(folder / "a.jpg")), Exception);
        made.release();
        EXPECT_NO_THROW(third.loadProgramFile(u16(folder / "a.jpg")));
    }
    // The bitmaps of the block are destroyed by now, so the count has to be back at its starting
    // value.
    EXPECT_EQ(Bitmap::heldBytes(), start);
    Bitmap::setHeldLimit(limitBefore);
}

TEST(PictureSuites, BmpSuiteDecodesOrRefusesWithoutCrashing) {
    const std::filesystem::path suite = testdataFolder() / "bmpsuite";
    if (testdataFolder().empty() || !std::filesystem::is_directory(suite)) GTEST_SKIP() << "no BMP Suite";
    int decoded = 0, agreed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().extension() != ".bmp") continue;
        const std::string bytes = readFileBytes(entry.path());
        Bitmap bitmap;
        if (!bitmap.decodeBMP(asBytes(bytes), bytes.size())) continue;
        ++decoded;
        // Good files of 8 and 24 bits must give the colours Qt's own reader gives.
        const std::string name = entry.path().filename().string();
        if (entry.path().parent_path().filename() != "g" ||
            (name.rfind("pal8", 0) != 0 && name.rfind("rgb24", 0) != 0) || name.find("rle") != std::string::npos)
            continue;
        QImage reference(QString::fromStdString(entry.path().string()));
        if (reference.isNull() || reference.width() != bitmap.getWidth()) continue;
        reference = reference.convertToFormat(QImage::Format_RGB32);
        bool same = true;
        for (int y = 0; y < reference.height() && same; ++y)
            for (int x = 0; x < reference.width() && same; ++x)
                same = (reference.pixel(x, y) & 0xFFFFFF) == (bitmap.getPixel(x, y) & 0xFFFFFF);
        EXPECT_TRUE(same) << name;
        ++agreed;
    }
    // Lower bounds keep the test from passing on an empty or mostly skipped folder.
    EXPECT_GT(decoded, 10);
    EXPECT_GT(agreed, 3);
}

TEST(PictureSuites, PngSuiteLoadsAndInterlacedEqualsPlain) {
    const std::filesystem::path suite = testdataFolder() / "pngsuite";
    if (testdataFolder().empty() || !std::filesystem::is_directory(suite)) GTEST_SKIP() << "no PNG Suite";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        Bitmap bitmap;
        ASSERT_NO_THROW(bitmap.loadProgramFile(u16(entry.path()))) << name;
        ++count;
        // A leading i marks the interlaced twin of the file whose name follows it. That plain file
        // has to exist, or the load below throws and ends the test.
        if (name[0] != 'i') continue;
        Bitmap plain;
        ASSERT_NO_THROW(plain.loadProgramFile(u16(suite / name.substr(1)))) << name;
        EXPECT_EQ(surfaceBytes(bitmap), surfaceBytes(plain)) << name;
        EXPECT_EQ(bitmap.getColorKey(), plain.getColorKey()) << name;
    }
    EXPECT_GT(count, 50);
}

}  // namespace
