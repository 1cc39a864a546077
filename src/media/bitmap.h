#pragma once
// Bitmap: a 32-bit picture surface (one unshared QImage in Format_ARGB32, never premultiplied:
// rows top-down, stride = width × 4, bytes blue, green, red, alpha) loaded from PNG, BMP, GIF
// or JPEG and saved as PNG or BMP. Image wraps one Bitmap with what drawing needs: position,
// scale, opacity, tint, a grid of animation cells and an optional shading block.
//
// Pictures are used by one thread at a time; nothing here locks.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "media/color.h"

class Bitmap {
public:
    // The key value that matches no pixel (a COLORREF never has bits above 23 set).
    static constexpr COLORREF NoColorKey = 0xFF000000u;
    // Largest side that create accepts, and the pixel cap of decoded pictures (256 MB).
    static constexpr int MaxSide = 32766;
    static constexpr int64_t MaxPixels = int64_t{1} << 26;
    // The pixel memory every picture of the process may hold together: three of the largest.
    // A surface that would cross it is refused: create gives false with getLastError (and a
    // log line), a loader throws, naming the file. Each picture stays within MaxPixels alone,
    // so without a total a few small files of large zero pictures would take gigabytes.
    static constexpr int64_t MaxHeldBytes = MaxPixels * 4 * 3;
    // The bytes the surfaces of all pictures hold now.
    static int64_t heldBytes();
    // Sets the total (tests use a small one); returns the one in force before.
    static int64_t setHeldLimit(int64_t bytes);

    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap();

    // Zero-filled surface. 0 in either side: false silently; a negative width or a side of
    // 32,767 or more: false with a log line.
    virtual bool create(int width, int height);
    // A surface for a decoder that writes every pixel itself: checked as `create`, its bytes
    // are not cleared first (a picture load would otherwise write its memory twice).
    bool createForDecoding(int width, int height);
    virtual void release();
    // Writes PNG (".png" in any case) or BMP (any other name) through an atomic save; false
    // with getLastError() on failure, the old file untouched.
    virtual bool saveAs(const std::u16string& path);
    // Loads by extension (see bitmap.cpp) a picture whose path is stored in project data
    // (picture_io::resolveStored: an absolute path names nothing). Throws Exception for missing
    // and damaged PNG, GIF and JPEG files; a BMP that does not decode gives false with an empty
    // path.
    virtual bool load(const std::u16string& path);
    // The same for a path the program itself chose (picture_io::resolveProgramFile).
    bool loadProgramFile(const std::u16string& path);
    // The one message of every loader for a picture over MaxSide or MaxPixels.
    static std::u16string tooLargeMessage(int64_t width, int64_t height, std::u16string_view shownPath);

    virtual const std::u16string& getPath() const { return path; }
    virtual int getWidth() const { return surface.width(); }
    virtual int getHeight() const { return surface.height(); }
    virtual int getBitCount() const { return surface.isNull() ? 0 : 32; }
    virtual int getLineBytes() const { return stride; }
    virtual int getStride() const { return stride; }
    virtual uint8_t* getBits() { return surface.isNull() ? nullptr : bits; }
    virtual const uint8_t* getBits() const { return surface.isNull() ? nullptr : bits; }
    // No bounds checks: callers stay inside the surface.
    virtual uint32_t getPixel(int x, int y) const;
    virtual void setPixelRGB(int x, int y, COLORREF color);
    virtual void setPixel(int x, int y, uint32_t value);

    bool isEmpty() const { return surface.isNull(); }
    COLORREF getColorKey() const { return colorKey; }
    void setColorKey(COLORREF color) { colorKey = color & 0xFFFFFFu; }
    bool isColorKeyEnabled() const { return colorKeyEnabled; }
    void setColorKeyEnabled(bool enabled) { colorKeyEnabled = enabled; }
    bool hasAlpha() const { return alpha; }
    void setAlphaEnabled(bool enabled) { alpha = enabled; }
    const std::u16string& getLastError() const { return lastError; }
    void setPath(std::u16string newPath) { path = std::move(newPath); }
    // With the alpha flag on, every alpha byte becomes 255.
    void forceOpaque();
    // The surface itself, for QPainter and for copying; its memory never moves while the
    // surface lives.
    QImage& getImage() { return surface; }
    const QImage& getImage() const { return surface; }
    // Copies another surface pixel for pixel with its path and last error.
    void copyFrom(const Bitmap& other);

    // In-memory decoders, shared by the file loaders, the ".dat" twins and the fuzz targets.
    // decodeBMP: true on success; false with the path cleared and the surface empty.
    bool decodeBMP(const uint8_t* data, size_t size);
    // loadPNG / loadGIF: throw Exception naming `where` ("Bitmap::LoadPNGFile" /
    // "Bitmap::LoadGIFFile") and the path on any failure, leaving the surface empty.
    void loadPNG(const uint8_t* data, size_t size, const std::u16string& shownPath);
    // extension is ".gif", ".jpg" or ".jpeg" (lower case); anything else is refused.
    void loadGIF(const uint8_t* data, size_t size, std::u16string_view extension,
                 const std::u16string& shownPath);

