// dkit game battle: one seeded battle of a project, headless, with scripted keys; prints its
// transcript, its result, the party afterwards and its cell, and saves screenshots.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "game/battle/battle_entry.h"
#include "game/battle/battle_harness.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "media/qt_startup.h"
#include "project_start.h"

namespace game_battle_command {

namespace {

constexpr int kUsageError = 2;

// An empty project or an unset group means the option was not given, and both are required. The
// harness part is filled straight from the command line, except for its enemyId, which battle()
// copies from group just before the run.
struct Options {
    std::string project;
    std::optional<int> group;
    uint32_t seed = 1;
    bool trace = false;
    std::optional<int> party;
    game::BattleHarnessOptions harness;
};

// Keeps empty parts, so that callers can refuse them: "Up,,Down" gives "Up", "" and "Down", and an
// empty text gives one empty part.
std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the final part
    // just as a separator does.
    for (size_t end = 0; end <= text.size(); ++end)
        if (end == text.size() || text[end] == separator) {
            parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    return parts;
}

// Turns a pair such as "3,4" into a cell. The nullopt for a bad pair doubles as the refusal: the
// --at and --from handlers store the result and return whether it holds a value.
std::optional<std::pair<int, int>> parseCell(const std::string& text) {
    std::pair<int, int> cell;
    if (!dkit::parseNumberPair(text, ',', cell)) return std::nullopt;
    return cell;
}

// Fills options from the command line and returns false for anything that should end in the usage
// text. Handlers write into options while reading, so after a false return the contents are only
// partly set and must not be used.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
    game::BattleHarnessOptions& harness = options.harness;
    // Read into optionals first, so that an option left out keeps the default already in Options
    // or in the harness.
    std::optional<int> seed;
    std::optional<int> style;
    std::optional<int> level;
    dkit::OptionReader reader;
    reader.flag("--trace", options.trace)
        .text("--project", options.project)
        .number("--group", options.group)
        .number("--seed", seed)
        .number("--party", options.party)
        .value("--escape",
               [&](const std::string& value) {
                   if (value != "0" && value != "1") return false;
                   harness.escapeAllowed = value == "1";
                   return true;
               })
        .number("--style", style)
        .value("--scale",
               [&](const std::string& value) {
                   double scale = 0;
                   if (!dkit::parseDecimal(value, scale)) return false;
                   harness.scale = static_cast<float>(scale);
                   return true;
               })
        .value("--at", [&](const std::string& value) { return bool(harness.at = parseCell(value)); })
        .value("--from", [&](const std::string& value) { return bool(harness.from = parseCell(value)); })
        .number("--level", level)
        .value("--keys",
               [&](const std::string& value) {
                   for (const std::string& token : splitList(value, ',')) {
                       // A key name is checked right away, but the text after "=" names a menu
                       // item that is known only during the battle, so it passes unchecked. As
                       // commas split the list, an item text cannot contain one: "=A,B" becomes
                       // "=A" and the key B.
                       if (token.empty() || (token[0] != '=' && !game::harnessKeyCode(token))) return false;
                       harness.tokens.push_back(token);
                   }
                   return true;
               })
        .value("--then",
               [&](const std::string& value) {
                   if (value != "none" && !game::harnessKeyCode(value)) return false;
                   // "none" is stored as an empty key; an empty value typed by the user is not a
                   // synonym for it and has to pass the key check like any other.
                   harness.thenKey = value == "none" ? std::string() : value;
                   return true;
               })
        .value("--max-frames",
               [&](const std::string& value) { return dkit::parseNumber(value, harness.maxFrames) && harness.maxFrames >= 1; })
        .value("--measure",
               [&](const std::string& value) {
                   int number = 0;
                   if (value == "real") {
                       // Zero stands for real measuring, which is why "fixed:0" is refused below.
                       // "fixed:16" has its six-character prefix cut off and stores 16.
                       harness.fixedMeasure = 0;
                   } else if (value.rfind("fixed:", 0) == 0 && dkit::parseNumber(value.substr(6), number) && number > 0) {
                       harness.fixedMeasure = number;
                   } else {
                       return false;
                   }
                   return true;
               })
        .value("--shot", [&](const std::string& value) {
            // Splits at the first colon only, so the file name may hold colons of its own:
            // "10:C:/a.png" is frame 10 and the file C:/a.png. Frames count from 1.
            const size_t colon = value.find(':');
            int frame = 0;
            if (colon == std::string::npos || !dkit::parseNumber(value.substr(0, colon), frame) || frame < 1) return false;
            // Made absolute while parsing, so a relative name refers to the directory the command
            // was started in even if the current directory changes later.
            harness.shots.emplace(frame, std::filesystem::absolute(value.substr(colon + 1)).string());
            return true;
        });
    std::vector<std::string> positional;
    if (!reader.read(args, positional) || !positional.empty()) return false;
    // The cast wraps negative numbers: -1 would become 4294967295.
    if (seed) options.seed = static_cast<uint32_t>(*seed);
    if (style) harness.style = *style;
    if (level) harness.level = *level;
    return !options.project.empty() && options.group.has_value();
}

// Observer for random draws, in the form setRandomDrawObserver takes. A modulus of 0 marks a draw
// without reduction, where only the value is reported; otherwise value 17 with modulus 5 and
// result 2 reads "17 mod 5 = 2".
void traceDraw(uint32_t value, uint32_t modulus, uint32_t result) {
    if (modulus == 0)
        game::reportPlayEvent("draw", toWide(std::to_string(value)));
    else
        game::reportPlayEvent("draw", toWide(std::to_string(value) + " mod " + std::to_string(modulus) + " = " + std::to_string(result)));
}

// "*" before an equipped item, "?" before an unidentified one; "-" for none.
std::string itemList(const MyrCharacter& member) {
    std::string text;
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) {
        const int id = member.getItemId(slot);
        // Slots holding 255 are skipped, so a place in the text is not a slot number: an equipped
        // 2, then 255, then an unidentified 7 give "*2,?7". An item that is both gets "*?".
        if (id == 255) continue;
        if (!text.empty()) text += ",";
        if (member.isEquipped(slot)) text += "*";
        if (member.isUnidentified(slot)) text += "?";
        text += std::to_string(id);
    }
    return text.empty() ? "-" : text;
}

