// A still screen is neither drawn nor shown again: the starter's title, run by the program's own
// session on a copy of the shipped starter, repaints its window only when the picture changed
// (the menu's cursor moved), and draws its logical screen again only when something may have
// changed it (a key, a blinking cursor, a script at work), never while it stands still.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "game/app/delveran.h"
#include "game/app/game_view.h"
#include "game/app/run_game.h"
#include "game/windows/scene.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"

namespace {

namespace fs = std::filesystem;

// Paint events of the game's view.
class ViewPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Frames 1-20 start the title; 21-80 stand still; Down goes in at 81 and 82-90 follow it.
// Records the shown frames and paints of each stretch.
class StillTitleDriver : public game::app::PlayDriver {
public:
    explicit StillTitleDriver(platform::FakeClock& clock) : clock(clock) {}

    void started(game::app::Delveran& game) override {
        if (game.getView()) game.getView()->installEventFilter(&counter);
    }
    void setFrame(int frame) override { clock.set(static_cast<uint32_t>(16 * frame)); }
    void frameStart(int frame, game::app::Delveran& game) override {
        if (frame == 81 || frame == 82) {
            QKeyEvent key(frame == 81 ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(game.getView(), &key);
        }
    }
    bool frameEnd(int frame, game::app::Delveran& game) override {
        if (frame == 20 || frame == 80 || frame == 90) {
            shown[stretch] = game.getShownFrames();
            paints[stretch] = counter.paints;
            drawn[stretch] = game.getDrawnFrames();
            ++stretch;
        }
        return frame >= 90;
    }

    int shown[3] = {};
    int paints[3] = {};
    int drawn[3] = {};

private:
    platform::FakeClock& clock;
    ViewPaintCounter counter;
    int stretch = 0;
};

class StillScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("KIT_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        folder = fs::temp_directory_path() / "still_screen_test";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(source) / "resources" / "starter", folder / "starter", fs::copy_options::recursive);
        platform::setCurrentClock(clock);
        previousNotifier = platform::setNotifier(notifier);
    }
    void TearDown() override {
        platform::setNotifier(previousNotifier);
        platform::setCurrentClock(nullptr);
        fs::remove_all(folder);
    }

    // Runs the starter's title through frame 90 with the driver.
    void play(StillTitleDriver& driver) {
        game::app::SessionOptions session;
        session.project = fs::weakly_canonical(folder / "starter");
        session.iniPath = folder / "game.ini";
        session.driver = &driver;
        const game::app::SessionResult result = game::app::runSession(session);
        ASSERT_TRUE(result.error.empty()) << result.error;
        ASSERT_TRUE(result.startupFailure.empty()) << result.startupFailure;
        ASSERT_FALSE(result.endedEarly) << "frame " << result.lastFrame;
    }
    void write(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(0);
    std::shared_ptr<platform::RecordingNotifier> notifier = std::make_shared<platform::RecordingNotifier>();
    std::shared_ptr<platform::Notifier> previousNotifier;
    fs::path folder;
};

}  // namespace


TEST_F(StillScreenTest, TheStillTitleIsNeitherDrawnNorShownAgainUntilItsCursorMoves) {
    StillTitleDriver driver(*clock);
    play(driver);
    EXPECT_GT(driver.shown[0], 0);
    // Sixty frames of a title nobody touches: nothing drawn, shown or painted.
    EXPECT_EQ(driver.drawn[1] - driver.drawn[0], 0);
    EXPECT_EQ(driver.shown[1] - driver.shown[0], 0);
    EXPECT_EQ(driver.paints[1] - driver.paints[0], 0);
    // The cursor's move is drawn and shown.
    EXPECT_GE(driver.drawn[2] - driver.drawn[1], 1);
    EXPECT_GE(driver.shown[2] - driver.shown[1], 1);
    EXPECT_GE(driver.paints[2] - driver.paints[1], 1);
}

// What changes the title by itself is drawn in every frame: the menu's blinking cursor (a
// setting), and a title script that moves its picture between waits.
TEST_F(StillScreenTest, ATitleThatChangesByItselfIsDrawnEveryFrame) {
    struct Case {
        const char* name;
        const char* settings;
        const char* script;
        int shownAtLeast;
    };
    const Case cases[] = {
        {"blinking cursor", "[Game]\r\nBlinkingCursorEnabled=1\r\n", nullptr, 4},
        {"moving picture", nullptr,
         "var title = showPicture(\"Graphics/Pictures/title.png\");\n"
         "var x = 0;\n"
         "while (true) { x = (x + 1) % 8; title.setX(x); wait(1); }\n",
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder / "game.ini");
        fs::copy_file(fs::path(std::getenv("KIT_SOURCE_DIR")) / "resources" / "starter" / "Scripts" / "Game.txt",
                      folder / "starter" / "Scripts" / "Game.txt", fs::copy_options::overwrite_existing);
        if (c.settings) write(folder / "game.ini", c.settings);
        if (c.script) write(folder / "starter" / "Scripts" / "Game.txt", c.script);
        clock->set(0);
        StillTitleDriver driver(*clock);
        play(driver);
        EXPECT_EQ(driver.drawn[1] - driver.drawn[0], 60);
        EXPECT_GE(driver.shown[1] - driver.shown[0], c.shownAtLeast);
    }
}

namespace {

// Keys pressed (and released a frame later) at given frames, and the frames drawn between the
// marks: the tavern's party of six into B1 (the arrival message read), then the maze.
class MazeDriver : public game::app::PlayDriver {
public:
    struct Press {
        int frame;
        Qt::Key key;
        bool held = false;  // released at `until` instead of the next frame
        int until = 0;
    };
    MazeDriver(platform::FakeClock& clock, std::vector<Press> presses, std::vector<int> marks, int last)
        : clock(clock), presses(std::move(presses)), marks(std::move(marks)), last(last) {}

