/*
 * Fills the global databases with a small fixed set of classes, skills, items and characters
 * before each menu test, empties them afterwards, and records play events meanwhile. SteppedTest
 * adds the event sink to the base window test, and MenuTest adds the data on top of that. Records
 * refer to each other by id, so a changed id must be changed in its users too. LogCapture stands
 * apart: it points the shared logger at a temporary file and reads the lines back.
 */
#include "menus_fixture.h"

#include <algorithm>

#include "database/class_database.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/menus/menu_windows.h"

namespace menus_test {

void SteppedTest::SetUp() {
    game_test::WindowTest::SetUp();
    game::setPlayEventSink(&sink);
}

void SteppedTest::TearDown() {
    game::setPlayEventSink(nullptr);
    game_test::WindowTest::TearDown();
}

bool SteppedTest::sawEvent(const std::string& line) const {
    // Compares whole lines, payload included. RecordingSink puts a space after the word in each
    // line, so an event without payload must be asked for with that trailing space.
    return std::find(sink.lines.begin(), sink.lines.end(), line) != sink.lines.end();
}

std::string SteppedTest::events() const {
    std::string text;
    for (const std::string& line : sink.lines) text += line + "\n";
    return text;
}

void MenuTest::SetUp() {
    SteppedTest::SetUp();
    StringTable::getInstance().clear();
    fillList<SpellTypeDatabase>(u"<SpellTypes><data id=\"1\" shortName=\"Mag\"/><data id=\"2\" shortName=\"Pri\"/></SpellTypes>");
    fillList<WeaponTypeDatabase>(
        u"<WeaponTypes><data id=\"1\" name=\"Sword\" equippableClasses=\"0\"/>"
        u"<data id=\"2\" name=\"Greatsword\" holdtype=\"1\" equippableClasses=\"0\"/></WeaponTypes>");
    fillList<MyrCharClassList>(
        u"<Classes><data id=\"0\" name=\"Fighter\" shortName=\"F\"/>"
        u"<data id=\"1\" name=\"Priest\" shortName=\"P\" abilityFlags=\"1\"/></Classes>");
    fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\"/><data name=\"Poison\"/><data name=\"Sleep\"/></States>");
    // Items name these skills by id: Potion and Herb use 6 (Mend), Map Scroll uses 5 (Map).
    fillList<SkillDatabase>(
        u"<Skills><data id=\"0\" name=\"Any\" type=\"3\" rank=\"1\" usablePlace=\"2\"/>"
        u"<data id=\"1\" name=\"Heal\" type=\"3\" rank=\"1\" mpCost=\"1\" range=\"3\" abilityIndex=\"7\" "
        u"effectValueDice=\"0,0,10\" successRate=\"100\" usablePlace=\"2\"/>"
        u"<data id=\"2\" name=\"Bless\" type=\"3\" rank=\"1\" mpCost=\"2\" range=\"5\" abilityIndex=\"1\" usablePlace=\"1\"/>"
        u"<data id=\"3\" name=\"Cure Poison\" type=\"3\" rank=\"1\" stateFlags=\"2\" abilityIndex=\"0\" range=\"3\" "
        u"usablePlace=\"2\"/>"
        u"<data id=\"4\" name=\"Fireball\" type=\"2\" rank=\"1\" range=\"1\" usablePlace=\"0\"/>"
        u"<data id=\"5\" name=\"Map\" type=\"3\" rank=\"2\" mpCost=\"1\" specialType=\"4\" range=\"6\" abilityIndex=\"0\" usablePlace=\"1\"/>"
        u"<data id=\"6\" name=\"Mend\" range=\"6\" abilityIndex=\"7\" effectValueDice=\"0,0,5\" successRate=\"100\" "
        u"usablePlace=\"2\"/></Skills>");
    fillList<MyrItemList>(
        u"<Items><data id=\"0\" name=\"Nothing\" type=\"8\"/>"
        u"<data id=\"1\" name=\"Dagger\" type=\"0\" subtype=\"1\" damageDice=\"1,4,0\"/>"
        u"<data id=\"2\" name=\"Long Sword\" type=\"0\" subtype=\"1\" damageDice=\"2,4,1\"/>"
        u"<data id=\"3\" name=\"Greatsword\" type=\"0\" subtype=\"2\" damageDice=\"3,4,0\"/>"
        u"<data id=\"4\" name=\"Cursed Shield\" type=\"2\" curse=\"1\" ac=\"2\" equipmentFlags=\"3\"/>"
        u"<data id=\"5\" name=\"Buckler\" type=\"2\" ac=\"2\" equipmentFlags=\"3\"/>"
        u"<data id=\"6\" name=\"Potion\" type=\"6\" skillOnUse=\"6\" brokenRateOnUse=\"100\" description=\"Heals a little.\"/>"
        u"<data id=\"7\" name=\"Herb\" type=\"6\" skillOnUse=\"6\" brokenRateOnUse=\"0\"/>"
        u"<data id=\"8\" name=\"Ring\" type=\"5\" specialPower=\"0\" equipmentFlags=\"3\"/>"
        u"<data id=\"9\" name=\"Helm\" type=\"3\" uncertainName=\"Odd Helm\" equipmentFlags=\"3\" description=\"A helm.\"/>"
        u"<data id=\"10\" name=\"Map Scroll\" type=\"7\" skillOnUse=\"5\"/></Items>");
    // itemID and itemState run in parallel, so Gorm's seven items have seven states. The last
    // entry of Ilsa's priestMP serves rank 2: casting Map (rank 2, mpCost 1) takes it from 1 to 0,
    // so she can cast it once.
    fillList<MyrCharacterList>(
        u"<CharacterList>"
        u"<Character name=\"Ilsa\" class=\"1\" level=\"5\" HP=\"10\" maxHP=\"30\" priestMP=\"0,3,1\" "
        u"priestMaxMP=\"0,3,1\" skillID=\"47\" itemID=\"7,10\" itemState=\"0,0\" party=\"0\"/>"
        u"<Character name=\"Gorm\" class=\"0\" level=\"10\" HP=\"50\" maxHP=\"60\" skillID=\"1\" "
        u"itemID=\"1,2,3,5,6,8,9\" itemState=\"128,0,0,0,0,128,32\" party=\"0\"/>"
        u"<Character name=\"Tam\" class=\"0\" level=\"1\" HP=\"5\" maxHP=\"5\" skillID=\"1\" itemID=\"4\" "
        u"itemState=\"128\" party=\"0\"/>"
        u"<Character name=\"Pip\" class=\"0\" level=\"1\" HP=\"5\" maxHP=\"5\" party=\"-1\"/></CharacterList>");
    // Membership is written twice and has to agree: ids 0, 1 and 2 here, and the party attribute
    // of each character, where Pip has -1.
    fillList<MyrPartyList>(
        u"<PartyList><Party id=\"0\" active=\"1\" location=\"B1F.map\" x=\"3\" y=\"7\" direction=\"1\" "
        u"characterIDs=\"0,1,2\"/></PartyList>");
    game::installMenuWindows();
}

