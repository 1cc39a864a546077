#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "map/floor_text.h"
#include "map/myr_map.h"
#include "map/photo_conversion.h"
#include "media/bitmap.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x808080;

PhotoPixels draw(int width, int height, const std::function<uint32_t(int, int)>& color) {
    PhotoPixels picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.colors.push_back(color(x, y));
    return picture;
}

// 32 x 32: white border and a white line across the middle.
PhotoPixels frame2x2(uint32_t line = kWhite, uint32_t ground = 0) {
    return draw(32, 32, [=](int x, int y) { return x == 0 || x == 31 || y == 0 || y == 16 || y == 31 ? line : ground; });
}

bool doorLeftPixel(int x, int y) { return y == 0 || y == 15 || x == 0 || x == 15 || x == 31 || (x == 13 && y >= 4 && y <= 11); }

std::string convert(const PhotoPixels& picture, int width, int height, int tile, int thickness,
                    const RemovedColors& removed = RemovedColors()) {
    MyrMap floor;
    floor.setWidth(width);
    floor.setHeight(height);
    PhotoGrid grid;
    grid.tileSize = tile;
    convertPhoto(picture, removed, grid, thickness, floor);
    return formatFloorCells(floor);
}

}  // namespace

TEST(PhotoConversionTest, WallsDoorsAndOneSidedDoors) {
    const PhotoPixels doorLeft = draw(32, 16, [](int x, int y) { return doorLeftPixel(x, y) ? kWhite : 0; });
    const PhotoPixels doorBoth = draw(32, 16, [](int x, int y) {
        return doorLeftPixel(x, y) || x == 16 || (x == 18 && y >= 4 && y <= 11) ? kWhite : 0;
    });
    const struct { const PhotoPixels* picture; int w, h, tile, thickness; const char* cells; } cases[] = {
        {nullptr, 2, 2, 16, 0, "0100010100 0101010000\n0100010100 0101010000\n"},
        {&doorBoth, 2, 1, 16, 2, "0102010100 0101010200\n"},
        // The second tile saw nothing on its west: a one-sided door on both bytes.
        {&doorLeft, 2, 1, 16, 2, "0103010100 0101010300\n"},
        // A floor larger than the picture: the sides written on its edge wrap around it.
        {nullptr, 3, 3, 16, 0, "0100010100 0100010000 0001000000\n0100000100 0100000000 0001000000\n"
                               "0000010000 0000010000 0000000000\n"},
        // Tile 8 with thickness 2 has no samples: every side becomes none.
        {nullptr, 4, 4, 8, 2, "0000000000 0000000000 0000000000 0000000000\n"
                                "0000000000 0000000000 0000000000 0000000000\n"
                                "0000000000 0000000000 0000000000 0000000000\n"
                                "0000000000 0000000000 0000000000 0000000000\n"},
    };
    const PhotoPixels frame = frame2x2();
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.picture ? *c.picture : frame, c.w, c.h, c.tile, c.thickness), c.cells) << c.cells;
}

TEST(PhotoConversionTest, RemovedColoursAndBackground) {
    const PhotoPixels grey = frame2x2(kGrey, kBlue);
    RemovedColors removed;
    EXPECT_EQ(convert(grey, 2, 2, 16, 0), "0101010100 0101010100\n0101010100 0101010100\n");
    EXPECT_TRUE(removed.remove(kBlue));
    EXPECT_FALSE(removed.remove(kBlue));
    EXPECT_EQ(removed.list().size(), 1u);
    EXPECT_EQ(convert(grey, 2, 2, 16, 0, removed), "0100010100 0101010000\n0100010100 0101010000\n");
    removed.setBackground(kGrey);
    EXPECT_EQ(convert(grey, 2, 2, 16, 0, removed), "0000000000 0000000000\n0000000000 0000000000\n");
    EXPECT_FALSE(removed.restore(0x123456));
    EXPECT_TRUE(removed.restore(kBlue));
    EXPECT_FALSE(removed.isRemoved(kBlue));
    EXPECT_TRUE(removed.isRemoved(kGrey | 0xFF000000));  // alpha is not part of a colour
}

// An offset or tile size that the picture does not reach gives no tiles; samples outside the
// picture count as removed instead of being read.
TEST(PhotoConversionTest, GridStaysInsideThePicture) {
    const PhotoPixels black = draw(100, 50, [](int, int) { return 0u; });
    PhotoGrid grid;
    EXPECT_EQ(grid.columnCount(black), 6);
    EXPECT_EQ(grid.rowCount(black), 3);
    grid.offsetX = 200;
    EXPECT_EQ(grid.columnCount(black), 0);
    grid.tileSize = 0;
    EXPECT_EQ(grid.rowCount(black), 0);

    MyrMap floor;
    floor.setWidth(3);
    floor.setHeight(3);
    const PhotoPixels tiny = draw(16, 16, [](int, int) { return kWhite; });
    PhotoGrid shifted;
    shifted.tileSize = 16;
    shifted.offsetX = 0;
    convertPhoto(tiny, RemovedColors(), shifted, 2, floor);
    EXPECT_EQ(floor.getCell(0, 0).north, 2);
}

// A loaded picture shares its bitmap's rows: the colours are its red, green and blue whatever
// the alpha; a file that does not load answers the loader's message.
TEST(PhotoConversionTest, LoadedPicturesKeepTheirRowsAndDropAlpha) {
    const auto folder = std::filesystem::temp_directory_path() / ("photo_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.create(3, 2));
    bitmap.setAlphaEnabled(true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bitmap.setPixel(x, y, static_cast<uint32_t>(x * 85) << 24 | (0x123456u + x + 16 * y));
    const std::u16string path = (folder / "alpha.png").u16string();
    ASSERT_TRUE(bitmap.saveAs(path));

    std::string error;
    const std::optional<PhotoPixels> picture = PhotoPixels::load(path, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_NE(picture->bitmap, nullptr);
    EXPECT_TRUE(picture->colors.empty());
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->at(0, 0), 0x123456u);
    EXPECT_EQ(picture->at(2, 1), 0x123456u + 2 + 16);
    PhotoGrid grid;
    grid.tileSize = 1;
    EXPECT_EQ(grid.columnCount(*picture), 3);

    EXPECT_FALSE(PhotoPixels::load((folder / "none.png").u16string(), error));
    EXPECT_EQ(error.rfind("Couldn't open", 0), 0u) << error;
    std::filesystem::remove_all(folder);
}