    // Encoders used by saveAs (exposed for tests and tools).
    std::string encodeBMP() const;
    // False with lastError when libpng fails. Without the alpha flag every alpha byte of the
    // surface becomes 255 first.
    bool encodePNG(std::string& out);

private:
    using Resolve = std::optional<std::filesystem::path> (*)(const std::u16string&);
    bool loadWith(const std::u16string& path, Resolve resolve);
    bool createSurface(int width, int height, bool clear = true);
    bool createChecked(int width, int height, bool clear);
    // Takes a decoded picture (ARGB32) as the surface, checked as `create`, its pixels as they
    // are (the loader rewrites them, then applies the alpha flag); false when its size or format
    // is refused (the surface as it was) or the pictures' total is (the surface empty).
    bool adoptSurface(QImage&& image);
    // The size checks of `create` (the refusals of a bad size are logged).
    static bool sizeAccepted(int width, int height);
    // Takes `bytes` from the pictures' total for this surface; false, with lastError saying
    // so, when they would cross it.
    bool takeHeldBytes(int64_t bytes, int width, int height);
    // Gives this surface's bytes back and leaves the surface empty.
    void dropSurface();

    COLORREF colorKey = NoColorKey;
    bool colorKeyEnabled = true;
    bool alpha = false;
    QImage surface;
    uint8_t* bits = nullptr;
    int stride = 0;
    // What this surface took from the pictures' total.
    int64_t heldSurfaceBytes = 0;
    std::u16string path;
    std::u16string lastError;
};

// The lower-case extension of a path's file name, dot included ("" when the name has none):
// a dot in a folder name is not an extension, and the whole extension is kept (".jpeg").
std::u16string pictureExtension(std::u16string_view path);
// The same path with its extension replaced by ".dat" (appended when it has none).
std::u16string datTwinPath(std::u16string_view path);
// The GIF probe: the colour (red << 16 | green << 8 | blue) of the transparent index named by
// the first graphic control extension, -1 when there is none, -2 when the bytes are no GIF.
int64_t probeGifTransparentColor(const uint8_t* data, size_t size);

// The shading block attached to a texture before a textured fill: shade colour, start and end
// levels (0 none .. 255 entirely the shade colour), direction (0 per row, else per column).
struct Gradation {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t start = 0;
    uint8_t end = 0;
    uint8_t direction = 0;
};

class Image {
public:
    Image();
    // A new Image with default fields holding a pixel copy of other's surface, path, last
    // error and loaded flag (key, flags, position, scale, opacity and tint are not copied).
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();
    virtual void release();
    // Bitmap::load; on success the cell grid (columns, rows) follows the picture size. Loader
    // exceptions pass through.
    virtual bool load(const std::u16string& path);
    // The same for a path the program itself chose (Bitmap::loadProgramFile): a picture the
    // author picked in a file chooser may lie anywhere.
    bool loadProgramFile(const std::u16string& path);

    Bitmap& getBitmap() { return *bitmap; }
    const Bitmap& getBitmap() const { return *bitmap; }
    bool create(int width, int height);
    bool saveAs(const std::u16string& path) { return bitmap->saveAs(path); }
    int getWidth() const { return bitmap->getWidth(); }
    int getHeight() const { return bitmap->getHeight(); }
    bool isLoaded() const { return loaded; }
    void setColorKeyEnabled(bool enabled) { bitmap->setColorKeyEnabled(enabled); }
    // The kept path without its folders (extension kept).
    std::u16string getFileName() const;

    double getOpacity() const { return opacity; }
    void setOpacity(double value) { opacity = value; }
    uint32_t getTint() const { return tint; }
    // alpha << 24 | COLORREF; 0 = no tint.
    void setTint(uint32_t value) { tint = value; }
    int getX() const { return x; }
    int getY() const { return y; }
    void setPosition(int newX, int newY) { x = newX; y = newY; }
    double getScaleX() const { return scaleX; }
    double getScaleY() const { return scaleY; }
    void setScale(double sx, double sy) { scaleX = sx; scaleY = sy; }
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }
    void setCellSize(int width, int height);
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    Gradation* getGradation() const { return gradation.get(); }
    // Attaches (or with null removes) the shading block; the Image owns it.
    void setGradation(std::unique_ptr<Gradation> value) { gradation = std::move(value); }

    // A new picture of width × height (each capped at 4096) scaled nearest-neighbour from
    // source, with the source's alpha flag; alpha 255 where the source has no alpha flag.
    static std::unique_ptr<Image> createScaled(const Image& source, int width, int height);

private:
    void updateCells();

    std::unique_ptr<Bitmap> bitmap;
    int cellWidth = 16;
    int cellHeight = 16;
    int columns = 1;
    int rows = 1;
    double opacity = 1.0;
    uint32_t tint = 0;
    std::unique_ptr<Gradation> gradation;
    bool loaded = false;
    int x = 0;
    int y = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// True when the picture exists, or (in archive mode) its ".dat" twin does.
bool imageFileExists(const std::u16string& path);