void MenuTest::TearDown() {
    // The sink goes first, then the lists are emptied in the reverse of their filling order. They
    // are singletons, so records left here would reach the next test.
    SteppedTest::TearDown();
    MyrPartyList::getInstance().clear();
    MyrCharacterList::getInstance().clear();
    MyrItemList::getInstance().clear();
    SkillDatabase::getInstance().clear();
    StateDatabase::getInstance().clear();
    MyrCharClassList::getInstance().clear();
    WeaponTypeDatabase::getInstance().clear();
    SpellTypeDatabase::getInstance().clear();
    StringTable::getInstance().clear();
}

}  // namespace menus_test

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/file_logger.h"

namespace menus_test {

// The file name is fixed and the logger is shared, so only one capture may live at a time. The
// name is set before output is enabled, so that no line goes to an earlier file.
LogCapture::LogCapture() {
    const auto folder = std::filesystem::temp_directory_path() / "menus_log";
    std::filesystem::create_directories(folder);
    path = (folder / "log.log").string();
    FileLogger::getInstance().setFileName(path);
    FileLogger::getInstance().setOutputEnabled(true);
}

LogCapture::~LogCapture() {
    FileLogger::getInstance().setOutputEnabled(false);
    std::filesystem::remove(path);
}

std::vector<std::string> LogCapture::lines() {
    FileLogger::getInstance().flush();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out(1);
    // Skips two leading bytes, then keeps the first byte of each pair, as for UTF-16 little endian
    // after a byte order mark. Dropping the second byte limits this to ASCII. An A, a carriage
    // return and a line feed give "A" and start a new, empty line.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\r') continue;
        if (bytes[i] == '\n')
            out.emplace_back();
        else
            out.back() += bytes[i];
    }
    // Removes the piece after the last line feed, which is empty when the log ends with one. An
    // empty file gives no lines at all.
    out.pop_back();
    return out;
}

}  // namespace menus_test
