// The game's real window on an X display with a window manager: a key held down acts once until
// it is released, under the X server's own auto-repeat (its default delay and rate), which
// sends the held key as pairs of release and press.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_dkit.h"
#include "starter_support.h"
#include "support/x11_session.h"

namespace {

namespace fs = std::filesystem;

// The title's menu chosen with OK counts itself in the settings file and opens again: each
// action of the key is one more.
constexpr const char* kCountingTitle =
    "var n = 0;\n"
    "while (true) {\n"
    "    menu([\"A\", \"B\"]);\n"
    "    n = n + 1;\n"
    "    IniFile.write(\"Count\", \"n\", \"\" + n);\n"
    "}\n";

// The count the title wrote (0 before its first write).
int countIn(const fs::path& ini) {
    std::error_code missing;
    if (!fs::exists(ini, missing)) return 0;
    const std::string text = readBytes(ini);
    const size_t section = text.find("[Count]");
    const size_t key = section == std::string::npos ? section : text.find("n=", section);
    return key == std::string::npos ? 0 : std::atoi(text.c_str() + key + 2);
}

TEST(GameWindowKeys, HoldingOkActsOnceUnderTheXServersRepeat) {
    x11::Session* session = x11::Session::shared();
    ASSERT_NE(session, nullptr) << x11::Session::missing();
    const fs::path scratch = makeScratchFolder("game_window_keys");
    const fs::path project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", scratch, "starter");
    writeBytes(project / "Scripts/Game.txt", kCountingTitle);
    const fs::path ini = scratch / "game.ini";
    const char* bin = std::getenv("KIT_BIN_DIR");
    const fs::path programs = bin ? bin : "build/bin";
    x11::Program game({(programs / "game").string(), "--project", project.string(), "--settings", ini.string()},
                      {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.started());
    std::string window;
    ASSERT_TRUE(x11::waitUntil(
        [&] {
            const auto windows = game.windows();
            if (!windows.empty()) window = windows.front();
            return !window.empty();
        },
        60000))
        << game.err();
    x11::tool({"xdotool", "windowactivate", "--sync", window});
    // The server's defaults: the first repeat after 660 ms, then 25 a second.
    x11::tool({"xset", "r", "on"});
    x11::tool({"xset", "r", "rate", "660", "25"});
    // The title's menu is up once a first tap counts.
    x11::tool({"xdotool", "key", "--window", window, "Return"});
    ASSERT_TRUE(x11::waitUntil([&] { return countIn(ini) == 1; }, 60000)) << game.err();
    x11::tool({"xdotool", "keydown", "Return"});
    x11::tool({"xdotool", "sleep", "2.8"});
    x11::tool({"xdotool", "keyup", "Return"});
    // A last tap shows that the window takes keys: one more, and only one.
    x11::tool({"xdotool", "sleep", "0.3", "key", "Return"});
    ASSERT_TRUE(x11::waitUntil([&] { return countIn(ini) >= 3; }, 30000)) << countIn(ini);
    x11::tool({"xdotool", "sleep", "0.3"});
    EXPECT_EQ(countIn(ini), 3) << "the held key acted again while held";
    game.stop();
    fs::remove_all(scratch);
}

}  // namespace
