// The system menu and the logs on their hot paths, offscreen at 640 x 480 with the fixed-width
// text measurer: a frame (update and paint) of the item log over 1,000 loggable items carried
// by 500 characters, building the item and the enemy log over 1,000 records each, a frame of
// the enemy log, a frame of the system menu with its time label, and one poll of the settings
// dialog's gamepad field with a fake joystick, and the debug window's event list rebuilt over
// 1,000 events. Absolute targets: item log frame 1 ms, constructions 5 ms, enemy log frame 3 ms,
// system menu frame 0.5 ms, gamepad poll 50 us, event list 2 ms.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/event_floor_list.h"
#include "database/item_database.h"
#include "foundation/xml_parser.h"
#include "foundation/text_conversion.h"
#include "game/app/debug_list_windows.h"
#include "game/app/gamepad_text_field.h"
#include "game/app/joystick.h"
#include "game/menus/enemy_log_window.h"
#include "game/menus/item_log_window.h"
#include "game/menus/system_menu.h"
#include "game/windows/game_window_container.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "map/event_manager.h"
#include "media/graphics.h"
#include "platform/recording_notifier.h"
#include "ratio_reporter.h"
#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/toolkit_start.h"

namespace {

template <class List>
void fill(const std::u16string& text) {
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) throw std::runtime_error("bad records");
    List::getInstance().readXml(parser.getRootElement(), 0);
}

std::u16string number(int value) { return toWide(std::to_string(value)); }

void makeRecords() {
    std::u16string items = u"<Items>";
    std::u16string enemies = u"<Enemies>";
    for (int i = 0; i < 1000; ++i) {
        items += u"<data id=\"" + number(i) + u"\" name=\"Item " + number(i) + u"\" type=\"6\" price=\"" + number(i) +
                 u"\" skillOnUse=\"0\" description=\"A useful thing.\"/>";
        enemies += u"<data id=\"" + number(i) + u"\" name=\"Enemy " + number(i) + u"\" hpDice=\"2,8,3\" exp=\"30\" "
                   u"gold=\"10\" description=\"A monster of the deep.\"/>";
    }
    fill<MyrItemList>(items + u"</Items>");
    fill<MyrEnemyList>(enemies + u"</Enemies>");
    std::u16string characters = u"<CharacterList>";
    for (int i = 0; i < 500; ++i)
        characters += u"<Character name=\"C" + number(i) + u"\" itemID=\"" + number(i % 255) + u"," + number((i * 7) % 255) +
                      u"\" itemState=\"0,0\"/>";
    fill<MyrCharacterList>(characters + u"</CharacterList>");
    MyrItemList& itemList = MyrItemList::getInstance();
    for (int i = 0; i < itemList.size(); ++i) itemList.get(i)->setIdentifyState(i % 3 == 0 ? 1 : 0);
    MyrEnemyList& enemyList = MyrEnemyList::getInstance();
    for (int i = 0; i < enemyList.size(); ++i) {
        enemyList.get(i)->setEncountered(true);
        enemyList.get(i)->setDefeatedCount(i % 2);
    }
}

// One frame: the window's update, then its paint; the cursor walks down the list.
template <class Window>
void frames(benchmark::State& state, Window& window, game::GameWindow& list) {
    Graphics screen(640, 480);
    window.setFocused(true);
    int step = 0;
    for (auto _ : state) {
        if (++step % 4 == 0) static_cast<game::GameList&>(list).cursorIndex = step / 4 % 1000;
        window.update();
        window.paint(screen);
    }
}

void BM_ItemLogFrame(benchmark::State& state) {
    game::ItemLogWindow log;
    frames(state, log, log.getList());
}
BENCHMARK(BM_ItemLogFrame)->Unit(benchmark::kMicrosecond);

