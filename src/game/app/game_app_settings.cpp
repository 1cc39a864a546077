// GameApp's settings file: the keys it reads at start-up, writes back at once (so the file
// always holds a complete, normalised set), and writes at shutdown and close.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <exception>

#include "foundation/file_logger.h"
#include "foundation/key_assignment.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "game/app/game_app.h"
#include "game/app/game_view.h"
#include "game/app/settings_ranges.h"
#include "game/app/settings_values.h"
#include "game/app/window_placement.h"
#include "game/windows/input_state.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "platform/ini_file.h"
#include "platform/ini_write_batch.h"
#include "script/waitless_limit.h"

namespace game::app {

namespace {

std::u16string number(int value) { return toWide(std::to_string(value)); }

// A party style of 1 is "Default", any other "Classic"; a battle style of 0 is "Default", 3 and 4
// the further arrangements only the settings file chooses, any other "Classic": each is kept as
// the one number of its meaning.
int partyStyleOf(int stored) { return stored == 1 ? 1 : 0; }
int battleStyleOf(int stored) { return stored == 0 || stored == 3 || stored == 4 ? stored : 1; }

// The fullscreen display mode (width in the low 16 bits, height in the high ones): one with a
// side outside 1..16384 lets the game choose (0).
int fullscreenModeOf(int stored) {
    const int width = stored & 0xFFFF;
    const int height = (stored >> 16) & 0xFFFF;
    if (stored < 0 || width < 1 || width > 16384 || height < 1 || height > 16384) return 0;
    return stored;
}

// A font face name longer than any font's is not a name: the default stays.
constexpr size_t kLongestFontName = 255;

}  // namespace

void GameApp::loadSettings() {
    const std::filesystem::path& ini = iniPath;
    auto readInt = [&](std::u16string_view section, std::u16string_view key, int defaultValue) {
        return platform::getProfileInt(section, key, defaultValue, ini);
    };
    auto readText = [&](std::u16string_view section, std::u16string_view key, std::u16string_view defaultValue) {
        return platform::getProfileString(section, key, defaultValue, ini);
    };

    GameInputState& input = gameInputState();
    input.resetGamepadMasks();
    setKeyAssignment(0, 'X');
    setKeyAssignment(1, 'Z');
    setKeyAssignment(2, 'S');
    setKeyAssignment(3, 'A');
    setKeyAssignment(10, 0x5D);

    // Every number is brought into its range here, before anything uses it: the file may hold
    // any text a hand or a project's archive wrote.
    if (readInt(u"Window", u"AlwaysOnTop", 0) != 0) setAlwaysOnTop(true);
    resolutionRatio = parseRatio(readText(u"Window", u"ResolutionRatio", u"1.6"), 1.6);
    if (!(resolutionRatio >= kLowestResolutionRatio && resolutionRatio <= kHighestResolutionRatio)) resolutionRatio = 1.6;
    platform::writeProfileString(u"Window", u"ResolutionRatio", formatRatio(resolutionRatio), ini);
    maintainAspect = readInt(u"Window", u"MaintainAspectRatio", maintainAspect ? 1 : 0) != 0;
    windowSettings->alpha = std::clamp(readInt(u"Window", u"AlphaValue", windowSettings->alpha), 0, 255);
    GameWindowStyle::getInstance().setPartyStyle(partyStyleOf(readInt(u"Window", u"PartyStyle", 0)));
    GameWindowStyle::getInstance().setBattleStyle(battleStyleOf(readInt(u"Window", u"BattleStyle", 0)));
    windowSettings->backgroundColor = parseSettingsColor(readText(u"Window", u"BackgroundColor", u"#000000"));
    windowSettings->textColor = parseSettingsColor(readText(u"Window", u"TextColor", u"#FFFFFF"));
    const std::u16string fontName = readText(u"Font", u"Name", windowSettings->fontName);
    if (!fontName.empty() && fontName.size() <= kLongestFontName) windowSettings->fontName = fontName;
    setFrameRate(std::clamp(readInt(u"Game", u"FPS", 60), kLowestFrameRate, kHighestFrameRate));
    // A script that computes this long (processor time, ms) without waiting for a frame is
    // ended with a run-time error, so the window keeps answering. The file may shorten the
    // budget, never lengthen it: a project's archive writes this file on the first start, and
    // the budget guards the player against that project's scripts.
    setScriptWaitlessLimitMs(static_cast<uint32_t>(std::clamp(
        readInt(u"Game", u"ScriptWaitlessLimit", kLongestWaitlessLimitMs), kShortestWaitlessLimitMs, kLongestWaitlessLimitMs)));
    windowSettings->blinking = readInt(u"Game", u"BlinkingCursorEnabled", 0) != 0;
    fullscreenResolution = fullscreenModeOf(readInt(u"Window", u"fullscreenResolution", 0));
    applyWindowSettings();

    GameSettings& settings = GameSettings::getInstance();
    settings.setListener(this);
    try {
        const ResolutionText resolution = parseResolutionText(readText(u"GameSettings", u"Resolution", u""));
        settings.setResolution(resolution.width, resolution.height);
        const std::u16string speed = readText(u"GameSettings", u"TextSpeed", u"");
        settings.setTextSpeed(
            speed.empty() ? 5 : std::clamp(readInt(u"GameSettings", u"TextSpeed", 5), kSlowestTextSpeed, kFastestTextSpeed));
    } catch (const std::exception& error) {
        showMessage(std::string_view(error.what()));
    }
    saveSettings();
}

void GameApp::saveSettings() {
    const std::filesystem::path& ini = iniPath;
    // The file is saved once, and only when a value changed.
    platform::IniWriteBatch batch;
    auto write = [&](std::u16string_view section, std::u16string_view key, const std::u16string& value) {
        platform::writeProfileString(section, key, value, ini);
    };
    write(u"Window", u"AlwaysOnTop", number(alwaysOnTop ? 1 : 0));
    write(u"Window", u"MaintainAspectRatio", number(maintainAspect ? 1 : 0));
    write(u"Window", u"AlphaValue", number(windowSettings->alpha));
    write(u"Window", u"BackgroundColor", formatSettingsColor(windowSettings->backgroundColor));
    write(u"Window", u"TextColor", formatSettingsColor(windowSettings->textColor));
    write(u"Font", u"Name", windowSettings->fontName);
    write(u"Game", u"FPS",
          number(static_cast<int>(std::clamp(getFrameRate(), float(kLowestFrameRate), float(kHighestFrameRate)))));
    write(u"Game", u"BlinkingCursorEnabled", number(windowSettings->blinking ? 1 : 0));
    write(u"Window", u"PartyStyle", number(GameWindowStyle::getInstance().getPartyStyle()));
    write(u"Window", u"BattleStyle", number(GameWindowStyle::getInstance().getBattleStyle()));
    write(u"Window", u"fullscreenResolution", number(fullscreenResolution));
    write(u"Logger", u"OutputType", number(FileLogger::getInstance().isEnabled() ? 1 : 0));
    write(u"GameSettings", u"TextSpeed", number(GameSettings::getInstance().getTextSpeed()));
    const LayoutMetrics& metrics = windowSettings->layout;
    write(u"GameSettings", u"Resolution",
          number(metrics.screenWidth) + u"x" + number(metrics.screenHeight));
}

// The stored placement is the frame's upper-left corner (where a move puts the window) and the
// client's size (the picture's area). The frame's size is not stored: its margins are the window
// manager's, unknown until it has framed the window and different under another one or none (a
// run without a frame stores the same numbers), so a stored frame size would change the picture's
// scale from one start to the next.
void GameApp::saveWindowPlacement() {
    if (!getView()) return;
    QWidget* window = getView()->window();
    keepNormalFrameCorner();
    const QPoint corner = normalFrameCorner;
    QSize client = window->size();
    if (!windowed) {
        client = normalGeometry.size();
    } else if (window->isMaximized()) {
        client = window->normalGeometry().size();
    }
    const std::filesystem::path& ini = iniPath;
    platform::IniWriteBatch batch;
    platform::writeProfileString(u"Window", u"MainLeft", number(corner.x()), ini);
    platform::writeProfileString(u"Window", u"MainTop", number(corner.y()), ini);
    platform::writeProfileString(u"Window", u"MainWidth", number(client.width()), ini);
    platform::writeProfileString(u"Window", u"MainHeight", number(client.height()), ini);
    platform::writeProfileString(u"Window", u"Zoomed", number(window->isMaximized() ? 1 : 0), ini);
}

void GameApp::keepNormalFrameCorner() {
    if (!getView()) return;
    const QWidget* window = getView()->window();
    if (windowed && !window->isMaximized() && !window->isFullScreen()) {
        normalFrameCorner = window->frameGeometry().topLeft();
    }
}

void GameApp::restoreWindowPlacement() {
    if (!getView()) return;
    QWidget* window = getView()->window();
    QScreen* screen = screenUnderCursor();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const std::filesystem::path& ini = iniPath;
    const int height = platform::getProfileInt(u"Window", u"MainHeight", kDefaultClientHeight, ini);
    const int width = platform::getProfileInt(u"Window", u"MainWidth", kDefaultClientWidth, ini);
    const int top = platform::getProfileInt(u"Window", u"MainTop", (screenRect.height() - 480) / 2, ini);
    const int left = platform::getProfileInt(u"Window", u"MainLeft", (screenRect.width() - 640) / 2, ini);
    const QRect placement = storedWindowRect(left, top, width, height, screen ? screen->geometry() : screenRect,
                                             screen ? screen->availableGeometry() : screenRect);
    window->resize(placement.size());
    window->move(placement.topLeft());
    normalFrameCorner = placement.topLeft();
}

}  // namespace game::app
