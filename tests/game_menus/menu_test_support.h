/*
 * Records what menus ask of their host and announce as play events, as text lines that a test
 * compares in order. HostedMenuTest installs a new host and its own sink once the base fixture is
 * set up, and removes both before that fixture is torn down. Play time and window alpha are plain
 * fields, so a test can set them directly.
 */
#pragma once
// The window fakes of tests/game plus a recording menu host and a recording transcript sink.
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "game/game_test_support.h"
#include "game/menus/menu_host.h"
#include "game/windows/play_events.h"

namespace menus_test {

class RecordingMenuHost : public game::MenuHost {
public:
    int64_t playTimeMs() override { return playTime; }
    void postCommand(int id) override { calls.push_back("post " + std::to_string(id)); }
    void toggleDisplayMode() override { calls.push_back("display"); }
    void saveAudioSettings() override {
        calls.push_back("save " + std::to_string(volume(game::AudioChannel::Bgm)) + " " +
                        std::to_string(volume(game::AudioChannel::Bgs)) + " " +
                        std::to_string(volume(game::AudioChannel::Se)));
    }
    int windowAlpha() override { return alpha; }
    void setWindowAlpha(int value) override { alpha = value; }
    // Empties the list as it returns it, so the next call gives only what was recorded since.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    int64_t playTime = 0;
    int alpha = 230;
    std::vector<std::string> calls;
};

// Named apart from the menus fixture's sink: one name, two definitions would be one class to the linker.
class TranscriptSink : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        lines.push_back(std::string(word) + (payload.empty() ? "" : " " + game::escapePlayPayload(payload, true)));
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

class HostedMenuTest : public game_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        host = std::make_shared<RecordingMenuHost>();
        game::setMenuHost(host);
        game::setPlayEventSink(&sink);
    }
    void TearDown() override {
        // The sink is a member registered by address, so it must be taken out before the fixture
        // is destroyed.
        game::setPlayEventSink(nullptr);
        game::setMenuHost(nullptr);
        WindowTest::TearDown();
    }

    std::shared_ptr<RecordingMenuHost> host;
    TranscriptSink sink;
};

}  // namespace menus_test
