// Automatic tiles: the rule file, the neighbour conditions (with the crosswise lower
// diagonals), friends, borders and scaling, checked on the drawn pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/auto_tile_painter.h"
#include "media/graphics.h"
#include "platform/recording_notifier.h"

namespace {

// Four 8 x 8 pieces, each landing in its own quarter of the cell:
//   top-left     when the cell above and the one to the left differ;
//   top-right    always (no condition; its source is written in base 16 and 2);
//   bottom-left  when the lower-left cell differs (named "se");
//   bottom-right when the lower-right cell differs (named "sw").
constexpr const char16_t* kRules =
    u"<AutoTileList>"
    u"<AutoTilePainter id=\"lake\">"
    u"<piece src=\"0,0,8,8\" dest=\"0,0,8,8\" n=\"1\" w=\"1\"/>"
    u"<piece src=\"0x8,0b0,8,8\" dest=\"8,0,8,8\" n=\"\"/>"
    u"<piece src=\"16,0,8,8\" dest=\"0,8,8,8\" se=\"1\"/>"
    u"<piece src=\"24,0,8,8\" dest=\"8,8,8,8\" sw=\"1\"/>"
    u"<piece src=\"1,2,3\" dest=\"0,0,16,16\"/>"
    u"</AutoTilePainter>"
    u"<AutoTile no=\"5\" painter=\"lake\" friends=\"6\"/>"
    u"<AutoTile no=\"5\" painter=\"other\"/>"
    u"<AutoTile no=\"8\" painter=\"lake\"/>"
    u"<AutoTile no=\"7\" painter=\"none\"/>"
    u"</AutoTileList>";

// Every sheet pixel tells where it came from.
uint32_t sheetColor(int x, int y) { return 0x100000u | static_cast<uint32_t>(y << 8 | x); }

class AutoTilePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sheet.create(32, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x) sheet.getBitmap().setPixel(x, y, sheetColor(x, y));
        ASSERT_TRUE(painter.loadText(kRules));
        painter.setImage(&sheet);
    }
    // Paints the middle cell of a 3 x 3 grid (row by row) into a fresh 64 x 64 target.
    bool paintMiddle(const std::vector<uint16_t>& grid, const Rect& destination = Rect(0, 0, 16, 16)) {
        target.clear();
        painter.setCells(grid.data(), 3, 3);
        return painter.paint(target, grid[4], 1, 1, destination, -1);
    }
    // The sheet position drawn at a target pixel, or (-1, -1) when nothing was drawn there.
    std::pair<int, int> sourceAt(int x, int y) {
        const uint32_t value = target.getImage().getBitmap().getPixel(x, y) & 0xFFFFFFu;
        if (value == 0) return {-1, -1};
        return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF)};
    }
    // Which quarters were drawn: top-left, top-right, bottom-left, bottom-right.
    std::string quarters() {
        std::string drawn;
        for (auto [x, y] : {std::pair{1, 1}, {9, 1}, {1, 9}, {9, 9}}) drawn += sourceAt(x, y).first >= 0 ? '1' : '0';
        return drawn;
    }

    AutoTilePainter painter;
    Image sheet;
    Graphics target{64, 64};
    platform::ScopedRecordingNotifier notifier;
};

}  // namespace

TEST_F(AutoTilePainterTest, NeighbourConditionsChooseThePieces) {
    const struct {
        const char* what;
        std::vector<uint16_t> grid;
        const char* quarters;
    } cases[] = {
        {"surrounded by its family", {5, 5, 5, 5, 5, 5, 5, 5, 5}, "0100"},
        {"above and left differ", {5, 9, 5, 9, 5, 5, 5, 5, 5}, "1100"},
        {"only above differs", {5, 9, 5, 5, 5, 5, 5, 5, 5}, "0100"},
        {"friends are family", {5, 6, 5, 6, 5, 5, 5, 5, 5}, "0100"},
        {"lower-left differs: se", {5, 5, 5, 5, 5, 5, 9, 5, 5}, "0110"},
        {"lower-right differs: sw", {5, 5, 5, 5, 5, 5, 5, 5, 9}, "0101"},
        {"no friends: empty cells are family", {0, 0, 0, 0, 8, 0, 0, 0, 0}, "0100"},
        {"no friends: other tiles differ", {9, 9, 9, 9, 8, 9, 9, 9, 9}, "1111"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(paintMiddle(c.grid)) << c.what;
        EXPECT_EQ(quarters(), c.quarters) << c.what;
    }
    // The pieces copy their own source: the top-right one from (8, 0) given as "0x8,0b0".
    paintMiddle({5, 9, 5, 9, 5, 5, 5, 5, 5});
    EXPECT_EQ(sourceAt(0, 0), std::make_pair(0, 0));
    EXPECT_EQ(sourceAt(15, 7), std::make_pair(15, 7));
}

TEST_F(AutoTilePainterTest, BorderCellsCountMissingNeighboursAsFamily) {
    const std::vector<uint16_t> single = {5};
    painter.setCells(single.data(), 1, 1);
    target.clear();
    EXPECT_TRUE(painter.paint(target, 5, 0, 0, Rect(0, 0, 16, 16), -1));
    EXPECT_EQ(quarters(), "0100");
}

TEST_F(AutoTilePainterTest, ALargerCellScalesEveryPiece) {
    EXPECT_TRUE(paintMiddle({5, 5, 5, 5, 5, 5, 5, 5, 5}, Rect(10, 20, 32, 32)));
    // The top-right piece covers (26, 20) .. (41, 35), each source pixel twice.
    EXPECT_EQ(sourceAt(26, 20), std::make_pair(8, 0));
    EXPECT_EQ(sourceAt(41, 35), std::make_pair(15, 7));
    EXPECT_EQ(sourceAt(42, 20), std::make_pair(-1, -1));
    EXPECT_EQ(sourceAt(25, 20), std::make_pair(-1, -1));
}

TEST_F(AutoTilePainterTest, LookUpsKeepTheFirstMatchAndPlainTilesAreDeclined) {
    ASSERT_NE(painter.findAutoTile(5), nullptr);
    EXPECT_EQ(painter.findAutoTile(5)->painter, "lake");
    EXPECT_EQ(painter.findAutoTile(5)->friends, std::vector<int>{6});
    EXPECT_EQ(painter.findAutoTile(8)->friends, std::vector<int>{0});
    EXPECT_EQ(painter.findPainter("lake")->pieces.size(), 5u);
    EXPECT_EQ(painter.findPainter("lake")->pieces[4].src, Rect());
    EXPECT_EQ(painter.findPainter("none"), nullptr);
    // A painter id naming no painter, and a tile without an entry, are drawn plainly.
    EXPECT_FALSE(paintMiddle({0, 0, 0, 0, 7, 0, 0, 0, 0}));
    EXPECT_FALSE(paintMiddle({0, 0, 0, 0, 4, 0, 0, 0, 0}));
}

TEST_F(AutoTilePainterTest, AMissingOrBrokenRuleFileLeavesNoAutomaticTiles) {
    EXPECT_FALSE(painter.load(u"Data/NoSuchAutoTileList.xml"));
    EXPECT_TRUE(painter.getPainters().empty());
    EXPECT_TRUE(painter.getAutoTiles().empty());
    ASSERT_TRUE(painter.loadText(kRules));
    EXPECT_FALSE(painter.loadText(u"<AutoTileList><AutoTile no=\"5\""));
    EXPECT_EQ(painter.findAutoTile(5), nullptr);
    EXPECT_FALSE(paintMiddle({5, 5, 5, 5, 5, 5, 5, 5, 5}));
}