void BM_EnemyLogFrame(benchmark::State& state) {
    game::EnemyLogWindow log;
    frames(state, log, log.getEnemyList());
}
BENCHMARK(BM_EnemyLogFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemLogBuild(benchmark::State& state) {
    for (auto _ : state) {
        game::ItemLogWindow log;
        benchmark::DoNotOptimize(&log);
    }
}
BENCHMARK(BM_ItemLogBuild)->Unit(benchmark::kMillisecond);

void BM_EnemyLogBuild(benchmark::State& state) {
    for (auto _ : state) {
        game::EnemyLogWindow log;
        benchmark::DoNotOptimize(&log);
    }
}
BENCHMARK(BM_EnemyLogBuild)->Unit(benchmark::kMillisecond);

void BM_SystemMenuFrame(benchmark::State& state) {
    game::GameWindow& root = game::GameWindowContainer::getInstance().getContainer();
    Graphics screen(640, 480);
    {
        game::SystemMenu menu(root);
        menu.open();
        for (auto _ : state) {
            root.updateFocusedComponent();
            menu.step();
            root.paint(screen);
        }
    }
    game::GameWindowContainer::reset();
}
BENCHMARK(BM_SystemMenuFrame)->Unit(benchmark::kMicrosecond);

// A joystick with no button held: the poll reads it and finds nothing to catch.
class IdleJoystick : public game::app::JoystickSource {
public:
    game::JoystickReading read(uint32_t) override {
        game::JoystickReading reading;
        reading.ok = true;
        return reading;
    }
};

class FieldHost : public toolkit::BaseWindow {
public:
    FieldHost() { registerWindowClass("GamepadPollHost", "", 0, toolkit::IDC_ARROW); }
};

void BM_GamepadFieldPoll(benchmark::State& state) {
    game::app::setGamepadFieldSource(std::make_shared<IdleJoystick>());
    FieldHost host;
    host.createWindow();
    game::app::GamepadTextField field(true);
    field.create(host.getHWND());
    field.setBounds(0, 0, 68, 18);
    host.getHWND()->show();
    host.getHWND()->activateWindow();
    field.setFocus();
    QApplication::processEvents();
    for (auto _ : state)
        toolkit::sendMessage(field.getHWND(), toolkit::WM_TIMER, game::app::GamepadTextField::kPollTimer, 0);
    game::app::setGamepadFieldSource(nullptr);
}
BENCHMARK(BM_GamepadFieldPoll)->Unit(benchmark::kMicrosecond);

// The rows the event tool lists again whenever the party is on another map: 1,000 events over
// eight event kinds.
void BM_DebugEventListRebuild(benchmark::State& state) {
    std::u16string kinds = u"<EventFloor>";
    for (int i = 0; i < 8; ++i) kinds += u"<data name=\"Kind " + number(i) + u"\"/>";
    fill<MyrFloorList>(kinds + u"</EventFloor>");
    EventManager events;
    for (int i = 0; i < 1000; ++i)
        events.addEvent(std::make_unique<GameEvent>(u"Event " + number(i), u"", i % 40, i / 40, u"", i % 9, 0, 0, 1));
    for (auto _ : state) {
        auto rows = game::app::makeEventRows(&events);
        benchmark::DoNotOptimize(rows.get());
    }
    MyrFloorList::getInstance().clear();
}
BENCHMARK(BM_DebugEventListRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    toolkit::start();
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(10));
    auto settings = std::make_shared<game::SettableWindowSettings>();
    settings->layout = game::computeLayoutMetrics(2.0f, 4.0 / 3.0);
    game::setWindowSettings(settings);
    benchmark::Initialize(&argc, argv);
    makeRecords();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    reporter.reportTimeOf("item log frame, 1,000 items", "BM_ItemLogFrame", 1000, "us");
    reporter.reportTimeOf("enemy log frame, 1,000 enemies", "BM_EnemyLogFrame", 3000, "us");
    reporter.reportTimeOf("item log built over 1,000 records", "BM_ItemLogBuild", 5);
    reporter.reportTimeOf("enemy log built over 1,000 records", "BM_EnemyLogBuild", 5);
    reporter.reportTimeOf("system menu frame", "BM_SystemMenuFrame", 500, "us");
    reporter.reportTimeOf("gamepad field poll", "BM_GamepadFieldPoll", 50, "us");
    reporter.reportTimeOf("event list rebuilt over 1,000 events", "BM_DebugEventListRebuild", 2000, "us");
    return figureStatus();
}
