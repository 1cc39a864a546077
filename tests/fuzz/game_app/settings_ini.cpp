// Bytes as the game's settings file through its readers: the window's stored rectangle, the
// gamepad buttons and action keys, and the shortcuts. Nothing may crash or overflow, and the
// window rectangle always lies within the range a window can have.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/app/key_settings.h"
#include "game/app/window_placement.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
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
    if (rect.width() < 1 || rect.height() < 1 || rect.width() > game::app::kLargestWindowSide ||
        rect.height() > game::app::kLargestWindowSide)
        std::abort();
    game::app::loadGamepadSettings(ini);
    game::app::loadShortcutSettings(ini);
    return 0;
}
