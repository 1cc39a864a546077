// The hot paths of picture drawing: the compositor (keyed, alpha, opacity with tint), the alpha
// fill, the textured fill, the pre-warp of a side face, snow, PNG and progressive JPEG decoding
// against Qt's own reader on the same file (timed in turn), and the refusal of a small JPEG whose thousands of
// empty scans over a large frame would take the decoder half a minute. Figures are per call (per
// frame where the call is per frame).
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "foundation/exception.h"
#include "foundation/random.h"
#include "in_turn.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/textured_fill.h"
#include "picture_fixtures.h"
#include "platform/clock.h"
#include "ratio_reporter.h"

namespace {

void fill(Image& image, int width, int height, bool alpha) {
    image.getBitmap().setAlphaEnabled(alpha);
    image.create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.getBitmap().setPixel(x, y, (alpha ? static_cast<uint32_t>(x % 256) << 24 : 0) |
                                                  static_cast<uint32_t>((x * 7 + y * 13) & 0xFFFFFF));
}

void drawCase(benchmark::State& state, bool alpha, double opacity, uint32_t tint) {
    Graphics screen(320, 240);
    Image picture;
    fill(picture, 320, 240, alpha);
    picture.getBitmap().setColorKey(picture.getBitmap().getPixel(5, 5) & 0xFFFFFF);
    picture.setOpacity(opacity);
    picture.setTint(tint);
    for (auto _ : state) screen.drawImage(picture, Rect(0, 0, 320, 240), Rect(0, 0, 320, 240));
}
void BM_DrawImageKeyed(benchmark::State& s) { drawCase(s, false, 1.0, 0); }
void BM_DrawImageAlpha(benchmark::State& s) { drawCase(s, true, 1.0, 0); }
void BM_DrawImageOpacityTint(benchmark::State& s) { drawCase(s, false, 0.5, 0x80FF0000u); }

void BM_FillRectAlpha(benchmark::State& state) {
    Graphics screen(320, 240);
    for (auto _ : state) screen.fillRectAlpha(Rect(0, 0, 320, 240), makeColor(10, 20, 30), 128);
}

void BM_TexturedFill(benchmark::State& state) {
    Image texture, target;
    fill(texture, 64, 64, false);
    texture.getBitmap().setColorKey(0x123456);
    auto gradation = std::make_unique<Gradation>();
    gradation->end = 200;
    texture.setGradation(std::move(gradation));
    target.create(320, 240);
    for (auto _ : state) fillTexturedQuad(texture, target, false, 40, 0, 0, 239, 319, 239, 279, 0);
}

void BM_CreateQuadImage(benchmark::State& state) {
    // The left side face of row 0 of a 320 × 240 view: near face height h × 4 / 3.
    Image texture, target;
    fill(texture, 64, 64, false);
    for (auto _ : state) createQuadImage(texture, 0, -40, 0, 280, 53, 213, 53, 27, target);
}

void BM_Snow(benchmark::State& state) {
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    setRandomState({1, 2, 3, 4});
    SnowEffect snow;
    snow.setArea(Rect(0, 0, 320, 240));
    snow.setParameters({{u"flakes", u"2000"}});
    Graphics screen(320, 240);
    for (auto _ : state) {
        clock->advance(16);
        snow.update();
        snow.drawArea(screen, 0, 0, 320, 240);
    }
    platform::setCurrentClock(nullptr);
}

std::string pngBytes;

// Qt's own reader decoding the same bytes once, the reference for our readers.
void readWithQImageReader(const std::string& encoded, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(encoded.data(), static_cast<qsizetype>(encoded.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
}

std::string jpegBytes;
std::string manyScansBytes;

// Our reader decoding the PNG once.
void loadPng() {
    Bitmap bitmap;
    bitmap.loadPNG(reinterpret_cast<const uint8_t*>(pngBytes.data()), pngBytes.size(), u"bench.png");
    benchmark::DoNotOptimize(bitmap.getBits());
}

// Our reader decoding the progressive JPEG once.
void loadJpeg() {
    Bitmap bitmap;
    bitmap.loadGIF(reinterpret_cast<const uint8_t*>(jpegBytes.data()), jpegBytes.size(), u".jpg", u"bench.jpg");
    benchmark::DoNotOptimize(bitmap.getBits());
}

void BM_PngBitmapLoad(benchmark::State& state) {
    for (auto _ : state) loadPng();
}

// Refused before decoding (a load that decodes it anyway takes the whole half minute).
void BM_JpegManyScansRefused(benchmark::State& state) {
    for (auto _ : state) {
        Bitmap bitmap;
        try {
            bitmap.loadGIF(reinterpret_cast<const uint8_t*>(manyScansBytes.data()), manyScansBytes.size(), u".jpg",
                           u"scans.jpg");
        } catch (const Exception&) {
        }
        benchmark::DoNotOptimize(bitmap.getBits());
    }
}

BENCHMARK(BM_DrawImageKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageOpacityTint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateQuadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBitmapLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegManyScansRefused)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Image picture;
        fill(picture, 1024, 1024, true);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                picture.getBitmap().setPixel(x, y, static_cast<uint32_t>((x ^ y) * 2654435761u));
        if (!picture.getBitmap().encodePNG(pngBytes)) return 1;
    }
    jpegBytes = picture_fixtures::patternJpeg(1024, 1024, false, true);
    manyScansBytes = picture_fixtures::manyScansJpeg(8192, 8192, 2000);
    if (jpegBytes.empty() || manyScansBytes.empty()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.reportTimesOf({{"BM_DrawImageKeyed", 0.5},
                            {"BM_DrawImageAlpha", 1.0},
                            {"BM_DrawImageOpacityTint", 1.5},
                            {"BM_FillRectAlpha", 0.3},
                            {"BM_TexturedFill", 3.0},
                            {"BM_CreateQuadImage", 2.0},
                            {"BM_Snow", 2.0},
                            {"BM_PngBitmapLoad", 40.0},
                            {"BM_JpegManyScansRefused", 1.0}});
    // Our readers against Qt's on the same bytes, timed in turn (bench/in_turn.h): timed one
    // benchmark after the other, the PNG ratio of the same code read 0.76x to 1.37x from one
    // sweep to the next. The scan count walks the JPEG once before Qt decodes it: a few per cent.
    const auto qtPng = [] { readWithQImageReader(pngBytes, "png"); };
    const auto qtJpeg = [] { readWithQImageReader(jpegBytes, "jpeg"); };
    reportTime("PNG 1024 x 1024 RGBA: Bitmap / QImageReader, in turn (CPU)", timeInTurn(3, 31, loadPng, qtPng).ratio(),
               1.25, "x");
    reportTime("progressive JPEG 1024 x 1024: Bitmap / QImageReader, in turn (CPU)",
               timeInTurn(3, 31, loadJpeg, qtJpeg).ratio(), 1.25, "x");
    return figureStatus();
}
