// dkit facility ...: the town facilities' rules from outside, on a project folder holding
// Data/ (the characters and parties of Data/Save.xml when there is one): the price the shop
// pays, the bonus points of a roll, the temple's donation and what an NPC says.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "game/menus/bonus_division_window.h"
#include "game/menus/shop_item_list.h"
#include "game/menus/temple_window.h"
#include "project_start.h"

namespace facility_command {

namespace {

using dkit::parseNumber;

// Returns the success status, so a runner can end with the printed result in one statement.
int printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    return 0;
}

// Called by the runners once their arguments are accepted and before they look anything up in the
// item, character or NPC lists.
bool open(const std::string& project) { return dkit::openProject(project, nullptr, dkit::readOnlyOptions()); }

// Checks the arguments, opens the project, finds the item by id and prints one number. Malformed
// arguments end as a usage error before anything is loaded; a bad folder or an unknown id ends
// through dkit::fail.
int runSellingPrice(const std::vector<std::string>& args) {
    constexpr const char* kFacilityName = "facility selling-price";
    std::optional<std::string> project;
    bool unidentified = false;
    std::vector<std::string> words;
    dkit::OptionReader reader;
    reader.single("--project", project).flag("--unidentified", unidentified);
    int32_t itemId = 0;
    // The order matters: words[0] may be read only once the size is known to be 1.
    if (!reader.read(args, words) || !project || words.size() != 1 || !parseNumber(words[0], itemId)) {
        return dkit::usageError(kFacilityName);
    }
    if (!open(*project)) return dkit::fail("not a project folder: " + *project);
    const MyrItemModel* item = MyrItemList::getInstance().getById(itemId);
    if (!item) return dkit::fail("no item with id " + words[0]);
    return printLine(std::to_string(game::getSellingPrice(*item, unidentified)));
}

// Works on its two numbers alone, so it takes no --project and opens nothing.
int runBonusPoints(const std::vector<std::string>& args) {
    constexpr const char* kFacilityName = "facility bonus-points";
    int32_t x = 0;
    int32_t r = 0;
    if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], r)) return dkit::usageError(kFacilityName);
    const int32_t points = game::bonusPointsFor(x, r);
    // A negative result is how bonusPointsFor turns down its arguments, so it is reported as wrong
    // usage and never printed as points.
    if (points < 0) return dkit::usageError(kFacilityName);
    return printLine(std::to_string(points));
}

// Differs from the selling price in its lookup: the number is a position in the character list,
// not an id.
int runDonation(const std::vector<std::string>& args) {
    constexpr const char* kFacilityName = "facility donation";
    std::optional<std::string> project;
    std::vector<std::string> words;
    dkit::OptionReader reader;
    reader.single("--project", project);
    int index = 0;
    if (!reader.read(args, words) || !project || words.size() != 1 || !parseNumber(words[0], index)) {
        return dkit::usageError(kFacilityName);
    }
    if (!open(*project)) return dkit::fail("not a project folder: " + *project);
    const MyrCharacter* patient = MyrCharacterList::getInstance().get(index);
    if (!patient) return dkit::fail("no character at " + words[0]);
    // The amount is printed for a character the temple does not list as well, with the second word
    // telling the two cases apart, as in "0 not-listed".
    return printLine(std::to_string(game::templeDonation(*patient)) +
                     (game::needsTemple(*patient) ? " listed" : " not-listed"));
}

// "2,3" as message ids; false for anything else.
bool parseIds(const std::string& text, std::vector<int>& ids) {
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        int id = 0;
        // Numbers read before a bad piece stay in ids; the caller drops them, because a false
        // result ends the command.
        if (!parseNumber(piece, id)) return false;
        ids.push_back(id);
    }
    // An empty text yields no piece at all and is refused here.
    return !ids.empty();
}

