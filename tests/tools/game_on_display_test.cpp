// The game program on a real X display with a window manager: what an offscreen window never
// shows — the frame the window manager gives the main window after it was placed, and the
// requests to end the program (SIGTERM, the main window's close box) while a modal box holds
// the program's loop.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game_on_display_fixture.h"

namespace {

namespace fs = std::filesystem;

// Generous: the sanitized game shares two cores with the other tests.
constexpr int kGameStartMs = 90000;
// Ending once asked: the settings written, the audio stopped, the leak check of the sanitized
// build; a program that ignores the request stays until killed.
constexpr int kGameEndMs = 60000;

class GameOnDisplay : public GameOnDisplayFixture {
protected:
    GameOnDisplay() : GameOnDisplayFixture("game-on-display") {}
    void SetUp() override {
        GameOnDisplayFixture::SetUp();
        fs::copy(fixturePath("game/shell/title"), project, fs::copy_options::recursive);
    }

    // The first visible window of the game titled `title` (a pattern), or empty.
    std::string waitForWindow(const std::string& title) {
        std::string found;
        x11::waitUntil(
            [&] {
                const std::vector<std::string> ids = game->windows(title);
                if (!ids.empty()) found = ids.front();
                return !found.empty() || !game->running();
            },
            kGameStartMs);
        return found;
    }

    // Two numbers xwininfo gives for the client (0 for a label it does not show).
    static std::pair<int, int> clientInfo(const std::string& window, const char* first, const char* second) {
        const std::string info = x11::tool({"xwininfo", "-id", window});
        const auto number = [&info](const char* label) {
            const size_t at = info.find(label);
            return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
        };
        return {number(first), number(second)};
    }
    static std::pair<int, int> clientSize(const std::string& window) {
        return clientInfo(window, "Width: ", "Height: ");
    }
    // The client's upper-left corner on the screen.
    static std::pair<int, int> clientPlace(const std::string& window) {
        return clientInfo(window, "Absolute upper-left X: ", "Absolute upper-left Y: ");
    }

    // Presses the main window's close box; as a user clicks again when nothing happened, a close
    // that reaches a loaded machine's game before it listens is asked again, within the same minute.
    void closeByItsBox(const std::string& window);
};

void GameOnDisplay::closeByItsBox(const std::string& window) {
    for (int waited = 0; waited < kGameEndMs && game->running(); waited += 5000) {
        x11::pressCloseBox(window);
        x11::waitUntil([&] { return !game->running(); }, 5000);
    }
}

}  // namespace

// The window shows the 640 x 480 picture unscaled inside the frame the window manager gives it,
// start after start, and opens again where it was closed. The first start has no stored size
// (the frame's margins, 0 before the window manager had framed the window, were once taken from
// the default: 638 x 455); the second reads the 640 x 480 client the first stored on closing,
// the numbers a run without a frame stores too (once read as the frame's size: 638 x 455 again),
// and is closed maximised: it stores its normal placement, not the maximised frame's.
TEST_F(GameOnDisplay, TheWindowShowsThePictureUnscaledStartAfterStart) {
    const auto stored = [this] {
        const std::string written = readBytes(settings);
        std::vector<int> numbers;
        for (const char* key : {"MainLeft=", "MainTop=", "MainWidth=", "MainHeight="}) {
            const size_t at = written.find(key);
            numbers.push_back(at == std::string::npos ? -1 : std::atoi(written.c_str() + at + std::strlen(key)));
        }
        return numbers;
    };
    std::pair<int, int> firstPlace;
    std::vector<int> firstStored;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        start();
        const std::string window = waitForWindow("Shell Test");
        ASSERT_FALSE(window.empty()) << game->err();
        // The window manager frames the window in the first frames: through them and a while
        // after, the client stays 640 x 480 (watched once; the stored size shows at once).
        ASSERT_TRUE(
            x11::waitUntil([&] { return x11::windowName(window).find(" FPS]") != std::string::npos; }, kGameStartMs));
        std::pair<int, int> other;
        if (round == 1) {
            x11::waitUntil(
                [&] {
                    const std::pair<int, int> size = clientSize(window);
                    if (size != std::make_pair(640, 480)) other = size;
                    return other.first != 0;
                },
                4000);
        }
        EXPECT_EQ(other, std::make_pair(0, 0)) << other.first << "x" << other.second;
        EXPECT_EQ(clientSize(window), std::make_pair(640, 480));
        const std::pair<int, int> place = clientPlace(window);
        if (round == 1) firstPlace = place;
        EXPECT_EQ(place, firstPlace);
        if (round == 2) {
            // Asked again, as a user double-clicks the title again: a window manager busy on a
            // loaded machine may drop a request that comes while the window is new.
            bool maximised = false;
            for (int waited = 0; waited < 20000 && !maximised; waited += 2000) {
                x11::sendClientMessage(window, "_NET_WM_STATE",
                                  {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, {1}, true);
                maximised = x11::waitUntil([&] { return clientSize(window).first > 640; }, 2000);
            }
            EXPECT_TRUE(maximised);
        }
        closeByItsBox(window);
        EXPECT_EQ(game->wait(kGameEndMs), 0) << game->err();
        const std::vector<int> numbers = stored();
        if (round == 1) firstStored = numbers;
        EXPECT_EQ(numbers, firstStored) << readBytes(settings);
        EXPECT_EQ(numbers[2], 640) << readBytes(settings);
        EXPECT_EQ(numbers[3], 480) << readBytes(settings);
        game.reset();
    }
}

