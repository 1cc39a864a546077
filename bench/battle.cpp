// The battle on its hot paths, through the headless harness on a generated world: a whole
// scripted battle of six members against four groups of nine until victory, turns that never
// end a battle, and one frame's paint in command input at two screen sizes and two styles.
// Offscreen, real fonts. Prints figure, target and ratio; exits 1 when a figure misses.
#include <chrono>
#include <cstdio>
#include <string>

#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "game/battle/battle_entry.h"
#include "game/battle/battle_harness.h"
#include "game/battle/battle_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/window_style.h"
#include "media/graphics.h"
#include "figure_report.h"
#include "median_time.h"
#include "peak_memory.h"

// Last: Qt defines `slots`, a field name of the enemy actions.
#include <QGuiApplication>

namespace {

std::string n(int value) { return std::to_string(value); }

// Six fighters with swords; enemy 0 leads a chain of four kinds, nine each. `enemyHp` 1 ends
// the battle in a few turns; a large one never does (the enemies never hurt).
void makeWorld(int enemyHp, int members) {
    fillListFromXml<StateDatabase>("<States><data name=\"Dead\" deathState=\"1\" actionRestriction=\"1\" priority=\"100\"/></States>");
    fillListFromXml<MyrCharRace>("<Races><data id=\"0\" name=\"Human\"/></Races>");
    fillListFromXml<MyrCharClassList>("<Classes><data id=\"0\" name=\"Fighter\" baseAbility=\"1,0,0,0,0,0\"/></Classes>");
    fillListFromXml<SkillDatabase>("<Skills><data id=\"0\" name=\"None\"/><data id=\"1\" name=\"Strike\" specialType=\"1\"/></Skills>");
    fillListFromXml<MyrItemList>("<Items><data id=\"0\"/><data id=\"1\" name=\"Sword\" type=\"0\" equipmentFlags=\"7\" range=\"0\" "
                      "damageDice=\"0,0,9\"/></Items>");
    fillListFromXml<EnemyActionList>("<Actions><data id=\"0\" name=\"Hit\" type=\"0\" commandSkillIDs=\"1\"/></Actions>");
    std::string enemies = "<Enemies>";
    for (int i = 0; i < 4; ++i)
        enemies += "<data id=\"" + n(i) + "\" name=\"Foe" + n(i) + "\" ac=\"10\" attackCount=\"1\" attackDice=\"0,0,0\" hpDice=\"0,0," +
                   n(enemyHp) + "\" emergeCountDice=\"0,0," + n(benchSize(9, 1)) + "\" followingEnemyID=\"" + (i < 3 ? n(i + 1) : "255") +
                   "\" followingEnemyEmergeRate=\"100\" exp=\"10\" gold=\"1\" itemTableID=\"255\"/>";
    fillListFromXml<MyrEnemyList>(enemies + "</Enemies>");
    std::string characters = "<CharacterList>";
    std::string ids;
    for (int i = 0; i < 6; ++i) {
        characters += "<Character name=\"C" + n(i) + "\" race=\"0\" class=\"0\" level=\"20\" HP=\"500\" maxHP=\"500\" party=\"0\" "
                      "itemID=\"1,255,255,255,255,255,255,255\" itemState=\"128,0,0,0,0,0,0,0\" ability=\"16,10,10,10,10,10\"/>";
        ids += (i ? "," : "") + (i < members ? n(i) : std::string("-1"));
    }
    fillListFromXml<MyrCharacterList>(characters + "</CharacterList>");
    fillListFromXml<MyrPartyList>("<PartyList><Party id=\"0\" location=\"B1F.map\" x=\"3\" y=\"4\" active=\"1\" characterIDs=\"" + ids +
                       "\"/></PartyList>");
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void wholeBattle() {
    makeWorld(1, 6);
    game::BattleHarnessOptions options;
    options.enemyId = 0;
    const auto start = std::chrono::steady_clock::now();
    const game::BattleHarnessRun run = game::runBattleHarness(options);
    const double seconds = secondsSince(start);
    if (run.result != u"1:VICTORY") {
        std::printf("whole battle: no victory\n");
        figureStatus() = 1;
    }
    reportFigure("whole battle through the harness, 6 vs 36", seconds * 1000.0, 1000.0, "ms");
}

// Turns that never end the battle, stepped without painting: the wall time per turn (one
// command menu of the first member each), and the peak memory after many turns against the
// peak after a few.
void turns() {
    makeWorld(99999, 6);
    auto run = [](int frames) {
        game::BattleHarnessOptions options;
        options.enemyId = 0;
        options.maxFrames = frames;
        options.paint = false;
        return game::runBattleHarness(options);
    };
    run(benchSize(2000, 100));
    const size_t peakShort = peakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const game::BattleHarnessRun long_ = run(benchSize(20000, 600));
    const double seconds = secondsSince(start);
    int turnCount = 0;
    for (const std::string& line : long_.transcript)
        if (line.find(" command C0") != std::string::npos) ++turnCount;
    if (turnCount == 0) {
        std::printf("turns: none\n");
        figureStatus() = 1;
        return;
    }
    reportFigure("one headless turn through the harness", seconds * 1e6 / turnCount, 2500.0, "us");
    const double grown = (double(peakResidentBytes()) - double(peakShort)) / (1024.0 * 1024.0);
    // The long run keeps no more than the short one did: what grows per turn leaks.
    reportFigure("peak memory growth of the long run over the short", grown, 16.0, "MB");
}

void paint(const char* label, float scale, double aspect, int style, double targetMs) {
    makeWorld(99999, 6);
    game::GameWindowStyle::getInstance().setBattleStyle(style);
    game::BattleHarnessOptions options;
    options.enemyId = 0;
    options.style = style;
    options.scale = scale;
    options.aspect = aspect;
    // Every input wait is answered, so pages the encounter adds (a surprise attack, a larger
    // screen's wrap) do not hold the battle before command input; the paint is timed in the
    // first frame that shows it, before the next key.
    options.tokens = {"Return"};
    options.thenKey = "Return";
    options.maxFrames = 600;
    double us = -1;
    options.afterFrame = [&](int, game::BattleWindow& battle, Graphics& screen) {
        if (us >= 0 || battle.getPhase() != 3 || battle.getEnemyParty().isMoving()) return;
        game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
        us = medianMicroseconds(200, [&] {
            screen.clear();
            root.paint(screen);
        });
    };
    game::runBattleHarness(options);
    if (us < 0) {
        std::printf("%s: no command input\n", label);
        figureStatus() = 1;
        return;
    }
    reportFigure(label, us / 1000.0, targetMs, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    game::installBattleWindows();
    wholeBattle();
    turns();
    paint("paint, command input, 640x480, style 0", 2.0f, 4.0 / 3.0, 0, 2.0);
    paint("paint, command input, 640x480, style 1", 2.0f, 4.0 / 3.0, 1, 2.0);
    paint("paint, command input, 1280x720, style 0", 3.0f, 16.0 / 9.0, 0, 4.0);
    game::GameWindowContainer::reset();
    return figureStatus();
}
