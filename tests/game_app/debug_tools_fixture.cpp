/*
 * Gives the debug tool tests a small known world in the global databases. SetUp fills them from
 * short XML texts and hand-built records, then binds the player to a party of the two characters.
 * The fixture is also the play event sink and the target of the script runner, so what a tool
 * reports or starts ends in its two vectors for a test to compare. TearDown undoes all this,
 * because the databases, the player and both hooks outlive the test object.
 */
#include "debug_tools_fixture.h"

#include <memory>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "database/party.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/app/debug_list_windows.h"
#include "game/app/player.h"

namespace debug_test {

namespace {

NPC::Message message(int id, const char16_t* name, const char16_t* text, int novel) {
    NPC::Message m;
    m.setId(id);
    m.setName(0, name);
    m.setText(0, text);
    m.setNovel(novel);
    return m;
}

}  // namespace

void DebugToolsTest::SetUp() {
    WindowTest::SetUp();
    game::setPlayEventSink(this);
    // The lambda holds this fixture's address, so it has to be replaced before the fixture goes
    // away, as TearDown does.
    game::app::setDebugScriptRunner([this](const std::u16string& text) { scripts.push_back(text); });
    StringTable::getInstance().clear();
    fillList<MyrItemList>(
        u"<Items><data id=\"0\" name=\"Reserved\"/><data id=\"1\" name=\"Torch\" price=\"10\" stock=\"0\"/>"
        u"<data id=\"2\" name=\"Rope\" price=\"5\" stock=\"100\"/><data id=\"3\" name=\"Chalk\" price=\"7\" stock=\"37\"/>"
        u"<data id=\"4\" name=\"Junk\" price=\"0\" stock=\"0\"/><data id=\"5\" price=\"3\" stock=\"0\"/></Items>");
    fillList<FlagDatabase>(u"<FlagList><Flag name=\"Door\" id=\"0\" value=\"0\"/><Flag name=\"Lamp\" id=\"1\" value=\"1\"/>"
                           u"<Flag name=\"Count\" id=\"2\" value=\"5\"/></FlagList>");
    fillList<MyrEnemyList>(u"<Enemies><data id=\"0\" name=\"Slime\" hpDice=\"2,8,3\"/><data id=\"1\" name=\"Bat\"/></Enemies>");
    fillList<MyrCharacterList>(u"<CharacterList><Character name=\"Gorm\" party=\"0\" HP=\"5\" maxHP=\"30\" status=\"4\"/>"
                               u"<Character name=\"Ilsa\" party=\"0\" HP=\"1\" maxHP=\"9\"/></CharacterList>");
    auto greeting = std::make_unique<MessageTableData>();
    greeting->setId(7);
    greeting->setName(u"Greeting");
    // The text ends in a page mark and a bare line break, which count as no page, so the message
    // list shows 2P for it.
    greeting->setMessage(0, u"Hello\\fagain\\f\r\n");
    MessageTable::getInstance().insert(std::move(greeting), -1);
    auto scene = std::make_unique<NovelScriptData>();
    scene->setId(4);
    scene->setName(u"Dawn");
    scene->setScript(u"<msg text=\"Morning.\"/>");
    NovelScriptDatabase::getInstance().insert(std::move(scene), -1);

    auto hermit = std::make_unique<NPC>();
    hermit->setId(3);
    hermit->setName(0, u"Hermit");
    // The three messages lead to different results: 6 plays novel 4 from above, 8 has only text,
    // and 9 has no text and names novel 12, which is not in the database.
    hermit->getMessages().push_back(message(6, u"Story", u"", 4));
    hermit->getMessages().push_back(message(8, u"Farewell", u"Remember me.", -1));
    hermit->getMessages().push_back(message(9, u"Silence", u"", 12));
    NPCList::getInstance().insert(std::move(hermit), -1);

    auto party = std::make_unique<MyrParty>();
    party->addMember(0);
    party->addMember(1);
    MyrPartyList::getInstance().insert(std::move(party), -1);
    game::app::Player::getInstance().reset();
    game::app::Player::getInstance().bindParty(MyrPartyList::getInstance().get(0));
}

void DebugToolsTest::TearDown() {
    // The player is reset first, while the party it was bound to is still alive in its list.
    game::app::Player::getInstance().reset();
    MyrPartyList::getInstance().clear();
    NPCList::getInstance().clear();
    NovelScriptDatabase::getInstance().clear();
    MessageTable::getInstance().clear();
    MyrCharacterList::getInstance().clear();
    MyrEnemyList::getInstance().clear();
    FlagDatabase::getInstance().clear();
    MyrItemList::getInstance().clear();
    StringTable::getInstance().clear();
    game::app::setDebugScriptRunner(nullptr);
    game::setPlayEventSink(nullptr);
    WindowTest::TearDown();
}

void DebugToolsTest::onPlayEvent(std::string_view word, std::u16string_view payload) {
    // With a payload the entry reads like "flag 0 1"; without one it is the bare word, with no
    // trailing space.
    events.push_back(std::string(word) + (payload.empty() ? "" : " " + game::escapePlayPayload(payload, true)));
}

void DebugToolsTest::choose(game::GameWindow& window, int rows) {
    // Rows count from where the cursor stands, not from the top, and 0 rows only presses Z.
    for (int i = 0; i < rows; ++i) step(window, {ScriptInputState::kVkDown});
    step(window, {'Z'});
}

}  // namespace debug_test
