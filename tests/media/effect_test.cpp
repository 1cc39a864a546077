/*
 * Tests of the timed screen effects: fades, shake, snow and clouds. The fixture installs a fake
 * clock, clears the shared EffectList, gives it an 8 x 8 area and seeds the random generator, so
 * that results can be worked out beforehand. A typical test moves the clock, calls update, which
 * turns elapsed time into state, and draws onto a small Graphics surface whose pixels it reads
 * back.
 */
#include <gtest/gtest.h>

#include "comma_locale.h"

#include <memory>

#include "foundation/random.h"
#include "media/effect.h"
#include "platform/clock.h"

namespace {

class EffectTest : public testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::FakeClock>(1000);
        previous = platform::setCurrentClock(clock);
        EffectList::getInstance().clear();
        EffectList::getInstance().setArea(Rect(0, 0, 8, 8));
        setRandomState({1, 2, 3, 4});
    }
    // The list and the current clock outlive the test, so both are put back; the effects are
    // cleared while the fake clock is still installed.
    void TearDown() override {
        EffectList::getInstance().clear();
        EffectList::getInstance().setArea(Rect(0, 0, 320, 240));
        platform::setCurrentClock(previous);
    }
    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Clock> previous;
};

uint32_t pixelAt(Graphics& g, int x, int y) { return g.getImage().getBitmap().getPixel(x, y); }

