/*
 * Turns the requests a game script makes of its host into `host` play events and carries out
 * little beyond that. The constructor takes the starting place from the active party, which may be
 * absent. Changes of place or facing also pass through the headless base and are then copied to
 * the party, so both tell the script the same position. NPC windows and battles are reported first
 * and then left to the base, while moves, saves and loads end with the report.
 */
#include "game_script_api_host.h"

#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/windows/game_window.h"
#include "game/windows/play_events.h"

namespace dkit {

namespace {

void report(const std::string& call) { game::reportPlayEvent("host", toWide(call)); }

std::string number(int value) { return std::to_string(value); }

}  // namespace

// The party is looked up once, here, so the project must be open before the host is built. Without
// one, the position keeps the base's values and the null `party` makes later setters skip the
// copy.
PrintingGameApiHost::PrintingGameApiHost(int mazeLevel, int encounterEnemy) : level(mazeLevel), enemy(encounterEnemy) {
    party = getActiveParty();
    if (!party) return;
    mapFile = party->getLocation() + u".map";
    cellX = party->getX();
    cellY = party->getY();
    facing = party->getDirection();
}

void PrintingGameApiHost::requestScene(int id) {
    report("scene " + number(id));
    HeadlessGameApiHost::requestScene(id);
}

bool PrintingGameApiHost::setLocation(const std::u16string& file, int x, int y, int direction) {
    // The base goes first because the party below receives `facing` as the base left it, not the
    // raw `direction`.
    HeadlessGameApiHost::setLocation(file, x, y, direction);
    report("setLocation " + toMultiByte(file) + " " + number(x) + " " + number(y) + " " + number(direction));
    if (party) {
        std::u16string name = file;
        // The party stores the bare map name, the reverse of the constructor: `cave.map` becomes
        // `cave`, and a name without the suffix passes unchanged.
        if (name.ends_with(u".map")) name.resize(name.size() - 4);
        party->setLocation(name);
        party->setPosition(x, y);
        party->setDirection(facing);
    }
    return true;
}

void PrintingGameApiHost::setFacing(int direction) {
    report("facing " + number(direction));
    HeadlessGameApiHost::setFacing(direction);
    if (party) party->setDirection(facing);
}

void PrintingGameApiHost::refreshView() { report("view"); }
void PrintingGameApiHost::refreshMapEvents() { report("events"); }
void PrintingGameApiHost::stepBack() { report("move stepBack"); }
void PrintingGameApiHost::turnLeft() { report("move turnLeft"); }
void PrintingGameApiHost::turnRight() { report("move turnRight"); }
void PrintingGameApiHost::goForward() { report("move goForward"); }
void PrintingGameApiHost::wipeOutParty() { report("wipeOut"); }

// Nothing is written; the script is simply told that the save succeeded.
bool PrintingGameApiHost::save(int slot) {
    report("save " + number(slot));
    return true;
}

bool PrintingGameApiHost::load(int slot) {
    report("load " + number(slot));
    return true;
}

void PrintingGameApiHost::refreshPartyStatus() { report("partyStatus refresh"); }

std::unique_ptr<game::GameWindow> PrintingGameApiHost::openNpcWindow(int npcIndex) {
    report("talk " + number(npcIndex));
    return HeadlessGameApiHost::openNpcWindow(npcIndex);
}

game::GameWindow* PrintingGameApiHost::openBattle(int enemyId, bool escapeAllowed) {
    // The escape flag prints as a digit, so enemy 5 with escape allowed gives `battle 5 1`.
    report("battle " + number(enemyId) + " " + (escapeAllowed ? "1" : "0"));
    return HeadlessGameApiHost::openBattle(enemyId, escapeAllowed);
}

// The function is not run: its name is reported and the interpreter stays untouched.
void PrintingGameApiHost::runSceneFunction(const std::string& name, Interpreter&) { report("function " + name); }

}  // namespace dkit
