// Bytes as the game's settings file through its readers: the window's stored rectangle, the
// gamepad buttons and action keys, the shortcuts, and GameApp::loadSettings (which writes every
// setting back at once) with saveSettings. Nothing may crash or overflow, the window rectangle
// always lies within the range a window can have, every number the game takes is in its range
// and is written so, and the written file is a fixed point: loading and saving it again writes
// the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/app/game_app.h"
#include "game/app/key_settings.h"
#include "game/app/settings_ranges.h"
#include "game/app/window_placement.h"
#include "game/windows/game_settings.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
#include "script/waitless_limit.h"
#include "../database/quiet_notifier.h"

namespace {

// A settings file of this run's own, removed at exit.
struct ScratchIni {
    ScratchIni() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/settings-ini-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        path = folder / "game.ini";
    }
    ~ScratchIni() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::filesystem::path path;
};

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void requireWithin(int value, int lowest, int highest) {
    if (value < lowest || value > highest) std::abort();
}

// The game's own reading and writing of the file.
void loadAndSaveSettings(const std::filesystem::path& ini) {
    std::string written;
    {
        game::app::GameApp app;
        app.setIniPath(ini);
        app.loadSettings();
        requireWithin(static_cast<int>(app.getFrameRate()), game::app::kLowestFrameRate, game::app::kHighestFrameRate);
        requireWithin(static_cast<int>(scriptWaitlessLimitMs()), kShortestWaitlessLimitMs, kLongestWaitlessLimitMs);
        requireWithin(game::GameSettings::getInstance().getTextSpeed(), game::app::kSlowestTextSpeed,
                      game::app::kFastestTextSpeed);
        requireWithin(platform::getProfileInt(u"Game", u"FPS", -1, ini), game::app::kLowestFrameRate,
                      game::app::kHighestFrameRate);
        requireWithin(platform::getProfileInt(u"Window", u"AlphaValue", -1, ini), 0, 255);
        requireWithin(platform::getProfileInt(u"Window", u"PartyStyle", -1, ini), 0, 1);
        requireWithin(platform::getProfileInt(u"Window", u"BattleStyle", -1, ini), 0, 4);
        requireWithin(platform::getProfileInt(u"GameSettings", u"TextSpeed", -1, ini), game::app::kSlowestTextSpeed,
                      game::app::kFastestTextSpeed);
        app.saveSettings();
        written = bytesOf(ini);
    }
    {
        game::app::GameApp again;
        again.setIniPath(ini);
        again.loadSettings();
        again.saveSettings();
    }
    if (bytesOf(ini) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchIni scratch;
    static const bool quiet = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)quiet;
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::filesystem::path& ini = scratch.path;
    const QRect monitor(0, 0, 1920, 1080), work(0, 0, 1920, 1040);
    const QRect rect = game::app::storedWindowRect(
        platform::getProfileInt(u"Window", u"MainLeft", 0, ini), platform::getProfileInt(u"Window", u"MainTop", 0, ini),
        platform::getProfileInt(u"Window", u"MainWidth", 640, ini), platform::getProfileInt(u"Window", u"MainHeight", 480, ini),
        monitor, work);
    // The whole window on the work area, at least the smallest window.
    if (!work.contains(rect) || rect.width() < game::app::kSmallestWindowWidth ||
        rect.height() < game::app::kSmallestWindowHeight)
        std::abort();
    game::app::loadGamepadSettings(ini);
    game::app::loadShortcutSettings(ini);
    loadAndSaveSettings(ini);
    return 0;
}