void printLine(const std::string& line) {
    // Written by length and not as a format string, so a percent sign in a name or message comes
    // out unchanged.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Runs in a fixed order: check the options, open the project, check the ids, choose the party,
// seed, fight, print. Bad input therefore ends the command before any battle starts, and before
// any transcript line is printed.
int battle(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options)) return dkit::usageError("game battle");
    const std::filesystem::path project = std::filesystem::absolute(options.project);
    media::ensureGuiApplication();
    GameSystem::Report report;
    if (!dkit::openProject(project, &report, dkit::readOnlyOptions())) return dkit::fail("no project data in " + options.project);
    // Opening can succeed although some files were not read. Such a project is refused with all
    // the names in one message, since a battle on partial data would give misleading results.
    if (!report.unreadFiles.empty()) {
        std::string names;
        for (const std::string& name : report.unreadFiles) names += (names.empty() ? "" : ", ") + name;
        return dkit::fail("cannot read " + names);
    }
    if (!MyrEnemyList::getInstance().getById(*options.group))
        return dkit::fail("no enemy with id " + std::to_string(*options.group));
    MyrPartyList& parties = MyrPartyList::getInstance();
    if (options.party) {
        MyrParty* chosen = parties.getById(*options.party);
        if (!chosen) return dkit::fail("no party with id " + std::to_string(*options.party));
        // The other active parties are switched off first, so that the chosen one is the only
        // active party when the battle runs and when getActiveParty is asked for the report below.
        for (int i = 0; i < parties.size(); ++i)
            if (parties.get(i) != chosen && parties.get(i)->isActive()) parties.get(i)->setActive(false);
        chosen->setActive(true);
    }
    game::installBattleWindows();
    // Seeded after all the setup, directly before the run, so that draws made while loading cannot
    // shift the sequence. Only the last word varies with --seed.
    setRandomState(RandomState{123456789, 362436069, 521288629, options.seed});
    if (options.trace) setRandomDrawObserver(traceDraw);
    options.harness.enemyId = *options.group;
    const game::BattleHarnessRun run = game::runBattleHarness(options.harness);
    // Removed even when no trace was asked for, and before the windows go, so that no later draw
    // is reported.
    setRandomDrawObserver(nullptr);
    game::GameWindowContainer::reset();

    // The run keeps its own transcript, result and position, so they can still be printed after
    // the window container was reset.
    for (const std::string& line : run.transcript) printLine(line);
    printLine("result " + toMultiByte(run.result));
    if (const MyrParty* party = getActiveParty()) {
        for (int slot = 0; slot < party->getMemberCount(); ++slot) {
            const MyrCharacter* member = party->getMember(slot);
            // An empty slot prints nothing, but the others keep their numbers: with slot 1 empty
            // the lines read member 0 and member 2.
            if (!member) continue;
            printLine("member " + std::to_string(slot) + " " + toMultiByte(member->getName()) + " level " +
                      std::to_string(member->getLevel()) + " HP " + std::to_string(member->getHP()) + "/" +
                      std::to_string(member->getMaxHP()) + " exp " + std::to_string(member->getExp()) + " gold " +
                      std::to_string(member->getGold()) + " align " + std::to_string(member->getAlignment()) + " states " +
                      std::to_string(member->getStates()) + " items " + itemList(*member));
        }
    }
    printLine("position " + std::to_string(run.x) + "," + std::to_string(run.y));
    // Flushed so that the whole transcript is out before a failure message follows.
    std::fflush(stdout);
    // A screenshot that could not be written outranks the outcome of the battle, so the command
    // fails even when the battle closed. Only the first such file is named.
    if (!run.failedShots.empty()) return dkit::fail("cannot write " + run.failedShots.front());
    return run.closed ? 0 : 4;
}

// Constructed during static initialisation, so nothing in this code calls it. The usage and help
// texts are written by hand and have to follow parseOptions when an option changes.
const dkit::Registration gameBattleRegistration({
    "game battle",
    "game battle --project DIR --group ID [--seed N] [--trace] [--party ID] [--escape 0|1] [--style N] [--scale S] "
    "[--at X,Y] [--from X,Y] [--level N] [--keys TOKEN,...] [--then KEY|none] [--max-frames N] "
    "[--measure real|fixed:N] [--shot FRAME:FILE.png]...",
    "Plays one battle of the project headless (read-only) against the enemy ID, from the seed state\n"
    "{123456789, 362436069, 521288629, N} (N = 1 by default), on a 16 ms fake clock. Each input wait\n"
    "takes one token: a key name (Return, Escape, Space, Up, Down, Left, Right, A-Z, 0-9, F1-F12, with\n"
    "a Ctrl+ prefix), or =TEXT, which walks the focused menu to the item TEXT and chooses it (Return\n"
    "while no menu holds it). Afterwards every input wait gets the --then key (Return; none presses\n"
    "nothing). B is X and A is Z. Prints the transcript (FRAME EVENT ...), then result, member and\n"
    "position lines. Exit 0 when the battle closed, 4 at the frame limit, 1 on bad data, 2 on bad\n"
    "options.",
    battle,
});

}  // namespace

}  // namespace game_battle_command