// A stored placement off the screen (one left on a monitor that is gone, or numbers a hand wrote)
// opens whole on the screen at its stored size where that fits, and is stored so on closing: a
// window above the screen once had its top cut after its bottom was moved, and opened and was
// stored as a strip 120 high.
TEST_F(GameOnDisplay, AStoredPlacementOffTheScreenOpensWholeOnIt) {
    const struct {
        const char* name;
        const char* placement;
        std::pair<int, int> size;  // the client's
    } cases[] = {
        {"above the screen", "MainLeft=100\r\nMainTop=-1000\r\nMainWidth=640\r\nMainHeight=480\r\n", {640, 480}},
        {"left of it and below", "MainLeft=-5000\r\nMainTop=5000\r\nMainWidth=800\r\nMainHeight=600\r\n", {800, 600}},
        {"far up and right, of the largest size",
         "MainLeft=2147483647\r\nMainTop=-2147483648\r\nMainWidth=2147483647\r\nMainHeight=2147483647\r\n",
         {1024, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(settings, std::string("[Window]\r\n") + c.placement);
        start();
        const std::string window = waitForWindow("Shell Test");
        ASSERT_FALSE(window.empty()) << game->err();
        ASSERT_TRUE(
            x11::waitUntil([&] { return x11::windowName(window).find(" FPS]") != std::string::npos; }, kGameStartMs));
        const std::pair<int, int> size = clientSize(window);
        const std::pair<int, int> place = clientPlace(window);
        EXPECT_EQ(size, c.size) << size.first << "x" << size.second;
        EXPECT_GE(place.first, 0);
        EXPECT_GE(place.second, 0);
        closeByItsBox(window);
        EXPECT_EQ(game->wait(kGameEndMs), 0) << game->err();
        const std::string written = readBytes(settings);
        for (const std::string& line : {"MainWidth=" + std::to_string(c.size.first) + "\r\n",
                                        "MainHeight=" + std::to_string(c.size.second) + "\r\n"})
            EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
        const size_t top = written.find("MainTop=");
        ASSERT_NE(top, std::string::npos) << written;
        EXPECT_GE(std::atoi(written.c_str() + top + 8), 0) << written;
        game.reset();
    }
}

// A modal box ends with the program when the program is asked to end while it is up: SIGTERM
// during the start-up's box about a broken save, and the main window's close box during a
// script's run-time error box (the toolkit drops a close asked of a window a box blocks).
TEST_F(GameOnDisplay, AModalBoxGivesWayToSigtermAndToClosingTheWindow) {
    struct Case {
        const char* name;
        const char* save;    // Data/Save.xml, or nullptr
        const char* script;  // Scripts/Game.txt, or nullptr
        bool closeMain;      // else SIGTERM
    };
    const Case cases[] = {
        {"SIGTERM at the broken save's box", "<?xml version=\"1.0\"?><Save><broken", nullptr, false},
        {"the close box at a run-time error's box", nullptr, "trace(\"title\");\nwaitFrame(10);\nvar a = null;\na.b();\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.save) writeBytes(project / "Data" / "Save.xml", c.save);
        if (c.script) writeBytes(project / "Scripts" / "Game.txt", c.script);
        start();
        const std::string box = waitForWindow("^Quarnix$");
        ASSERT_FALSE(box.empty()) << game->err();
        if (c.closeMain) {
            const std::vector<std::string> mains = game->windows("^(game|Shell Test)");
            ASSERT_FALSE(mains.empty());
            closeByItsBox(mains.front());
        } else {
            ::kill(game->id(), SIGTERM);
        }
        EXPECT_EQ(game->wait(kGameEndMs), 0) << game->err();
        EXPECT_NE(readBytes(settings).find("FPS="), std::string::npos);
        game.reset();
        fs::remove(project / "Data" / "Save.xml");
        fs::remove(project / "Data" / "Save.xml.bak");
    }
}
