/*
 * Checks that the menu host takes its volumes from the settings file, falls back to defaults
 * without one, and writes changed volumes back so that a later load finds them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/app/game_app.h"
#include "game/app/game_menu_host.h"

namespace {

using game::AudioChannel;

class GameMenuHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / "game_menu_host_test";
        std::filesystem::create_directories(folder);
        app.setIniPath(folder / "game.ini");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Order of the result: Bgm, Bgs, Se.
    std::vector<int> volumes(game::app::GameMenuHost& host) {
        return {host.volume(AudioChannel::Bgm), host.volume(AudioChannel::Bgs), host.volume(AudioChannel::Se)};
    }

    std::filesystem::path folder;
    game::app::GameApp app;
};

TEST_F(GameMenuHostTest, VolumesComeFromTheSettingsFileAtStartAndGoBack) {
    game::app::GameMenuHost host(app, nullptr);
    host.loadAudioSettings();  // no file: the defaults
    EXPECT_EQ(volumes(host), (std::vector<int>{100, 80, 100}));

    // The file leaves out the Bgs volume, which stays at 80, while a stored 0 is taken as a real
    // value and not as missing.
    std::ofstream(folder / "game.ini") << "[Audio]\r\nbgmVolume=30\r\nseVolume=0\r\n";
    host.loadAudioSettings();
    EXPECT_EQ(volumes(host), (std::vector<int>{30, 80, 0}));

    host.setVolume(AudioChannel::Bgs, 55);
    host.saveAudioSettings();
    // Changed after saving, so the 55 read back can only come from the file.
    host.setVolume(AudioChannel::Bgs, 10);
    host.loadAudioSettings();
    EXPECT_EQ(volumes(host), (std::vector<int>{30, 55, 0}));
}

}  // namespace
