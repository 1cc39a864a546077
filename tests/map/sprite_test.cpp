/*
 * Checks the map's drawable objects with small numbers that can be worked out by hand: colour
 * codes, the animation clock, steps from cell to cell, drawing, and the defaults of sprites and
 * maps. Time comes in as plain numbers, to an animation as an argument and to a GameObject through
 * the shared FrameClock, so a test sets that clock before it calls update(). The sound sink is
 * process-wide as well and is reset by the test that sets it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/text_conversion.h"
#include "map/abstract_map.h"
#include "map/color_code.h"
#include "map/frame_clock.h"
#include "map/sprite.h"

namespace {

class TestMap : public AbstractMap {
public:
    bool save() override { return true; }
};

TEST(ColorCode, ParsesAndFormats) {
    const struct { const char16_t* text; COLORREF expected; } cases[] = {
        {u"#ff00ff", 0xFF00FF}, {u"#0000FF", 0xFF0000}, {u"#102030", 0x302010},
        {u"", 0}, {u"#", 0}, {u"ff0000", 0},
        // Nine digits wrap in 32 bits instead of overflowing.
        {u"#123456789", 0x23896745u},  // 0x23456789 with its first and third bytes swapped
    };
    // The red byte is the lowest in a COLORREF, so #102030 gives 0x302010. Text without # or
    // without digits gives 0.
    for (const auto& c : cases) EXPECT_EQ(parseColorCode(c.text), c.expected) << toMultiByte(c.text);
    EXPECT_EQ(formatColorCode(makeColor(0x12, 0xAB, 0x05)), u"#12ab05");
    EXPECT_EQ(parseColorCode(formatColorCode(0x00C0FFEEu)), 0x00C0FFEEu);
}

TEST(Animation, FramesLoopAndSound) {
    AnimationList animation;
    for (int time : {100, 100, 200}) animation.frames.push_back({Rect(time, 0, 1, 1), time});
    std::vector<std::u16string> played;
    setAnimationSoundSink([&played](const std::u16string& sound, int mode) {
        EXPECT_EQ(mode, 1);
        played.push_back(sound);
    });
    animation.sound = u"step.wav";
    // Frames last 100, 100 and 200 ms, and a frame begins exactly at the sum of those before it:
    // 99 still shows frame 0, 100 shows frame 1. update(0) leaves the clock where the loop set it.
    const struct { int elapsed; int frame; } steps[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {399, 2}};
    for (const auto& step : steps) {
        animation.elapsed = step.elapsed;
        animation.update(0);
        EXPECT_EQ(animation.currentFrame, step.frame) << step.elapsed;
    }
    // The cycle is 400 ms long: the clock goes back to 0 and then takes the 16 ms. The sound is
    // not played in this call, since it starts when update() finds elapsed at 0 on entry.
    animation.elapsed = 400;
    animation.update(16);
    EXPECT_EQ(animation.currentFrame, 0);
    EXPECT_EQ(animation.elapsed, 16);
    EXPECT_EQ(played.size(), 1u);  // at elapsed 0 only
    animation.elapsed = 0;
    animation.update(16);
    EXPECT_EQ(played.size(), 2u);  // again after wrapping

    animation.loop = false;
    animation.elapsed = 500;
    animation.currentFrame = 2;
    animation.update(16);
    EXPECT_EQ(animation.currentFrame, 2);
    EXPECT_EQ(animation.elapsed, 516);
    // The sink refers to the local played, so it must be removed before the test returns.
    setAnimationSoundSink(nullptr);
}

// Decides on one step east when standing still.
class Walker : public GameObject {
public:
    int steps = 0;
    int duration = 200;
    void decideMove() override {
        // steps is the number of steps still allowed; at 0 or below the object stays standing
        // until a test sets it again.
        if (steps-- <= 0) return;
        setVelocity(1, 0);
        setStepDuration(duration);
    }
};

TEST(GameObjectTest, StepsLandOnTheNextCell) {
    TestMap map;
    map.setCellSize(32);
    Walker object;
    object.initialize();
    object.setMap(&map);
    object.setColumn(2);  // own cell size 16: pixel 32
    EXPECT_EQ(object.getPixelX(), 32);
    FrameClock::getInstance().setElapsed(16);
    object.steps = 1;
    object.update();  // step start at 32, 16 ms in
    EXPECT_EQ(object.getPixelX(), 32 + 16 * 32 / 200);
    // The position is computed from the step's start and its total time: 192 * 32 / 200 = 30, so
    // pixel 62. Adding the 2 pixels of the first frame twelve times would reach just 56.
    for (int frame = 2; frame <= 12; ++frame) object.update();
    EXPECT_EQ(object.getPixelX(), 32 + 192 * 32 / 200);
    object.update();  // 208 ms > 200: the step ends exactly one map cell further
    EXPECT_EQ(object.getPixelX(), 64);
    EXPECT_EQ(object.getColumn(), 4);  // 64 / its own cell size
    EXPECT_EQ(object.getDx(), 0);
    EXPECT_EQ(object.getStepTimer(), 0);

    // A step without duration ends at once, even in a frame of 0 ms.
    FrameClock::getInstance().setElapsed(0);
    object.steps = 1;
    object.duration = 0;
    object.update();
    EXPECT_EQ(object.getPixelX(), 96);
}

TEST(GameObjectTest, DrawingFramesAndPlainSprites) {
    TestMap map;
    map.setCellSize(32);
    auto sheet = std::make_shared<Image>();
    ASSERT_TRUE(sheet->create(16, 48));
    sheet->getBitmap().setColorKeyEnabled(false);
    for (int y = 0; y < 48; ++y) sheet->getBitmap().setPixel(0, y, 0x00FFFFFFu);
    GameObject object;
    object.initialize();
    object.setMap(&map);
    object.setImage(sheet);
    object.setPixelX(64);
    object.setPixelY(64);
    object.setAction(u"walk");
    object.setDirection(Direction::South);
    EXPECT_EQ(object.getDirectionName(), u"South");
    object.getAnimations()[u"walkSouth"].frames.push_back({Rect(0, 0, 16, 48), 100});
    Graphics screen(200, 200);
    object.drawAt(screen, 0, 0);
    // Centred on the 32-pixel cell, bottom on its bottom edge: x 64 + 8, y 64 + 32 − 48.
    EXPECT_EQ(screen.getImage().getBitmap().getPixel(72, 48) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.getImage().getBitmap().getPixel(72, 47) & 0xFFFFFF, 0u);

    // Without an animation for the key: the whole picture at the pixel position.
    object.setDirection(Direction::North);
    Graphics plain(200, 200);
    // walkNorth has no animation. The view starts at (10, 10), so pixel 64 lands on 64 - 10 = 54.
    object.drawAt(plain, 10, 10);
    EXPECT_EQ(plain.getImage().getBitmap().getPixel(54, 54) & 0xFFFFFF, 0xFFFFFFu);
    object.setImage(nullptr);
    object.setColor(static_cast<int>(makeColor(255, 0, 0)));
    object.setOpacity(1.0);
    Graphics filled(200, 200);
    object.drawAt(filled, 0, 0);
    EXPECT_EQ(filled.getImage().getBitmap().getPixel(79, 79), 0x00FF0000u);
}

TEST(SpriteTest, ViewTestAndText) {
    Sprite sprite;
    // Both limits belong to the view: -16 and 512 are in, -17 and 513 out.
    const struct { int x, y; bool inView; } cases[] = {{-16, -16, true}, {513, 0, false}, {512, 512, true}, {-17, 0, false}};
    for (const auto& c : cases) {
        sprite.setPixelX(c.x);
        sprite.setPixelY(c.y);
        EXPECT_EQ(sprite.isInView(0, 0), c.inView) << c.x << "," << c.y;
    }
    // The last case above left the sprite at (-17, 0), and this text and the moves below build on
    // it.
    EXPECT_EQ(sprite.toString(), u"X:-17, Y:0, W:16, H:16");
    EXPECT_FALSE(sprite.isActive());
    sprite.setVelocity(2, 3);
    sprite.update();
    EXPECT_EQ(sprite.getPixelX(), -17);
    sprite.setActive(true);
    sprite.update();
    EXPECT_EQ(sprite.getPixelX(), -15);

    GameObject object;
    EXPECT_TRUE(object.isFacing(Direction::West));
    object.setDirection(Direction::East);
    EXPECT_TRUE(object.isFacing(Direction::East));
    EXPECT_FALSE(object.isFacing(Direction::West));
}

TEST(AbstractMapTest, Defaults) {
    TestMap map;
    EXPECT_EQ(map.getEnemyTableID(), -1);
    EXPECT_EQ(map.getCellSize(), 16);
    EXPECT_EQ(map.getDoorSe(), u"door.wav");
    EXPECT_EQ(map.getViewRect(), Rect(0, 0, 320, 240));
    map.setName(1, u"Town");
    EXPECT_EQ(map.getName(1), u"Town");
    EXPECT_EQ(map.getName(0), u"");
    EXPECT_FALSE(map.saveAsImage("x.png", 0, 0));
}

}  // namespace