TEST_F(EffectTest, FadesCoverByElapsedTime) {
    const struct { int type; int duration; uint32_t at; uint32_t expected; int alive; } cases[] = {
        // alpha 127 at half time for both kinds: red 200·127/255 = 99 in the third byte
        {Effect::FadeIn, 1000, 500, 0x00630000u, 1},
        {Effect::FadeOut, 1000, 500, 0x00630000u, 1},
        {Effect::FadeIn, 1000, 1001, 0x00000000u, 0},
        {Effect::FadeOut, 1000, 1001, 0x00C80000u, 0},
        // A fade without duration ends at its first draw, without dividing by zero.
        {Effect::FadeIn, 0, 0, 0x00000000u, 0},
        {Effect::FadeOut, 0, 0, 0x00C80000u, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from the same time, so its fade is measured from its own creation.
        clock->set(1000);
        // Adding a fade replaces the earlier one of its type, so this pointer is used only within
        // its own case.
        Effect* fade = (new Effect(c.type, {c.duration, 200 << 16}))->add();
        clock->advance(c.at);
        fade->update();
        Graphics screen(2, 2);
        fade->draw(screen);
        EXPECT_EQ(pixelAt(screen, 1, 1), c.expected) << c.type << " at " << c.at;
        EXPECT_EQ(fade->getAlive(), c.alive);
    }
    // Each new fade replaced the one of its type.
    EXPECT_EQ(EffectList::getInstance().getEffects().size(), 2u);
    EXPECT_EQ(findEffect(Effect::FadeOut)->getParameters()[0], 0);
    EXPECT_TRUE(removeEffect(Effect::FadeOut));
    EXPECT_FALSE(removeEffect(Effect::FadeOut));
    EXPECT_EQ(createEffect(Effect::FadeIn, {}), findEffect(Effect::FadeIn));
    EXPECT_EQ(createEffect(7, {}), nullptr);
}

TEST_F(EffectTest, ShakeShiftsBySeededValues) {
    // Looks ahead at the two numbers the shake will draw, then rewinds the generator so that it
    // gets the same ones.
    const RandomState state = getRandomState();
    const uint32_t r1 = getRandomNumber(), r2 = getRandomNumber();
    setRandomState(state);
    Graphics screen(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) screen.getImage().getBitmap().setPixel(x, y, static_cast<uint32_t>(y * 16 + x));
    Effect shake(Effect::Shake, {});
    EXPECT_EQ(shake.getParameters()[0], 500);
    shake.draw(screen);
    // The first number moves the picture vertically, the second across, each by -5 to 4 pixels;
    // the pixel at (7, 7) therefore stays inside the 16 x 16 surface.
    const int dx = static_cast<int>(r2 % 10) - 5, dy = static_cast<int>(r1 % 10) - 5;
    EXPECT_EQ(pixelAt(screen, 7 + dx, 7 + dy), 7u * 16 + 7);
}

TEST_F(EffectTest, SnowParametersClampAndKeepBadText) {
    SnowEffect snow;
    // 0 flakes, opacity 2 and size 5000 are clamped to 1, 1.0 and 1024, while nan, inf and abc
    // leave the former values in place.
    snow.setParameters({{u"flakes", u"0"}, {u"opacity", u"2"}, {u"size", u"5000"}, {u"depth", u"nan"},
                        {u"speed", u"inf"}, {u"wind", u"abc"}, {u"color", u"305419896"}});
    EXPECT_EQ(snow.getFlakeCount(), 1);
    EXPECT_EQ(snow.getFlakes().size(), 1u);
    EXPECT_EQ(snow.getOpacity(), 1.0);
    EXPECT_EQ(snow.getMaximumSize(), 1024);
    EXPECT_EQ(snow.getDepth(), 3.0);
    EXPECT_EQ(snow.getSpeed(), 0.02);
    EXPECT_EQ(snow.getWind(), 0.0);
    EXPECT_EQ(snow.getColor(), 0x345678);  // 0x12345678, low 24 bits
    snow.setParameters({{u"flakes", u"50"}, {u"size", u"16"}});
    ASSERT_EQ(snow.getFlakes().size(), 50u);
    for (const Flake& flake : snow.getFlakes()) {
        EXPECT_GE(flake.size, 2);
        EXPECT_LE(flake.size, 16);
    }
}

TEST_F(EffectTest, SnowParametersReadADecimalPointInACommaLocale) {
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
    SnowEffect snow;
    // A leading space, a plus sign and an exponent have to be accepted too.
    snow.setParameters({{u"speed", u" 1.5"}, {u"wind", u"+0.25"}, {u"opacity", u"0.5e0"}});
    EXPECT_EQ(snow.getSpeed(), 1.5);
    EXPECT_EQ(snow.getWind(), 0.25);
    EXPECT_EQ(snow.getOpacity(), 0.5);
}

TEST_F(EffectTest, SnowCoverageSaturatesAndOpaqueFlakesPaintTheColour) {
    SnowEffect* snow = static_cast<SnowEffect*>(createEffect(Effect::Snow,
        {{u"flakes", u"10000"}, {u"size", u"1024"}, {u"depth", u"0"}, {u"opacity", u"1"}, {u"color", u"16711680"},
         {u"speed", u"0"}}));
    ASSERT_NE(snow, nullptr);
    clock->advance(16);
    snow->update();
    // Thousands of flakes over a still 8 × 8 area: the counts stop at 255 instead of wrapping.
    for (uint8_t count : snow->getCoverage()) ASSERT_EQ(count, 255);
    Graphics screen(8, 8);
    snow->drawArea(screen, 0, 0, 8, 8);
    EXPECT_EQ(pixelAt(screen, 3, 3), 0x00FF0000u);  // red 255 as pixel bytes 0, 0, 255
}

TEST_F(EffectTest, LongFrameDelaysCountAsOneHundredMilliseconds) {
    SnowEffect snow;
    snow.setArea(Rect(0, 0, 100, 100));
    snow.setParameters({{u"flakes", u"1"}, {u"size", u"2"}, {u"depth", u"0"}});
    clock->advance(1);
    snow.update();
    const Flake before = snow.getFlakes()[0];
    clock->advance(2000);
    snow.update();
    const Flake after = snow.getFlakes()[0];
    ASSERT_EQ(after.size, before.size);  // not respawned (the generator is seeded)
    // The 2000 ms delay counts as 100 in the expected fall, at the default speed of 0.02.
    EXPECT_NEAR(after.y - before.y, before.size / 300 * 100 * 0.02, 1e-12);

    auto picture = std::make_unique<Image>();
    ASSERT_TRUE(picture->create(4, 40));
    CloudEffect clouds(std::move(picture));
    clock->advance(5000);
    clouds.update();
    // Layer 2: 0 + 3 × 100 × −0.005 × 2 = −3 → below 0, so the picture's height.
    EXPECT_EQ(clouds.getOffset(2), 40.0);
    EXPECT_DOUBLE_EQ(clouds.getOffset(0), 40.0);
    // 50 ms is under the cap, so it counts in full: 3 × 50 × 0.005 × 2 = 1.5 less than 40.
    clock->advance(50);
    clouds.update();
    EXPECT_DOUBLE_EQ(clouds.getOffset(2), 40.0 - 1.5);
}

TEST_F(EffectTest, CloudsScrollWithWrapAround) {
    auto picture = std::make_unique<Image>();
    picture->getBitmap().setAlphaEnabled(true);
    ASSERT_TRUE(picture->create(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture->getBitmap().setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 30));
    auto* clouds = static_cast<CloudEffect*>((new CloudEffect(std::move(picture)))->add());
    // Full opacity keeps the picture's values unblended, so the low byte of a pixel tells its row:
    // 30 per row.
    clouds->getPicture().setOpacity(1.0);
    clock->advance(100);
    clouds->update();  // layer 2 wraps to 8
    clock->advance(100);
    clouds->update();  // 8 − 3 = 5
    ASSERT_EQ(static_cast<int>(clouds->getOffset(2)), 5);
    Graphics screen(8, 8);
    // With offset 5, screen row y shows picture row (y + 3) mod 8: row 0 shows row 3, value 90,
    // and row 4 shows row 7, value 210.
    clouds->drawArea(screen, 0, 0, 8, 8);
    // Rows 0..2 of the picture from screen row 5; rows 3..7 above it.
    EXPECT_EQ(pixelAt(screen, 0, 5) & 0xFF, 0u);
    EXPECT_EQ(pixelAt(screen, 0, 0) & 0xFF, 90u);
    EXPECT_EQ(pixelAt(screen, 0, 4) & 0xFF, 210u);
}

}  // namespace
