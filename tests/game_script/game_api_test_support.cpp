/*
 * Implements the recording host and the fixture that the game API tests share. SetUp registers the
 * script interface, installs the host and a trace sink, and fills the database singletons from
 * small XML texts; TearDown undoes this so that nothing reaches the next test. In between, run
 * compiles and executes a script whose natives call the host, which logs them as text lines, while
 * traced text gathers in a separate list. Tests compare both lists, and each take empties its
 * list, so the order of takes matters.
 */
#include "game_api_test_support.h"

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/script/dungeon_game_system.h"
#include "game/windows/game_window.h"
#include "game/windows/game_window_container.h"
#include "rules/install_rules.h"
#include "script/class_registry.h"
#include "script/script_library.h"

namespace game {

void RecordingGameApiHost::requestScene(int id) {
    HeadlessGameApiHost::requestScene(id);
    calls.push_back("scene " + std::to_string(id));
}

// Logs the arguments exactly as they came, then lets the base class apply them and copies the
// result to the active party. Without an active party the call is still logged and answers true.
bool RecordingGameApiHost::setLocation(const std::u16string& file, int newX, int newY, int newDirection) {
    calls.push_back("setLocation " + toMultiByte(file) + " " + std::to_string(newX) + " " + std::to_string(newY) + " " +
                    std::to_string(newDirection));
    HeadlessGameApiHost::setLocation(file, newX, newY, newDirection);
    if (MyrParty* party = getActiveParty()) {
        std::u16string location = file;
        // The party stores the map name without its extension, so "B1.map" becomes "B1". The
        // length test leaves a bare ".map" alone instead of reducing it to an empty name.
        if (location.size() > 4 && location.ends_with(u".map")) location.resize(location.size() - 4);
        party->setLocation(location);
        party->setPosition(newX, newY);
        // Taken from the host's own facing, which is why the base call has to come first.
        party->setDirection(facing);
    }
    return true;
}

void RecordingGameApiHost::setFacing(int newDirection) {
    calls.push_back("facing " + std::to_string(newDirection));
    HeadlessGameApiHost::setFacing(newDirection);
}

bool RecordingGameApiHost::save(int slot) {
    calls.push_back("save " + std::to_string(slot));
    return true;
}

bool RecordingGameApiHost::load(int slot) {
    calls.push_back("load " + std::to_string(slot));
    return true;
}

GameWindow* RecordingGameApiHost::openBattle(int enemyId, bool escapeAllowed) {
    calls.push_back("battle " + std::to_string(enemyId) + " " + (escapeAllowed ? "1" : "0"));
    return battleWindow;
}

// A null window stands for a battle that never opened and counts as lost, whatever battleResult
// says. A test that wants another outcome must set battleWindow as well.
std::u16string RecordingGameApiHost::finishBattle(GameWindow* window) {
    calls.push_back(window ? "finishBattle window" : "finishBattle none");
    return window ? battleResult : u"0:LOSE";
}

void GameApiTest::SetUp() {
    DataFolderTest::SetUp();
    rules::installRules();
    clearScriptRegistries();
    registerBuiltinClasses();
    DungeonGameSystem::registerScriptInterface();
    setGameApiHost(host);
    // The sink captures this fixture, so TearDown must remove it before the object goes away.
    setTraceSink([this](std::u16string_view text) {
        std::lock_guard lock(mutex);
        traced.push_back(toMultiByte(text));
    });
    fillList<FlagDatabase>(u"<FlagList><data id=\"0\" name=\"door\" value=\"0\"/><data id=\"1\" name=\"gate\" name2=\"門\" value=\"1\"/>"
                           u"<data id=\"2\" name=\"f2\" value=\"2\"/><data id=\"3\" name=\"f3\" value=\"3\"/></FlagList>");
    fillList<MyrItemList>(u"<Items><data id=\"0\"/><data id=\"1\" name=\"Potion\"/><data id=\"2\" name=\"Sword\"/>"
                          u"<data id=\"3\" name=\"Key\"/></Items>");
    fillList<MyrCharacterList>(u"<CharacterList><Character id=\"0\" name=\"Alice\" HP=\"20\" maxHP=\"20\" gold=\"100\"/>"
                               u"<Character id=\"1\" name=\"Bob\" HP=\"20\" maxHP=\"20\" gold=\"100\"/>"
                               u"<Character id=\"2\" name=\"Cid\" HP=\"20\" maxHP=\"20\" gold=\"100\"/></CharacterList>");
    fillList<MyrPartyList>(u"<PartyList><Party id=\"0\" location=\"B1\" x=\"3\" y=\"4\" direction=\"1\" active=\"1\" "
                           u"characterIDs=\"0,1,2\"/></PartyList>");
    // Fills Alice's eight slots with item 2, the Sword, so that an added item has to go to the
    // next character.
    for (int slot = 0; slot < 8; ++slot) MyrCharacterList::getInstance().getById(0)->setItemSlot(slot, 2, 0);
    fillList<MessageTable>(u"<MessageTable><message id=\"0\" name=\"greet\"><![CDATA[Hello there]]>"
                           u"<![CDATA[やあ]]></message></MessageTable>");
    fillList<MyrEnemyList>(u"<Enemies><data id=\"0\" name=\"Slime\"/><data id=\"5\" name=\"Bat\" name2=\"コウモリ\"/></Enemies>");
    fillList<NPCList>(u"<NPCs><data id=\"0\" name=\"Bob the Smith\"><message id=\"1\" name=\"hi\"/>"
                      u"<message id=\"2\" name=\"bye\"/></data><data id=\"5\" name=\"Ann\" name2=\"アン\"/></NPCs>");
    host->setLocation(u"B1.map", 3, 4, 1);
    // Drops the line logged by setLocation just above, so a test starts with an empty call log.
    host->take();
}

void GameApiTest::TearDown() {
    setTraceSink(nullptr);
    setGameApiHost(nullptr);
    GameWindowContainer::reset();
    // The unary plus turns each lambda into a plain function pointer. Without it the lambdas would
    // have different types and the braced list could not be deduced.
    for (auto clear : {+[] { FlagDatabase::getInstance().clear(); }, +[] { MyrItemList::getInstance().clear(); },
                       +[] { MyrCharacterList::getInstance().clear(); }, +[] { MyrPartyList::getInstance().clear(); },
                       +[] { MessageTable::getInstance().clear(); }, +[] { MyrEnemyList::getInstance().clear(); },
                       +[] { NPCList::getInstance().clear(); }})
        clear();
    LanguageSetting::getInstance().setCurrentLanguage(0);
    DataFolderTest::TearDown();
}

// A compile error fails the test and returns no lines. An aborted script also fails it, but the
// lines traced before the abort are still returned.
std::vector<std::string> GameApiTest::run(const std::u16string& text) {
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    try {
        vm.compileScript(text);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << " in " << toMultiByte(text);
        return {};
    }
    try {
        vm.runToEnd();
    } catch (const ScriptAbort&) {
        ADD_FAILURE() << "script aborted";
    }
    std::lock_guard lock(mutex);
    return std::exchange(traced, {});
}

std::string GameApiTest::eval(const std::u16string& expression) {
    const std::vector<std::string> lines = run(u"trace(" + expression + u");");
    // Anything but exactly one traced line becomes a marker such as "<0 lines>", so a script that
    // stopped before its trace shows up in the comparison instead of crashing on an index.
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
}

}  // namespace game
