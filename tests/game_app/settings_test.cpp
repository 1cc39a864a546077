// The value forms of the settings file, the ranges its numbers are taken in, and how often the
// start-up reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/file_logger.h"
#include "game/app/delveran.h"
#include "game/app/game_app.h"
#include "game/app/run_game.h"
#include "game/app/settings_values.h"
#include "game/windows/game_settings.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"
#include "script/waitless_limit.h"

using namespace game::app;

TEST(SettingsValues, Colors) {
    const std::pair<const char16_t*, COLORREF> table[] = {
        {u"#0000FF", 0xFF0000}, {u"#0000ff", 0xFF0000}, {u"#FF8000", 0x0080FF}, {u"#12", 0x120000},
        {u"#12zz", 0x120000},   {u"FF0000", 0},         {u"#", 0},              {u"", 0},
        {u"#1234567", 0x674523},
    };
    for (const auto& [text, color] : table) EXPECT_EQ(parseSettingsColor(text), color) << std::u16string(text).size();
    EXPECT_EQ(formatSettingsColor(0xFF0000), u"#0000ff");
    EXPECT_EQ(formatSettingsColor(0xFFFFFF), u"#ffffff");
}

TEST(SettingsValues, Resolutions) {
    struct Case {
        const char16_t* text;
        int width, height;
    };
    const Case cases[] = {
        {u"800x600", 800, 600}, {u"800x600x2", 640, 480}, {u"800", 640, 480}, {u"", 640, 480},
        {u"12abcx34", 12, 34},  {u"x", 0, 0},             {u" 99x480", 99, 480},
    };
    for (const Case& c : cases) {
        const ResolutionText parsed = parseResolutionText(c.text);
        EXPECT_EQ(parsed.width, c.width);
        EXPECT_EQ(parsed.height, c.height);
    }
}

TEST(SettingsValues, RatioHasOneDecimalWhateverTheLocale) {
    EXPECT_EQ(formatRatio(2), u"2.0");
    EXPECT_EQ(formatRatio(1.6), u"1.6");
    EXPECT_DOUBLE_EQ(parseRatio(u"2", 1.6), 2.0);
    EXPECT_DOUBLE_EQ(parseRatio(u"abc", 1.6), 1.6);
}

// Numbers of any size in the settings file, as a hand or a project's archive writes them: the
// game takes each in its range and writes it back so. The frame rates of the pop-up menu's
// entries (96, 128, 999) stand; the script budget may be shortened, never lengthened.
TEST(GameSettingsFile, NumbersAreTakenInTheirRanges) {
    struct Case {
        const char* name;
        const char* text;
        int fps;
        uint32_t waitlessMs;
        int textSpeed;
        const char* written;  // lines the written file holds
    };
    const Case cases[] = {
        {"the extremes",
         "[Game]\r\nFPS=2147483647\r\nScriptWaitlessLimit=600000\r\n[GameSettings]\r\nTextSpeed=-2147483648\r\n"
         "[Window]\r\nPartyStyle=7\r\nBattleStyle=-3\r\nResolutionRatio=1e308\r\nfullscreenResolution=-1\r\n",
         999, 5000, 0,
         "FPS=999\r\n|TextSpeed=0\r\n|PartyStyle=0\r\n|BattleStyle=1\r\n|ResolutionRatio=1.6\r\n|fullscreenResolution=0\r\n"},
        {"the other ends",
         "[Game]\r\nFPS=-2147483648\r\nScriptWaitlessLimit=-5\r\n[GameSettings]\r\nTextSpeed=2147483647\r\n"
         "[Window]\r\nResolutionRatio=nan\r\n",
         30, 100, 10, "FPS=30\r\n|TextSpeed=10\r\n|ResolutionRatio=1.6\r\n"},
        {"values in range",
         "[Game]\r\nFPS=128\r\nScriptWaitlessLimit=300\r\n[GameSettings]\r\nTextSpeed=7\r\n[Window]\r\nBattleStyle=4\r\n",
         128, 300, 7, "FPS=128\r\n|TextSpeed=7\r\n|BattleStyle=4\r\n"},
        {"the pop-up's 90", "[Game]\r\nFPS=96\r\n", 96, 5000, 5, "FPS=96\r\n"},
    };
    const uint32_t budgetBefore = scriptWaitlessLimitMs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "game_settings_ranges";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path ini = folder / "game.ini";
        std::ofstream(ini, std::ios::binary) << c.text;
        {
            GameApp app;
            app.setIniPath(ini);
            app.loadSettings();
            EXPECT_EQ(static_cast<int>(app.getFrameRate()), c.fps);
            EXPECT_EQ(scriptWaitlessLimitMs(), c.waitlessMs);
            EXPECT_EQ(game::GameSettings::getInstance().getTextSpeed(), c.textSpeed);
        }
        std::ifstream in(ini, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string lines = c.written;
        for (size_t start = 0; start <= lines.size();) {
            const size_t end = std::min(lines.find('|', start), lines.size());
            EXPECT_NE(written.find(lines.substr(start, end - start)), std::string::npos)
                << lines.substr(start, end - start) << " in\n" << written;
            start = end + 1;
        }
        std::filesystem::remove_all(folder);
    }
    setScriptWaitlessLimitMs(budgetBefore);
}

