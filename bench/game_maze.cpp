// The maze on its hot paths, in the real game loop offscreen at 640 x 480 (virtual clock, no
// pacing): a frame with a step north on a 100 x 100 floor (move, automap mark, the first-person
// render of the 568 x 408 view, the frame's paint), an idle frame, entering another 100 x 100
// floor with 40 found secret doors to restore, and one automap mark. The project is the maze
// fixture with two large floors added; its first party starts on one of them. Prints figure,
// target and ratio; exits 1 when a figure misses.
#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/map_history.h"
#include "figure_report.h"
#include "game/app/delveran.h"
#include "game/app/game_view.h"
#include "game/app/player.h"
#include "game/app/run_game.h"
#include "map/myr_map.h"
#include "maze_fixtures.h"
#include "media/qt_startup.h"
#include "median_time.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "toolkit/toolkit_start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSize = 100;
constexpr int kSecretDoors = 40;

// A 100 x 100 floor of the fixture's kind, with 40 secret doors along the north edge of row 1.
bool writeLargeFloor(const fs::path& base) {
    MyrMap floor;
    floor.setWidth(kSize);
    floor.setHeight(kSize);
    floor.setName(0, u"Large Floor");
    floor.setLevel(1);
    floor.setEncounterSteps(0);
    floor.setEnemyTableID(0);
    floor.setBgm(u"");
    floor.setBgs(u"");
    floor.setFootstep(u"");
    floor.setDoorSe(u"");
    for (int x = 0; x < kSecretDoors; ++x) floor.setWall(WallSecretDoor, 1, x, 1);
    for (int x = 60; x < 100; x += 3) floor.setWall(WallNEDoor, 2, x, 50);
    floor.setPath(base.string());
    return floor.save();
}

std::string utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

// The fixture with the first party on "Large1.map" at (50, 50).
bool writeProject(const fs::path& project) {
    if (const auto failed = maze_fixtures::writeProject(project, false)) {
        std::printf("fixture: %s\n", failed->c_str());
        return false;
    }
    if (!writeLargeFloor(project / "Project" / "Large1") || !writeLargeFloor(project / "Project" / "Large2")) return false;
    const fs::path save = project / "Data" / "Save.xml";
    std::ifstream in(save, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = utf16("location=\"B1F.map\" x=\"10\" y=\"10\"");
    const size_t at = bytes.find(from);
    if (at == std::string::npos) return false;
    bytes.replace(at, from.size(), utf16("location=\"Large1.map\" x=\"50\" y=\"50\""));
    std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

void sendKey(QWidget* view, int key, bool down) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Return at frame 3 picks the first party in the town; from frame 20 on, even frames press Up
// and odd frames release it. Frame times are taken from the start of a frame to its paint's
// end; the floor changes are timed at the start of the last frame.
class MazeDriver : public game::app::PlayDriver {
public:
    explicit MazeDriver(platform::FakeClock& clock) : clock(clock) {}

    void started(game::app::Delveran& game) override {
        if (QWidget* view = game.getView()) view->window()->resize(640, 480);
        QCoreApplication::processEvents();
    }
    void setFrame(int frame) override { clock.set(static_cast<uint32_t>(16 * frame)); }

    void frameStart(int frame, game::app::Delveran& game) override {
        QWidget* view = game.getView();
        if (frame == 3) sendKey(view, Qt::Key_Return, true);
        if (frame == 4) sendKey(view, Qt::Key_Return, false);
        stepping = frame >= kFirstStep && frame % 2 == 0 && frame < kLastFrame;
        if (frame >= kFirstStep && frame < kLastFrame) sendKey(view, Qt::Key_Up, stepping);
        if (frame == kFirstStep) firstY = game::app::Player::getInstance().getY();
        if (frame == kLastFrame) enterFloors();
        startedAt = Clock::now();
    }

    bool frameEnd(int frame, game::app::Delveran&) override {
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - startedAt).count();
        // The frames after the first steps, so the view and the pictures are warm.
        if (frame >= kFirstStep + 10 && frame < kLastFrame) (stepping ? stepUs : idleUs).push_back(us);
        return frame >= kLastFrame;
    }

    std::vector<double> stepUs;
    std::vector<double> idleUs;
    std::vector<double> enterUs;
    int firstY = -1;
    int lastY = -1;

private:
    static constexpr int kFirstStep = 20;
    static constexpr int kLastFrame = benchSize(260, 36);

    // Alternates between the two large floors; each entry reads the floor file, restores the
    // found secret doors of its automap record and renders the view.
    void enterFloors() {
        game::app::Player& player = game::app::Player::getInstance();
        lastY = player.getY();
        MapHistoryList& automap = MapHistoryList::getInstance();
        for (const char16_t* name : {u"Large1.map", u"Large2.map"}) {
            MapHistory& record = automap.enter(name, kSize, kSize);
            for (int x = 0; x < kSecretDoors; ++x) record.mark(x, 1, 1 | 2);
        }
        for (int i = 0; i < benchSize(11, 2); ++i) {
            const char16_t* name = i % 2 == 0 ? u"Large2.map" : u"Large1.map";
            const auto start = Clock::now();
            player.setLocation(name, 50, 50, 1);
            enterUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }

    platform::FakeClock& clock;
    Clock::time_point startedAt;
    bool stepping = false;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void automapMark() {
    MapHistory record;
    record.setSize(kSize, kSize);
    constexpr int kMarks = benchSize(1000000, 1000);
    const double us = medianMicroseconds(5, [&] {
        for (int i = 0; i < kMarks; ++i) record.mark(i % kSize, (i / kSize) % kSize, 1);
        benchmark::DoNotOptimize(record.getCell(1, 1));
    });
    reportFigure("BM_AutomapMark", us / kMarks, 0.1, "us");
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path project = fs::temp_directory_path() / "bench_game_maze";
    fs::remove_all(project);
    if (!writeProject(project)) {
        std::printf("the project could not be written\n");
        return 1;
    }
    static int argc = 1;
    static char name[] = "bench_game_maze";
    static char* argv[] = {name, nullptr};
    media::installQtMessageHandler();
    QApplication application(argc, argv);
    toolkit::start();
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);

    MazeDriver driver(*clock);
    game::app::SessionOptions session;
    session.project = project;
    session.iniPath = project / "game.ini";
    session.driver = &driver;
    const game::app::SessionResult result = game::app::runSession(session);
    fs::remove_all(project);
    if (!result.error.empty() || result.endedEarly || driver.stepUs.empty() || driver.enterUs.empty() ||
        driver.firstY == driver.lastY) {
        std::printf("the maze run failed: %s (frame %d)\n", result.error.c_str(), result.lastFrame);
        return 1;
    }
    reportFigure("BM_MazeStepFrame (step, mark, render, paint)", median(driver.stepUs) / 1000.0, 12.0, "ms");
    reportFigure("BM_MazeIdleFrame", median(driver.idleUs) / 1000.0, 2.0, "ms");
    reportFigure("BM_EnterFloor (100 x 100, 40 found secret doors)", median(driver.enterUs) / 1000.0, 200.0, "ms");
    automapMark();
    return figureStatus();
}
