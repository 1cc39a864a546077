// dkit game play with the system menu: its transcript events, the settings window's changes
// written to the settings file, and the screenshots against their goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of the system menu's words, without their frame numbers.
Lines menuEvents(const std::string& out) {
    static const std::vector<std::string> words = {"open", "close", "time", "posted", "setting"};
    Lines lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        const std::string rest = line.substr(first + 1);
        const std::string word = rest.substr(0, rest.find(' '));
        if (std::find(words.begin(), words.end(), word) != words.end()) lines.push_back(rest);
    }
    return lines;
}

// Keys one every 4 frames from frame 4, as `--key` arguments.
std::vector<std::string> keyArguments(const std::vector<std::string>& keys) {
    std::vector<std::string> args;
    for (size_t i = 0; i < keys.size(); ++i) {
        args.push_back("--key");
        args.push_back(std::to_string(4 * (i + 1)) + ":" + keys[i]);
    }
    return args;
}

TEST(SystemMenuPlay, OpensTwiceClosesWithTheKeyAndChangesSettings) {
    const auto folder = makeScratchFolder("system-menu-play");
    const std::string ini = (folder / "Game.ini").string();
    const std::string menuShot = (folder / "system-menu.png").string();
    const std::string settingsShot = (folder / "settings.png").string();
    std::vector<std::string> args = {"game", "play", "--project", fixturePath("game/system").string(), "--seed", "1",
                                     "--frames", "60", "--ini", ini, "--shot", "6:" + menuShot, "--shot",
                                     "50:" + settingsShot};
    const std::vector<std::string> keys = {"Menu", "Menu", "Menu", "Down", "Down", "Return", "Right",
                                           "Down", "Down", "Down", "Down", "Left", "X"};
    for (const std::string& arg : keyArguments(keys)) args.push_back(arg);
    const DkitResult result = runDkit(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const Lines expected = {
        "open system-menu 259 0 122 20", "time 100:00:00", "close system-menu",
        "open system-menu 259 0 122 20", "time 100:00:00", "open settings 20 20 600 232",
        "setting bgm 0",                 // BGM 10 wraps to 0
        "setting alpha 229",             // 230 shows 10, Left gives 9
        "setting saved",                 "close settings", "close system-menu",
    };
    EXPECT_EQ(menuEvents(result.out), expected) << result.out;
    const std::string written = readBytes(ini);
    EXPECT_NE(written.find("bgmVolume=0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("bgsVolume=80\r\n"), std::string::npos) << written;

    for (const std::string name : {"system-menu", "settings"}) {
        const DkitResult compare =
            runDkit({"picture", "compare", (folder / (name + ".png")).string(),
                     fixturePath("game/golden/menus/" + name + ".png").string(), "--tolerance", "8"});
        EXPECT_EQ(compare.status, 0) << name << ": " << compare.out << compare.err;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
