#pragma once
// Fakes for the window tests: settable settings, fixed-width text, a key table as the frame's
// input, a fake clock, recorded sounds and message boxes. Everything is restored afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_audio.h"
#include "game/windows/game_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace game_test {

// A 640 x 480 surface that counts the texts drawn on it.
class CountingGraphics : public Graphics {
public:
    CountingGraphics() : Graphics(640, 480) {}
    void drawString(std::u16string_view, int, int) override { ++strings; }
    int strings = 0;
};

class RecordingGameAudio : public game::GameAudio {
public:
    void playSound(const std::u16string& name, bool) override { calls.push_back(u"se:" + name); }
    bool isSoundPlaying() override { return playing; }
    void playMusic(const std::u16string& name, int mode) override {
        calls.push_back(u"bgm:" + name + u":" + static_cast<char16_t>(u'0' + mode));
    }
    void playBGS(const std::u16string& name, int mode) override {
        calls.push_back(u"bgs:" + name + u":" + static_cast<char16_t>(u'0' + mode));
    }
    std::vector<std::u16string> take() { return std::exchange(calls, {}); }

    std::vector<std::u16string> calls;
    bool playing = false;
};

// The keys WindowTest makes the actions A (OK) and B (cancel).
inline constexpr int kOk = 'Z';
inline constexpr int kCancel = 'X';

// Installs the fakes for one test and restores the defaults afterwards.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_shared<game::SettableWindowSettings>();
        game::setWindowSettings(settings);
        game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(10));
        audio = std::make_shared<RecordingGameAudio>();
        game::setGameAudio(audio);
        keys = std::make_shared<KeyStateTable>();
        keys->setActionKey(ScriptInputState::kActionA, kOk);
        keys->setActionKey(ScriptInputState::kActionB, kCancel);
        setScriptInputState(keys);
        clock = std::make_shared<platform::FakeClock>(0);
        previousClock = platform::setCurrentClock(clock);
        game::refreshWindowSkin();
    }
    void TearDown() override {
        game::GameWindowContainer::reset();
        setScriptInputState(nullptr);
        game::setGameAudio(nullptr);
        game::setTextMeasurer(nullptr);
        game::setWindowSettings(nullptr);
        platform::setCurrentClock(previousClock);
        game::refreshWindowSkin();
    }
    // One frame: time moves on, the keys of the frame are pressed, then released afterwards by
    // the next frame's beginFrame.
    void nextFrame(std::initializer_list<int> pressed = {}, uint32_t ms = 16) {
        keys->beginFrame();
        for (int vk = 0; vk < 256; ++vk)
            if (keys->getKeyState(vk) != 0) keys->release(vk);
        clock->advance(ms);
        for (int vk : pressed) keys->press(vk);
    }

    std::shared_ptr<game::SettableWindowSettings> settings;
    std::shared_ptr<RecordingGameAudio> audio;
    std::shared_ptr<KeyStateTable> keys;
    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Clock> previousClock;
    platform::ScopedRecordingNotifier notifier;
};

}  // namespace game_test
