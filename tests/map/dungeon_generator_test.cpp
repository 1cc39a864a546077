/*
 * Runs the dungeon generator on scripted, seeded and shared random draws and judges the floors by
 * their drawing, by general properties or by a hash of their cells. The caller sizes the floor and
 * sets the options first; generate then draws from the source it was constructed with and writes
 * the cells, after which the rooms and regions can be asked for. The same draws give the same
 * floor, which is what makes fixed drawings and hashes possible. A change in the number or order
 * of draws therefore shows up here even when the floors are still valid.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "map/dungeon_checks.h"
#include "map/dungeon_generator.h"
#include "map/floor_text.h"
#include "map/myr_map.h"

using generator::DungeonGenerator;

namespace {

// Answers the given draws, then zeros.
class ScriptedSource : public generator::RandomSource {
public:
    explicit ScriptedSource(std::deque<uint32_t> draws = {}) : draws(std::move(draws)) {}
    uint32_t next() override {
        ++count;
        // Running out is no error, so a script needs to list only the leading draws that matter.
        if (draws.empty()) return 0;
        const uint32_t value = draws.front();
        draws.pop_front();
        return value;
    }
    int count = 0;

private:
    std::deque<uint32_t> draws;
};

void makeFloor(MyrMap& floor, int width, int height) {
    floor.setWidth(width);
    floor.setHeight(height);
}

// Each call makes a new generator, so no rooms or regions carry over. The random source belongs to
// the caller and moves on with every call.
std::string generate(generator::RandomSource& random, MyrMap& floor, int layout, int deadEnds, int ratio = 60) {
    DungeonGenerator generator(random);
    generator.setLayout(layout);
    generator.setDeadEndMode(deadEnds);
    generator.setPassageRatio(ratio);
    generator.generate(&floor);
    return formatFloorDrawing(floor);
}

}  // namespace

// Every draw 0: all rooms are 1 x 1 and dropped, the maze takes the first open direction.
TEST(DungeonGeneratorTest, ZeroDrawsGiveTheFirstOpenDirection) {
    // Zero draws dig one corridor through all nine cells, from the top-left one to the
    // bottom-right one. Its two ends are the dead ends: DeadEndDoor puts a D at the way into each,
    // and DeadEndNone leaves just the top-right cell open and draws the others as #.
    const struct { int mode; const char* drawing; } cases[] = {
        {DungeonGenerator::DeadEndAsIs, "+-+-+-+\n| |   |\n+ + + +\n| | | |\n+ + + +\n|   | |\n+-+-+-+\n"},
        {DungeonGenerator::DeadEndDoor, "+-+-+-+\n| |   |\n+D+ + +\n| | | |\n+ + +D+\n|   | |\n+-+-+-+\n"},
        {DungeonGenerator::DeadEndNone, "+-+-+-+\n|# #| |\n+ + +-+\n|# # #|\n+ + + +\n|# # #|\n+-+-+-+\n"},
    };
    for (const auto& c : cases) {
        ScriptedSource zeros;
        MyrMap floor;
        makeFloor(floor, 3, 3);
        EXPECT_EQ(generate(zeros, floor, DungeonGenerator::Random, c.mode), c.drawing) << c.mode;
    }
}

TEST(DungeonGeneratorTest, HandWorkedRoomMazeAndDoor) {
    // With zeros alone the rooms would be 1 x 1 and dropped. The leading 2 is enough to get one
    // room of 3 x 3 in the top-left corner, and the maze fills the two columns to its right.
    ScriptedSource draws({2, 0, 0, 0, 0});
    MyrMap floor;
    makeFloor(floor, 5, 3);
    DungeonGenerator generator(draws);
    generator.setLayout(DungeonGenerator::Random);
    generator.setDeadEndMode(DungeonGenerator::DeadEndAsIs);
    generator.generate(&floor);
    EXPECT_EQ(formatFloorDrawing(floor),
              "+-+-+-+-+-+\n"
              "|     D | |\n"
              "+ + + + + +\n"
              "|     | | |\n"
              "+ + + + + +\n"
              "|     |   |\n"
              "+-+-+-+-+-+\n");
    ASSERT_EQ(generator.getRooms().size(), 1u);
    EXPECT_EQ(generator.getRooms()[0], Rect(0, 0, 3, 3));
    // The room has region 0 and the maze region 1. They keep separate numbers although the door in
    // the top row joins them.
    EXPECT_EQ(generator.getRegion(2, 2), 0);
    EXPECT_EQ(generator.getRegion(3, 0), 1);
}

TEST(DungeonGeneratorTest, OneCellFloorIsOneWalledOpenCell) {
    for (uint32_t seed : {1u, 5u, 99u}) {
        // No mode may close the cell, not even the one that does away with dead ends.
        for (int mode : {0, 1, 2}) {
            generator::SeededRandomSource random(generator::seedState(seed));
            MyrMap floor;
            makeFloor(floor, 1, 1);
            EXPECT_EQ(generate(random, floor, seed % 2, mode), "+-+\n| |\n+-+\n");
        }
    }
}

// Every size up to 8 x 8 (smaller than the rooms the generator may try), both layouts, the
// three dead-end modes: the properties hold and nothing is written outside the grids.
TEST(DungeonGeneratorTest, SmallFloorsKeepTheProperties) {
    MyrMap floor;  // one floor, resized: every run overwrites all cells inside the size
    for (int width = 1; width <= 8; ++width)
        for (int height = 1; height <= 8; ++height) {
            makeFloor(floor, width, height);
            for (int layout : {0, 1})
                for (int mode : {0, 1, 2})
                    for (uint32_t seed = 1; seed <= 50; ++seed) {
                        // Each run starts from its own seed, so the size, layout, mode and seed in
                        // the failure message are enough to repeat it alone. The loops make 8 * 8
                        // * 2 * 3 * 50 = 19200 runs.
                        generator::SeededRandomSource random(generator::seedState(seed));
                        DungeonGenerator generator(random);
                        generator.setLayout(layout);
                        generator.setDeadEndMode(mode);
                        generator.generate(&floor);
                        // The result is empty when all properties hold. Otherwise it names the
                        // property that failed and the cell where it did.
                        const auto failure = generator::checkGeneratedFloor(floor, generator, mode);
                        ASSERT_FALSE(failure) << width << "x" << height << " layout " << layout << " mode " << mode
                                              << " seed " << seed << ": " << failure->property << " at "
                                              << failure->x << "," << failure->y;
                    }
        }
}

TEST(DungeonGeneratorTest, LargeFloorsKeepTheProperties) {
    MyrMap floor;
    for (int size : {20, 100}) {
        makeFloor(floor, size, size);
        for (int layout : {0, 1})
            for (int mode : {0, 1, 2})
                for (uint32_t seed = 1; seed <= (size == 20 ? 20u : 2u); ++seed) {
                    generator::SeededRandomSource random(generator::seedState(seed));
                    DungeonGenerator generator(random);
                    generator.setLayout(layout);
                    generator.setDeadEndMode(mode);
                    generator.generate(&floor);
                    EXPECT_GT(generator.getRooms().size(), 0u);
                    const auto failure = generator::checkGeneratedFloor(floor, generator, mode);
                    ASSERT_FALSE(failure) << size << " layout " << layout << " mode " << mode << " seed " << seed
                                          << ": " << failure->property << " at " << failure->x << "," << failure->y;
                }
    }
}

TEST(DungeonGeneratorTest, SymmetricRoomsAreCentredOrMirrored) {
    generator::SeededRandomSource random(generator::seedState(3));
    MyrMap floor;
    makeFloor(floor, 20, 20);
    DungeonGenerator generator(random);
    generator.setLayout(DungeonGenerator::Symmetric);
    generator.setDeadEndMode(DungeonGenerator::DeadEndAsIs);
    generator.generate(&floor);
    ASSERT_GT(generator.getRooms().size(), 2u);
    for (const Rect& room : generator.getRooms()) {
        // The margins are equal when the left edge and the right end add up to the floor's width:
        // a room from 6 to 14 gives 20.
        const bool centred = room.x + room.right() == 20 && room.width % 2 == 0;
        // The mirror image starts where the room ends, counted from the other side: a room at x 2
        // with width 5 ends at 7, so its mirror starts at 20 - 7 = 13.
        const Rect mirror(20 - room.right(), room.y, room.width, room.height);
        bool mirrored = false;
        for (const Rect& other : generator.getRooms()) mirrored = mirrored || other == mirror;
        // A room whose mirror collided stands alone: it never straddles the centre.
        EXPECT_TRUE(centred || mirrored || room.right() <= 10 || room.x >= 10) << room.x << "," << room.y;
    }
}

// The program's clock-seeded generator and a private seeded one are the same path: with the
// shared state set to a seed's state they give the same floor.
TEST(DungeonGeneratorTest, SharedAndSeededSourcesAgree) {
    // The shared random state belongs to the whole program, so it is put back as soon as the first
    // floor is done.
    const RandomState saved = getRandomState();
    setRandomState(generator::seedState(7));
    generator::SharedRandomSource shared;
    MyrMap a;
    makeFloor(a, 20, 20);
    generate(shared, a, 0, 0);
    setRandomState(saved);
    generator::SeededRandomSource seeded(generator::seedState(7));
    MyrMap b;
    makeFloor(b, 20, 20);
    generate(seeded, b, 0, 0);
    EXPECT_EQ(hashFloorCells(a), hashFloorCells(b));
}

TEST(DungeonGeneratorTest, RunsAreIndependentAndRegionNumbersDoNotWrap) {
    // Gives the hash a brand-new generator reaches for a seed, as the yardstick for the reused one
    // below.
    const auto fresh = [](uint32_t seed, int firstRegion) {
        generator::SeededRandomSource random(generator::seedState(seed));
        MyrMap floor;
        makeFloor(floor, 20, 20);
        DungeonGenerator generator(random);
        generator.setFirstRegion(firstRegion);
        generator.setDeadEndMode(DungeonGenerator::DeadEndAsIs);
        generator.generate(&floor);
        return hashFloorCells(floor);
    };
    // A second run of one object equals a fresh object's run.
    generator::SeededRandomSource random(generator::seedState(4));
    DungeonGenerator generator(random);
    generator.setDeadEndMode(DungeonGenerator::DeadEndAsIs);
    MyrMap first;
    makeFloor(first, 20, 20);
    generator.generate(&first);
    // The generator goes on drawing from this same object, so assigning a new state to it reseeds
    // the second run without touching the generator. Rooms or regions left from the first run
    // would change the hash.
    random = generator::SeededRandomSource(generator::seedState(9));
    MyrMap second;
    makeFloor(second, 20, 20);
    generator.generate(&second);
    EXPECT_EQ(hashFloorCells(second), fresh(9, 0));
    // Region numbers past 253 would have wrapped into the cells' kind byte.
    EXPECT_EQ(fresh(9, 250), fresh(9, 0));
}

TEST(DungeonGeneratorTest, ArrayChecksItsRange) {
    // The grid is 3 wide and 2 high, so (2, 1) is its last cell, while (3, 0) and (0, 2) are one
    // past the end in each direction. Outside the range tryGet answers false, whereas get and set
    // throw.
    generator::Array2D<int> grid(3, 2, -1);
    int value = 0;
    EXPECT_TRUE(grid.tryGet(2, 1, value));
    EXPECT_FALSE(grid.tryGet(3, 0, value));
    EXPECT_THROW(grid.set(0, 2, 1), std::logic_error);
    EXPECT_THROW((void)grid.get(-1, 0), std::logic_error);
}

// Floors looked at once and kept: any change of draw order or rules shows here.
TEST(DungeonGeneratorTest, GoldenHashes) {
    // These values pin the present behaviour and do not prove it right. A deliberate change to the
    // draws or rules needs new values, taken after the floors have been looked at again.
    const struct { uint32_t seed; int layout; int mode; uint64_t hash; } cases[] = {
        {1, 0, 0, 0x7f6e667f607bec81ull},
        {2, 0, 0, 0xd4b695931bd5f3a4ull},
        {7, 0, 0, 0xcb6682968aa550d2ull},
        {7, 1, 2, 0xc37510fc5cb7b7a9ull},
    };
    MyrMap floor;
    makeFloor(floor, 20, 20);
    for (const auto& c : cases) {
        generator::SeededRandomSource random(generator::seedState(c.seed));
        generate(random, floor, c.layout, c.mode);
        EXPECT_EQ(hashFloorCells(floor), c.hash) << c.seed;
    }
}
