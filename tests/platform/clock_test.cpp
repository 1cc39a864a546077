/*
 * Tests the replaceable current clock, sleeps that a stop flag can end, and the event that threads
 * wait on. The fake clock's sleeps advance its counter, so the expected times are exact.
 * Installing a clock returns the one it replaced, and the tests put that one back at their end
 * because the setting outlives them.
 */
#include "platform/clock.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/manual_reset_event.h"
#include "platform/stop_flag.h"

namespace {

// Installs a fake clock for one test and puts the previous one back.
class FakeTime : public ::testing::Test {
protected:
    void SetUp() override { previous = platform::setCurrentClock(fake); }
    void TearDown() override { platform::setCurrentClock(previous); }
    // Starts 16 ms before the 32-bit counter wraps, so a sleep of 0x20 ends at 0x10.
    std::shared_ptr<platform::FakeClock> fake = std::make_shared<platform::FakeClock>(0xFFFFFFF0u);
    std::shared_ptr<platform::Clock> previous;
};

}  // namespace

TEST_F(FakeTime, CurrentClockIsReplaceableAndWrapsLikeAMillisecondCounter) {
    platform::Clock& clock = platform::currentClock();
    ASSERT_EQ(&clock, fake.get());
    const uint32_t start = clock.nowMs();
    clock.sleepMs(0x20);
    EXPECT_EQ(clock.nowMs(), 0x10u);
    // Unsigned subtraction wraps as well: 0x10 - 0xFFFFFFF0 is 0x20, the time really slept.
    EXPECT_EQ(clock.nowMs() - start, 0x20u);

    // Null brings back the steady clock, so currentClock still has an object to refer to.
    auto mine = platform::setCurrentClock(nullptr);
    EXPECT_EQ(mine, fake);
    EXPECT_NE(dynamic_cast<platform::SteadyClock*>(&platform::currentClock()), nullptr);
}

TEST(Clock, AReplacedClockStaysUsableByThoseHoldingItAndTheRealClockIsNeverReplaced) {
    // A worker holds the clock it found; the host replaces it and drops its own reference.
    auto fake = std::make_shared<platform::FakeClock>(77);
    const auto previous = platform::setCurrentClock(fake);
    platform::Clock& held = platform::currentClock();
    // From here the test owns no reference to the clock behind held, so it must be kept alive
    // elsewhere even after the next replacement.
    fake.reset();
    platform::setCurrentClock(std::make_shared<platform::FakeClock>(5));
    EXPECT_EQ(held.nowMs(), 77u);
    EXPECT_NE(&platform::realClock(), &platform::currentClock());
    EXPECT_NE(dynamic_cast<platform::SteadyClock*>(&platform::realClock()), nullptr);
    platform::setCurrentClock(previous);
}

TEST_F(FakeTime, InterruptibleSleepAdvancesTheClockUnlessStopped) {
    platform::StopFlag flag;
    EXPECT_TRUE(platform::sleepInterruptibly(500, flag));
    // The sum wraps to 484, which is 500 less the 16 ms before the wrap.
    EXPECT_EQ(fake->nowMs(), 0xFFFFFFF0u + 500u);
    flag.set();
    EXPECT_FALSE(platform::sleepInterruptibly(500, flag));
    EXPECT_EQ(fake->nowMs(), 0xFFFFFFF0u + 500u);
    flag.clear();
    EXPECT_FALSE(flag.isSet());
}

TEST(StopFlag, SettingItEndsARealSleepEarly) {
    platform::StopFlag flag;
    platform::ManualResetEvent sleeping(false);
    // Starts as true, so only a sleep that reports being stopped can make the check pass.
    bool slept = true;
    std::thread sleeper([&] {
        sleeping.set();
        slept = platform::sleepInterruptibly(600000, flag);
    });
    sleeping.wait();
    // The sleeper may not have begun its sleep yet; the flag stays set, so the sleep ends early in
    // either case.
    flag.set();
    // The join also makes it correct to read slept, a plain bool written by the other thread.
    sleeper.join();
    EXPECT_FALSE(slept);
}

TEST(ManualResetEvent, StartsSignalledAndReleasesEveryWaiterUntilReset) {
    platform::ManualResetEvent event;
    EXPECT_TRUE(event.isSet());
    // A wait of zero only polls, and passing it does not reset the event.
    EXPECT_TRUE(event.waitFor(0));
    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(0));

    // Both waiters pass on one set (the test would hang otherwise), and it stays set.
    std::thread a([&] { event.wait(); });
    std::thread b([&] { event.wait(); });
    event.set();
    a.join();
    b.join();
    EXPECT_TRUE(event.isSet());
}