// Gathers the options into one question, marks the --read messages, then asks the NPC with the
// lookup that fits the kind of question. The marks must be set before the lookup for it to take
// them into account.
int runNpcMessage(const std::vector<std::string>& args) {
    constexpr const char* kFacilityName = "facility npc-message";
    std::optional<std::string> project;
    std::optional<int> npcIndex;
    // The option's name and its number. The number has 64 bits because an amount of gold is passed
    // on at that width.
    std::optional<std::pair<std::string, int64_t>> question;
    std::vector<int> read;
    // One question: by message type, for gold or for an item.
    auto asks = [&question](const char* name) {
        // The returned function outlives the call of asks, so it copies name but refers to the
        // runner's own question. Since question is shared by the three options, "--type 1 --gold
        // 5" fails at the second one.
        return [&question, name](const std::string& value) {
            int64_t number = 0;
            if (question || !parseNumber(value, number)) return false;
            question.emplace(name, number);
            return true;
        };
    };
    dkit::OptionReader reader;
    // The test for an empty list below makes a second --read fail instead of adding to the first.
    reader.single("--project", project)
        .value("--read", [&read](const std::string& value) { return read.empty() && parseIds(value, read); })
        .value("--npc",
               [&npcIndex](const std::string& value) {
                   int index = 0;
                   // A second --npc is refused, even with the same index.
                   if (npcIndex || !parseNumber(value, index)) return false;
                   npcIndex = index;
                   return true;
               })
        .value("--type", asks("--type"))
        .value("--gold", asks("--gold"))
        .value("--item", asks("--item"));
    std::vector<std::string> words;
    if (!reader.read(args, words) || !words.empty() || !project) return dkit::usageError(kFacilityName);
    if (!npcIndex || !question) return dkit::usageError(kFacilityName);
    // Type and item numbers are narrowed to 32 bits further down, so "--item 3000000000" must stop
    // here; the same amount of gold is accepted.
    if (question->first != "--gold" && (question->second < INT32_MIN || question->second > INT32_MAX)) return dkit::usageError(kFacilityName);
    if (!open(*project)) return dkit::fail("not a project folder: " + *project);
    NPC* npc = NPCList::getInstance().get(*npcIndex);
    if (!npc) return dkit::fail("no NPC at " + std::to_string(*npcIndex));
    // Only the loaded messages are changed. An id that matches no message has no effect and is not
    // reported.
    for (NPC::Message& message : npc->getMessages())
        for (int id : read)
            if (message.getId() == id) message.setRead(true);
    // For gold this narrowed copy goes unused: that branch passes the full 64-bit amount.
    const auto value = static_cast<int32_t>(question->second);
    const NPC::Message* found = question->first == "--type"   ? npc->findMessage(value)
                                : question->first == "--gold" ? npc->findGoldMessage(question->second)
                                                              : npc->findItemMessage(value);
    // Finding no message is a valid answer, so "none" also ends with status 0.
    return printLine(found ? std::to_string(found->getId()) : "none");
}

// The first text of each registration is the command's name, which the runner repeats in
// kFacilityName for its usage errors; change both together.
const dkit::Registration sellingPriceCommand(
    {"facility selling-price", "facility selling-price --project DIR ITEM [--unidentified]",
     "Prints the price the shop pays for one piece of the item (by id): the project's\n"
     "\"Shop_sellingPrice\" in Scripts/Formula.txt when it answers a number, else half\n"
     "the price (a quarter unidentified); a negative price counts as 0.",
     runSellingPrice});
const dkit::Registration bonusPointsCommand(
    {"facility bonus-points", "facility bonus-points X R",
     "Prints the bonus points of a new character for the draw X (0..35534) and the low\n"
     "pick R (0..3).",
     runBonusPoints});
const dkit::Registration donationCommand(
    {"facility donation", "facility donation --project DIR CHARACTER",
     "Prints the temple's donation for the character (list index) and whether the\n"
     "temple lists it as a patient (\"listed\" or \"not-listed\").",
     runDonation});
const dkit::Registration npcMessageCommand(
    {"facility npc-message", "facility npc-message --project DIR --npc N (--type T | --gold G | --item I) [--read ID,...]",
     "Prints the id of the message the NPC (list index) says: by message type, for an\n"
     "amount of gold given or for an item given, with the listed messages marked read;\n"
     "\"none\" when nothing applies.",
     runNpcMessage});

}  // namespace

}  // namespace facility_command
