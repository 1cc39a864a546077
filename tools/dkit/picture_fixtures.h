#pragma once
// Hand-built picture files for the reader tests and `dkit picture fixtures`: BMPs of every
// supported depth (bottom-up and top-down) with the canonical BMP each must turn into, PNGs of
// every colour type written through libpng with their RGB(A) counterparts, a 2 × 2 GIF89a with a
// transparent index, a JPEG written by Qt, and damaged files of each kind.
#include <string>
#include <vector>

namespace picture_fixtures {

struct File {
    std::string name;   // relative path, "/" separated
    std::string bytes;
};

// Pixels as bytes blue, green, red, alpha, rows top-down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::string bgra;
};

// The canonical BMP (54-byte header, top-down, 32 bits) of the pixels.
std::string canonicalBmp(const Pixels& pixels);
// A BMP of the given depth (8, 16 = 5-6-5 bit fields, 15 = uncompressed 5-5-5, 24, 32) of a
// fixed 3 × 2 picture; `expected` receives the pixels a reader must produce.
std::string sampleBmp(int depth, bool topDown, Pixels* expected = nullptr);
// A PNG through libpng: colorType and bitDepth as libpng names them, interlaced or not;
// pixels are given as 8-bit RGBA and converted (grey uses the red byte); a palette picture
// gets a transparency chunk when any alpha is below 255.
std::string writePng(const Pixels& rgba, int colorType, int bitDepth, bool interlaced);
// A grey PNG of one shade, deflated at `compressionLevel` (0 stores the rows as they are, 9
// packs an 8192 x 8192 picture into some 80 KB).
std::string flatGreyPng(int width, int height, int compressionLevel);
// 2 × 2 GIF89a, palette black, red, green, blue, with a graphic control extension naming
// index 1 (red) transparent; pixels (row-major) 0, 1, 2, 3.
std::string sampleGif();
std::string sampleJpeg();
// A JPEG written by Qt of a width x height pattern: colour or grey, progressive (several
// scans, each a pass over the picture) or sequential.
std::string patternJpeg(int width, int height, bool grey, bool progressive);
// The headers of a grey progressive JPEG whose frame claims width x height, then `emptyScans`
// scans that code nothing: a small file asking the decoder for a pass over the whole frame per
// scan.
std::string manyScansJpeg(int width, int height, int emptyScans);

// Every fixture file, with the expected canonical BMPs ("X.expected.bmp"), ".dat" twins under
// "dat/", Graphics/pic.dat holding GIF bytes, and damaged files under "damaged/".
std::vector<File> buildAll();

}  // namespace picture_fixtures