    void setFrame(int frame) override { clock.set(static_cast<uint32_t>(16 * frame)); }
    void frameStart(int frame, game::app::Delveran& game) override {
        for (const Press& press : presses) {
            const int release = press.held ? press.until : press.frame + 1;
            if (frame != press.frame && frame != release) continue;
            QKeyEvent key(frame == press.frame ? QEvent::KeyPress : QEvent::KeyRelease, press.key, Qt::NoModifier);
            QCoreApplication::sendEvent(game.getView(), &key);
        }
    }
    bool frameEnd(int frame, game::app::Delveran& game) override {
        for (int mark : marks)
            if (frame == mark) {
                drawn.push_back(game.getDrawnFrames());
                scenes.push_back(game::sceneState().getCurrentSceneId());
            }
        return frame >= last;
    }

    std::vector<int> drawn;
    std::vector<int> scenes;

private:
    platform::FakeClock& clock;
    std::vector<Press> presses;
    std::vector<int> marks;
    int last;
};

// The presses from the title into the maze: Return on the title, the tavern and six
// characters, X out, Down to "Goto Maze", Return, and Return on the arrival message.
std::vector<MazeDriver::Press> intoTheMaze() {
    std::vector<MazeDriver::Press> presses;
    int frame = 20;
    const auto add = [&](Qt::Key key, int count, int gap) {
        for (int i = 0; i < count; ++i, frame += gap) presses.push_back({frame, key});
    };
    add(Qt::Key_Return, 9, 20);
    frame += 10;
    add(Qt::Key_X, 1, 20);
    add(Qt::Key_Down, 5, 20);
    add(Qt::Key_Return, 1, 50);
    add(Qt::Key_Return, 1, 50);  // frame 370: the arrival message is read
    return presses;
}

}  // namespace

// The party standing in the maze is not drawn again (the maze never said it was still and cost
// six times the still title); walking draws every frame.
TEST_F(StillScreenTest, AStillMazeIsNotDrawnAgainAndWalkingIsDrawnEveryFrame) {
    std::vector<MazeDriver::Press> presses = intoTheMaze();
    presses.push_back({560, Qt::Key_Up, true, 620});  // walking north from the arrival
    MazeDriver driver(*clock, presses, {480, 540, 560, 620}, 620);
    game::app::SessionOptions session;
    session.project = fs::weakly_canonical(folder / "starter");
    session.iniPath = folder / "game.ini";
    session.driver = &driver;
    const game::app::SessionResult result = game::app::runSession(session);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_FALSE(result.endedEarly) << "frame " << result.lastFrame;
    ASSERT_EQ(driver.drawn.size(), 4u);
    EXPECT_EQ(driver.scenes, std::vector<int>(4, game::kSceneMaze));
    EXPECT_EQ(driver.drawn[1] - driver.drawn[0], 0) << "the still maze was drawn";
    EXPECT_EQ(driver.drawn[3] - driver.drawn[2], 60) << "walking";
}
