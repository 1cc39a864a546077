// The input's bytes choose a sequence of calls of the game script API (globals and static
// members of the API table) with one to six arguments of odd kinds: ints, NaN, infinities, huge
// numbers, empty and odd strings, an Array, a Dictionary and a PlayerCharacter. The script runs
// to its end on this thread, so every wait returns at once. Nothing may crash, and the party's
// gold and HP stay within their limits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "game/script/dungeon_game_system.h"
#include "game/script/game_api_host.h"
#include "game/windows/game_window_container.h"
#include "game/windows/text_measurer.h"
#include "platform/notifier.h"
#include "../database/quiet_notifier.h"
#include "rules/install_rules.h"
#include "script/game_api_table.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace {

class PartyHost : public game::HeadlessGameApiHost {
public:
    MyrParty* playerParty() override { return getActiveParty(); }
    int mazeLevel() override { return 300; }
    int pickEncounterEnemy(int, int) override { return 0; }
};

template <class List>
void fill(const char16_t* text) {
    XMLParser parser;
    if (parser.parse(text)) List::getInstance().readXml(parser.getRootElement(), 0);
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::setNotifier(std::make_shared<QuietNotifier>());
    game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(8));
    rules::installRules();
    registerBuiltinClasses();
    game::DungeonGameSystem::registerScriptInterface();
    game::setGameApiHost(std::make_shared<PartyHost>());
    setTraceSink(nullptr);
}

void resetData() {
    fill<FlagDatabase>(u"<FlagList><data id=\"0\" name=\"door\"/><data id=\"1\" name=\"gate\"/></FlagList>");
    fill<MyrItemList>(u"<Items><data id=\"0\"/><data id=\"1\" name=\"Potion\"/><data id=\"2\" name=\"Sword\"/></Items>");
    fill<MyrCharacterList>(u"<CharacterList><Character id=\"0\" name=\"A\" HP=\"20\" maxHP=\"20\" gold=\"99999990\"/>"
                           u"<Character id=\"1\" name=\"B\" HP=\"20\" maxHP=\"20\" gold=\"0\"/></CharacterList>");
    fill<MyrPartyList>(u"<PartyList><Party id=\"0\" location=\"B1\" active=\"1\" characterIDs=\"0,1\"/></PartyList>");
}

const char* const kArguments[] = {
    "0", "1", "-1", "7", "0/0", "1/0", "-1/0", "1e300", "-2147483649", "\"\"", "\"\\u3000x\"", "\"Potion\"", "\"door\"",
    "\"0\"", "\"Title\"", "[1, \"a\"]", "new Dictionary()", "pc", "false", "\"B1\"",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    resetData();
    const auto rows = script_api::gameApiRows();
    std::u16string text = u"var pc = Player.getPlayerCharacter(0);\n";
    size_t at = 0;
    auto byte = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    for (int call = 0; call < 16 && at < size; ++call) {
        const script_api::GameApiRow& row = rows[byte() % rows.size()];
        if (!row.isStatic) continue;
        std::string line = row.className.empty() ? std::string(row.name) : std::string(row.className) + "." + std::string(row.name);
        // Scene functions and nested scripts are left out: they reach the sibling windows.
        if (line == "System.runScript") continue;
        const uint32_t count = byte() % 7;
        line += "(";
        for (uint32_t i = 0; i < count; ++i) line += std::string(i ? ", " : "") + kArguments[byte() % std::size(kArguments)];
        line += ");\n";
        text += toWide(line);
    }
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    try {
        vm.compileScript(text);
        vm.runToEnd();
    } catch (...) {
    }
    game::GameWindowContainer::reset();
    for (int i = 0; i < MyrCharacterList::getInstance().size(); ++i) {
        const MyrCharacter& character = *MyrCharacterList::getInstance().get(i);
        if (character.getGold() < 0 || character.getGold() > 99999999) std::abort();
        if (character.getHP() < 0 || character.getHP() > character.getMaxHP()) std::abort();
    }
    return 0;
}
