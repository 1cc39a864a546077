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
#include "game/app/settings_values.h"
#include "game/app/window_placement.h"
#include "game/windows/input_state.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "platform/ini_file.h"
#include "script/waitless_limit.h"

namespace game::app {

namespace {

std::u16string number(int value) { return toWide(std::to_string(value)); }

constexpr int kDefaultWaitlessLimitMs = 5000;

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

    if (readInt(u"Window", u"AlwaysOnTop", 0) != 0) setAlwaysOnTop(true);
    resolutionRatio = parseRatio(readText(u"Window", u"ResolutionRatio", u"1.6"), 1.6);
    platform::writeProfileString(u"Window", u"ResolutionRatio", formatRatio(resolutionRatio), ini);
    maintainAspect = readInt(u"Window", u"MaintainAspectRatio", maintainAspect ? 1 : 0) != 0;
    windowSettings->alpha = std::clamp(readInt(u"Window", u"AlphaValue", windowSettings->alpha), 0, 255);
    GameWindowStyle::getInstance().setPartyStyle(readInt(u"Window", u"PartyStyle", 0));
    GameWindowStyle::getInstance().setBattleStyle(readInt(u"Window", u"BattleStyle", 0));
    windowSettings->backgroundColor = parseSettingsColor(readText(u"Window", u"BackgroundColor", u"#000000"));
    windowSettings->textColor = parseSettingsColor(readText(u"Window", u"TextColor", u"#FFFFFF"));
    windowSettings->fontName = readText(u"Font", u"Name", windowSettings->fontName);
    setFrameRate(readInt(u"Game", u"FPS", 60));
    // A script that computes this long (processor time, ms) without waiting for a frame is
    // ended with a run-time error, so the window keeps answering.
    setScriptWaitlessLimitMs(
        static_cast<uint32_t>(std::clamp(readInt(u"Game", u"ScriptWaitlessLimit", kDefaultWaitlessLimitMs), 100, 600000)));
    windowSettings->blinking = readInt(u"Game", u"BlinkingCursorEnabled", 0) != 0;
    fullscreenResolution = readInt(u"Window", u"fullscreenResolution", 0);
    applyWindowSettings();

    GameSettings& settings = GameSettings::getInstance();
    settings.setListener(this);
    try {
        const ResolutionText resolution = parseResolutionText(readText(u"GameSettings", u"Resolution", u""));
        settings.setResolution(resolution.width, resolution.height);
        const std::u16string speed = readText(u"GameSettings", u"TextSpeed", u"");
        settings.setTextSpeed(speed.empty() ? 5 : readInt(u"GameSettings", u"TextSpeed", 5));
    } catch (const std::exception& error) {
        showMessage(std::string_view(error.what()));
    }
    saveSettings();
}

void GameApp::saveSettings() {
    const std::filesystem::path& ini = iniPath;
    auto write = [&](std::u16string_view section, std::u16string_view key, const std::u16string& value) {
        platform::writeProfileString(section, key, value, ini);
    };
    write(u"Window", u"AlwaysOnTop", number(alwaysOnTop ? 1 : 0));
    write(u"Window", u"MaintainAspectRatio", number(maintainAspect ? 1 : 0));
    write(u"Window", u"AlphaValue", number(windowSettings->alpha));
    write(u"Window", u"BackgroundColor", formatSettingsColor(windowSettings->backgroundColor));
    write(u"Window", u"TextColor", formatSettingsColor(windowSettings->textColor));
    write(u"Font", u"Name", windowSettings->fontName);
    write(u"Game", u"FPS", number(static_cast<int>(getFrameRate())));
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

void GameApp::saveWindowPlacement() {
    if (!getView()) return;
    QWidget* window = getView()->window();
    const QRect frame = windowed ? window->frameGeometry() : normalGeometry;
    const std::filesystem::path& ini = iniPath;
    platform::writeProfileString(u"Window", u"MainLeft", number(frame.left()), ini);
    platform::writeProfileString(u"Window", u"MainTop", number(frame.top()), ini);
    platform::writeProfileString(u"Window", u"MainWidth", number(frame.width()), ini);
    platform::writeProfileString(u"Window", u"MainHeight", number(frame.height()), ini);
    platform::writeProfileString(u"Window", u"Zoomed", number(window->isMaximized() ? 1 : 0), ini);
}

void GameApp::restoreWindowPlacement() {
    if (!getView()) return;
    QWidget* window = getView()->window();
    const QMargins frame = frameMarginsOf(*window);
    const int defaultWidth = 640 + frame.left() + frame.right();
    const int defaultHeight = 480 + frame.top() + frame.bottom();
    QScreen* screen = screenUnderCursor();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const std::filesystem::path& ini = iniPath;
    const int height = platform::getProfileInt(u"Window", u"MainHeight", defaultHeight, ini);
    const int width = platform::getProfileInt(u"Window", u"MainWidth", defaultWidth, ini);
    const int top = platform::getProfileInt(u"Window", u"MainTop", (screenRect.height() - 480) / 2, ini);
    const int left = platform::getProfileInt(u"Window", u"MainLeft", (screenRect.width() - 640) / 2, ini);
    restoredFrame = storedWindowRect(left, top, width, height, screen ? screen->geometry() : screenRect,
                                     screen ? screen->availableGeometry() : screenRect);
    placeFrame();
}

void GameApp::placeFrame() {
    if (!getView() || restoredFrame.isNull()) return;
    QWidget* window = getView()->window();
    // The values are the frame's: its position is where the frame goes (a window's move is its
    // frame's), its size less the frame's margins is the client's. The margins are known only
    // once the window manager has framed the window, so the size is set again when they appear.
    placedMargins = frameMarginsOf(*window);
    const QSize client = restoredFrame.marginsRemoved(placedMargins).size();
    placedClient = QSize(std::max(client.width(), 1), std::max(client.height(), 1));
    window->resize(placedClient);
    window->move(restoredFrame.topLeft());
}

void GameApp::followFrameMargins() {
    if (placementFrames <= 0 || !getView()) return;
    --placementFrames;
    QWidget* window = getView()->window();
    // A window resized since the placement (by the player or a driver) keeps its new size.
    if (window->size() != placedClient) {
        placementFrames = 0;
        return;
    }
    if (frameMarginsOf(*window) != placedMargins) placeFrame();
}

}  // namespace game::app
