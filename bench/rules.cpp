// The game rules against their absolute targets, on a project of 255 items, 1,000 skills, 32
// states and 500 enemies whose classes count their swings with a formula: one battle round
// (6 characters attack one living enemy each, 36 enemies in 4 groups of 9 choose and act, and
// every actor recovers its states) and the building of that enemy side. HP, states, buffs and
// the random source are reset before each timed round, so every round does the same work.
// Last, the game's start-up (`GameSystem::initialize`) on the 1,000-record project of the
// database benchmark, against `loadGameDatabases` alone on the same files in the same run.
// Times are medians of wall time; each line prints the figure, its target and their ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/random.h"
#include "foundation/xml_parser.h"
#include "figure_report.h"
#include "median_time.h"
#include "rules/battle_rules.h"
#include "rules/enemy_party.h"
#include "rules/game_system.h"
#include "rules/install_rules.h"
#include "rules/skill_effects.h"
#include "startup_project.h"

namespace {

std::string n(int value) { return std::to_string(value); }

// Fills the lists from XML text built in memory. The records refer to each other by number, so
// changing an id or a count here means checking the records that name it, and the counts of 6 and
// 36 that battleRound expects.
void makeProject() {
    // State 0 is the death state, with a priority above the other 31. Their recovery rates cycle
    // with different periods: state 7 gets 20 on an action and 20 on an attack, state 8 gets 30
    // and 40.
    std::string states = "<States><data deathState=\"1\" priority=\"100\"/>";
    for (int i = 1; i < 32; ++i)
        states += "<data recoverRateOnAction=\"" + n(i % 5 * 10) + "\" recoverRateOnAttack=\"" + n(i % 3 * 20) +
                  "\" hpChangeValueOnAction=\"-1\" priority=\"" + n(i) + "\"/>";
    fillListFromXml<StateDatabase>(states + "</States>");
    fillListFromXml<MyrCharRace>("<Races><data id=\"0\" baseAbility=\"8,8,8,8,8,8\"/></Races>");
    // Skills 0 and 1 are written apart, the loop adds 2 to 999. The shift runs from 1 to 15, so
    // bit 0 of the state flags is never set: skill 2 gets 1 << 3 = 8, skill 14 gets 1 << 15 =
    // 32768 and skill 15 starts again at 2.
    std::string skills = "<Skills><data id=\"0\"/><data id=\"1\" specialType=\"1\"/>";
    for (int i = 2; i < 1000; ++i)
        skills += "<data id=\"" + n(i) + "\" type=\"2\" range=\"3\" abilityIndex=\"7\" effectValueDice=\"2,6,1\" "
                  "successRate=\"100\" stateFlags=\"" + n(1 << (i % 15 + 1)) + "\"/>";
    fillListFromXml<SkillDatabase>(skills + "</Skills>");
    // The type is the number modulo 6, so items 6, 12 and 18, which the characters below carry,
    // are all of type 0.
    std::string items = "<Items><data id=\"0\"/>";
    for (int i = 1; i < 255; ++i)
        items += "<data id=\"" + n(i) + "\" type=\"" + n(i % 6) + "\" equipmentFlags=\"1\" ac=\"-1\" "
                 "damageDice=\"1,8,2\" acFormulaType=\"1\"><traits><trait type=\"11\" dataId=\"0\" value=\"90\"/></traits></data>";
    fillListFromXml<MyrItemList>(items + "</Items>");
    // The class names formula 1, defined on the next line; for the characters' level of 20 it
    // gives 20 / 5 + 1 = 5.
    fillListFromXml<MyrCharClassList>("<Classes><data id=\"0\" attackCountFormula=\"1\" baseAbility=\"1,0,0,0,0,0\"/></Classes>");
    fillListFromXml<FormulaDatabase>("<Formulas><data id=\"1\"><![CDATA[pc.getLevel() / 5 + 1]]></data></Formulas>");
    fillListFromXml<EnemyActionList>("<Actions><data id=\"0\" type=\"0\" commandSkillIDs=\"1,2,3,1\"/></Actions>");
    // Each enemy is followed by the next at a rate of 100, and enemy 499 by enemy 0, so the chain
    // itself has no end. A side that starts at enemy 0 is expected to have four groups, each of 9
    // by its count dice.
    std::string enemies = "<Enemies>";
    for (int i = 0; i < 500; ++i)
        enemies += "<data id=\"" + n(i) + "\" hpDice=\"0,0,500\" emergeCountDice=\"0,0,9\" attackCount=\"2\" "
                   "attackDice=\"1,6,0\" followingEnemyID=\"" + n((i + 1) % 500) + "\" followingEnemyEmergeRate=\"100\" "
                   "actionID=\"0\" ac=\"5\"/>";
    fillListFromXml<MyrEnemyList>(enemies + "</Enemies>");
    std::string characters = "<CharacterList>";
    for (int i = 0; i < 6; ++i)
        characters += "<Character name=\"C" + n(i) + "\" race=\"0\" class=\"0\" level=\"20\" HP=\"9000\" maxHP=\"9000\" "
                      "party=\"0\" itemID=\"6,12,18\" itemState=\"128,128,128\" ability=\"16,10,10,10,10,10\"/>";
    fillListFromXml<MyrCharacterList>(characters + "</CharacterList>");
    fillListFromXml<MyrPartyList>("<PartyList><Party id=\"0\" location=\"B1F.map\" active=\"1\" characterIDs=\"0,1,2,3,4,5\"/></PartyList>");
}

// Checks the set-up before timing anything. When the party, its six members or the 36 enemies are
// not there, it prints what it found, sets the exit status to 1 and returns, so a smaller and
// cheaper round is never reported as a figure.
void battleRound() {
    if (MyrPartyList::getInstance().size() != 1) {
        std::printf("battle round: no party\n");
        figureStatus() = 1;
        return;
    }
    MyrParty& party = *MyrPartyList::getInstance().get(0);
    std::vector<MyrCharacter*> members;
    for (int i = 0; i < 6; ++i)
        if (MyrCharacter* member = party.getMember(i)) members.push_back(member);
    if (members.size() != 6) {
        std::printf("battle round: %zu characters instead of 6\n", members.size());
        figureStatus() = 1;
        return;
    }
    // Built once, outside the timed function. The vector below holds plain pointers to enemies
    // that the groups own, so the side must neither be rebuilt nor go out of scope while rounds
    // run.
    MyrEnemyParty side;
    side.constructEnemyParty(0);
    std::vector<MyrEnemy*> enemies;
    for (const auto& group : side.getGroups())
        for (const auto& enemy : group->getEnemies()) enemies.push_back(enemy.get());
    if (enemies.size() != 36) {
        std::printf("battle round: %zu enemies instead of 36\n", enemies.size());
        figureStatus() = 1;
        return;
    }
    const std::vector<int32_t> slots = {0, 1, 2, 3, 4, 5};
    const RandomState start{123456789, 362436069, 521288629, 7};
    const double us = medianMicroseconds(2000, [&] {
        // The same random state and full HP at the start give each round the same rolls; without
        // the reset, damage and states would pile up from round to round. This is inside the timed
        // function, so its cost is part of the figure.
        setRandomState(start);
        for (MyrCharacter* c : members) {
            c->setHPValue(c->getMaxHP());
            c->setStates(0);
            c->getBuffs().clear();
        }
        for (MyrEnemy* e : enemies) {
            e->setHPValue(e->getMaxHP());
            e->setStates(0);
            e->getBuffs().clear();
        }
        for (size_t i = 0; i < members.size(); ++i) {
            MyrCharacter& c = *members[i];
            // Six different targets spread over the side: members 0 to 5 attack enemies 0, 6, 12,
            // 18, 24 and 30, so no member meets an enemy already hurt by another.
            MyrEnemy& target = *enemies[i * 6];
            // The hit chance here and the critical roll below are computed for their cost only:
            // their results are dropped and do not change the damage dealt.
            rules::getHitChance(c, target, 0);
            int32_t hits = 0;
            target.damage(rules::attack(c, target, 0, hits));
            rules::rollPercent(rules::getCriticalChance(c, target));
            target.recoverStates(Battler::kOnAttack);
        }
        for (MyrEnemy* e : enemies) {
            // An enemy too far back to reach keeps kind 0 and no target.
            if (rules::chooseEnemyAction(*e, slots, false, party) && e->getCommand().targetMember >= 0) {
                // The target is used as an index into members. That holds because slots offers 0
                // to 5 and the function has made sure that there are exactly six members.
                MyrCharacter& target = *members[size_t(e->getCommand().targetMember)];
                // The look-up may find nothing; the enemy then makes a plain attack, as it does
                // for a command that is not a skill.
                const SkillModel* skill = SkillDatabase::getInstance().getById(e->getCommand().skillId);
                if (e->getCommand().kind == BattleAction::kSkill && skill) {
                    rules::useSkill(*e, *skill, {&target}, true);
                } else {
                    int32_t hits = 0;
                    target.damage(rules::attack(*e, target, 0, hits));
                }
            }
            // Outside the condition, so an enemy that found no target recovers its states as well.
            e->recoverStates(Battler::kOnAction);
        }
    });
    reportFigure("one battle round, 6 characters and 36 enemies", us, 50.0, "us");
}

// The same object is built anew in each run, so what the call does with the groups of the run
// before is timed too.
void enemySide() {
    MyrEnemyParty side;
    const double us = medianMicroseconds(2000, [&] { side.constructEnemyParty(0); });
    reportFigure("constructEnemyParty, 4 groups of 9", us, 100.0, "us");
}

double milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, because nth_element reorders the values. They must not be empty. Of 15 values it
// returns the eighth smallest; of an even number, the upper of the two middle ones.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The two are timed in turns, so that a busy moment of the shared machine weighs on both.
void startUp() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_rules_" + std::to_string(::getpid()));
    startup_project::writeStartupProject(folder, benchSize(1000, 3));
    GameSystem::Options options;
    options.dataFolder = folder;
    options.writeIni = false;
    std::vector<double> ours, databases;
    bool failed = false;
    for (int i = 0; i < benchSize(15, 1); ++i) {
        auto start = std::chrono::steady_clock::now();
        // Opening the archive counts towards the reference time, together with the loading of the
        // lists.
        openGameArchive(folder);
        // Once set, the flag stays set, so one unreadable list in any repetition fails the whole
        // measurement.
        for (const GameDatabaseOutcome& outcome : loadGameDatabases({})) failed = failed || outcome.failed;
        databases.push_back(milliseconds(start));
        start = std::chrono::steady_clock::now();
        // The call stands on the left of the || on purpose: with failed first, an earlier failure
        // would skip initialize and a time near zero would be recorded.
        failed = !GameSystem::initialize(options).unreadFiles.empty() || failed;
        ours.push_back(milliseconds(start));
    }
    std::filesystem::remove_all(folder);
    // A failure sets the exit status, but the figures are still printed.
    if (failed) {
        std::printf("start-up: a list of the generated project could not be read\n");
        figureStatus() = 1;
    }
    const double reference = median(databases);
    std::printf("%-44s %10.2f ms\n", "loadGameDatabases, 1,000-record project", reference);
    // The target follows the reference of the same run: if loading the lists takes 100 ms, the
    // start-up may take 110 ms.
    reportFigure("GameSystem::initialize, same project", median(ours), 1.1 * reference, "ms");
}

}  // namespace

// The order matters: battleRound and enemySide both work on the lists that makeProject fills.
int main() {
    rules::installRules();
    makeProject();
    battleRound();
    enemySide();
    startUp();  // last: it replaces the lists of the battle project
    return figureStatus();
}