namespace {

std::vector<std::string>& startUpWarnings() {
    static std::vector<std::string> lines;
    return lines;
}
void recordStartUpWarning(const std::string& line) { startUpWarnings().push_back(line); }

// Notes the settings file's reads once the start-up is done, and ends the play after two frames.
class StartUpReadsDriver : public PlayDriver {
public:
    void started(Delveran&) override { readsAtStart = platform::profileFileReads(); }
    void frameStart(int, Delveran&) override {}
    bool frameEnd(int frame, Delveran&) override { return frame >= 2; }
    void setFrame(int) override {}
    uint64_t readsAtStart = 0;
};

}  // namespace

// The start-up reads its settings file once, also one written just before it starts (such a file
// was read again by each of its first reads, nine times), and parses it once; a file with a line
// past the longest (here 900,000 CRs after "[Game]", 6 s of processor time in Release) is not a
// settings file: the game plays with its defaults, says so once naming the file, and leaves it
// as it was.
TEST(GameSettingsStartUp, TheFileIsReadOnceAndOneWithAnOverlongLineIsKeptUnread) {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "game_settings_start_up";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path project = folder / "project";
    std::filesystem::copy(std::filesystem::path(source) / "tests/fixtures/game/shell/title", project,
                          std::filesystem::copy_options::recursive);
    FileLogger::getInstance();  // its warning sink first, ours after it
    platform::setWarningSink(recordStartUpWarning);
    platform::ScopedRecordingNotifier notifier;
    const struct {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"a file written just before", "[Game]\r\nFPS=96\r\n", false},
        {"a line of 900,000 CRs", "[Game]" + std::string(900000, '\r'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path ini = folder / (std::string(c.refused ? "refused" : "fresh") + ".ini");
        std::ofstream(ini, std::ios::binary) << c.text;
        startUpWarnings().clear();
        StartUpReadsDriver driver;
        SessionOptions session;
        session.project = std::filesystem::weakly_canonical(project);
        session.iniPath = ini;
        session.driver = &driver;
        const uint64_t readsBefore = platform::profileFileReads();
        const SessionResult result = runSession(session);
        ASSERT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.lastFrame, 2);
        EXPECT_EQ(driver.readsAtStart - readsBefore, 1u);
        std::ifstream in(ini, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string notRead = "Settings not read: " + ini.string() + ": line 1 is longer than 65536 characters";
        const auto said = std::count(startUpWarnings().begin(), startUpWarnings().end(), notRead);
        if (c.refused) {
            EXPECT_TRUE(written == c.text) << written.size() << " bytes";
            EXPECT_EQ(said, 1);
        } else {
            EXPECT_NE(written.find("FPS=96\r\n"), std::string::npos) << written;
            EXPECT_NE(written.find("MainWidth="), std::string::npos) << written;
            EXPECT_TRUE(startUpWarnings().empty()) << startUpWarnings().front();
        }
    }
    platform::setWarningSink(nullptr);
    std::filesystem::remove_all(folder);
}
