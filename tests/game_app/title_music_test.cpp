// The game's first frame does not wait for the synthesiser: the starter's title asks for its
// MIDI music before its first frame, the synth (whose soundfont takes a while to load) is made
// on a worker, and the music starts once it is ready.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../media/audio/gated_synths.h"
#include "game/app/delveran.h"
#include "game/app/run_game.h"
#include "media/audio/audio_manager.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"

namespace {

namespace fs = std::filesystem;

// At the end of the first frame notes whether the synth had been made, opens the gate, and
// ends the run once the music has sent a note (or after 5 s).
class FirstFrameDriver : public game::app::PlayDriver {
public:
    FirstFrameDriver(GatedSynths& synths, platform::FakeClock& clock) : synths(synths), clock(clock) {}
    void setFrame(int frame) override { clock.set(static_cast<uint32_t>(16 * frame)); }
    void frameStart(int, game::app::Delveran&) override {}
    bool frameEnd(int frame, game::app::Delveran& game) override {
        if (frame == 1) {
            firstShown = game.getShownFrames() > 0;
            musicAtFirstFrame = audio::AudioManager::getInstance().getBgm().getCurrentPath();
            madeAtFirstFrame = synths.made.load();
            synths.open.set();
        }
        noteSounded = synths.waitForSent("9", 5000);
        return true;
    }

    bool firstShown = false;
    std::u16string musicAtFirstFrame;
    int madeAtFirstFrame = -1;
    bool noteSounded = false;

private:
    GatedSynths& synths;
    platform::FakeClock& clock;
};

TEST(TitleMusic, TheFirstFrameIsShownWhileTheSynthLoadsAndTheMusicStartsOnceItIsReady) {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path folder = fs::temp_directory_path() / "title_music_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(source) / "resources" / "starter", folder / "starter", fs::copy_options::recursive);
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    platform::ScopedRecordingNotifier notifier;
    GatedSynths synths;

    FirstFrameDriver driver(synths, *clock);
    game::app::SessionOptions session;
    session.project = fs::weakly_canonical(folder / "starter");
    session.iniPath = folder / "game.ini";
    session.driver = &driver;
    const game::app::SessionResult result = game::app::runSession(session);
    platform::setCurrentClock(nullptr);
    fs::remove_all(folder);

    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(driver.firstShown);
    EXPECT_EQ(driver.musicAtFirstFrame, u"Audio/BGM/title.mid");
    EXPECT_EQ(driver.madeAtFirstFrame, 0);
    EXPECT_TRUE(driver.noteSounded);
    EXPECT_EQ(synths.made.load(), 1);
}

}  // namespace
