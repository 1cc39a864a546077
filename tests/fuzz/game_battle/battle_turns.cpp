// The input's bytes become up to six characters (abilities, level, HP, states, items), one
// enemy kind with a partner and flags, an item table with traps and item ranges, three traps
// and the battle style; then, from a fixed seed, the headless harness plays the battle for at
// most 2,000 frames with keys taken from the bytes. Nothing may crash, the result is one of the
// six texts, and the living keep HP within 0 .. maximum.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "../input_bytes.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/random.h"
#include "foundation/xml_parser.h"
#include "game/battle/battle_entry.h"
#include "game/battle/battle_harness.h"
#include "game/windows/game_window_container.h"
#include "media/qt_startup.h"
#include "platform/notifier.h"

namespace {

// Takes three bytes in order and cuts the first to 0..3 and the second to 0..7, leaving the third
// at 0..255: bytes 5, 10 and 200 give "1,2,200". Zeros are possible in each place.
std::string dice(InputBytes& in) {
    return join({in.n(in.byte() % 4), ",", in.n(in.byte() % 8), ",", in.n(in.byte())});
}

// Gives exactly count values even when the input has run out, since the reader then answers 0. The
// sign flag decides how a byte is read: 200 becomes 200 unsigned and -56 signed.
std::string list(InputBytes& in, int count, bool isSigned) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + (isSigned ? in.s(in.signedByte()) : in.n(in.byte()));
    return text;
}

// Widens the text one char at a time, which is right only for ASCII, so the XML built below has to
// stay ASCII. If the text does not parse, readXml is not called and the list keeps what it held.
template <class List>
void fill(const std::string& text) {
    XMLParser parser;
    if (parser.parse(std::u16string(text.begin(), text.end())) && parser.getRootElement())
        List::getInstance().readXml(parser.getRootElement(), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, on the first input. Everything after it is rebuilt for each input.
    static const bool ready = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        media::ensureGuiApplication();
        game::installBattleWindows();
        return true;
    }();
    (void)ready;
    // A byte's meaning depends on every read before it. Adding, removing or reordering a read, or
    // changing how many bytes one takes, gives saved inputs a different battle.
    InputBytes in(data, size);
    // The remainder of 101 makes both 0 and 100 reachable.
    fill<StateDatabase>(join({"<States><data name=\"Dead\" deathState=\"1\" actionRestriction=\"1\" priority=\"100\"/>"
                              "<data name=\"Sleep\" actionRestriction=\"1\" recoverRateOnAction=\"", in.n(in.byte() % 101),
                              "\" priority=\"2\"/><data name=\"Poison\"/></States>"}));
    fill<MyrCharClassList>(join({"<Classes><data id=\"0\" name=\"A\" baseAbility=\"1,0,0,0,0,0\" abilityFlags=\"", in.n(in.byte()),
                                 "\" thiefLevel=\"", in.n(in.byte() % 8), "\"/></Classes>"}));
    fill<MyrCharRace>(join({"<Races><data id=\"0\" name=\"R\" flags=\"", in.n(in.byte() % 2), "\"/></Races>"}));
    // Only skills 0 and 1 exist. The items and traps below draw their skill from 0..2, so 2 refers
    // to a skill that is not in the list.
    fill<SkillDatabase>(join({"<Skills><data id=\"0\" name=\"S\"/><data id=\"1\" name=\"T\" range=\"", in.n(in.byte() % 8),
                              "\" specialType=\"", in.n(in.byte() % 8), "\" effectValueDice=\"", dice(in), "\"/></Skills>"}));
    fill<MyrItemList>(join({"<Items><data id=\"0\" name=\"0\"/><data id=\"1\" name=\"W\" type=\"0\" equipmentFlags=\"7\" range=\"",
                            in.n(in.byte() % 4), "\" damageDice=\"", dice(in), "\"/><data id=\"2\" name=\"P\" type=\"7\" skillOnUse=\"",
                            in.n(in.byte() % 3), "\" brokenRateOnUse=\"", in.n(in.byte()), "\"/></Items>"}));
    // Drawn once and pasted into both enemies, so they differ only in id, name and the
    // following-enemy fields. The item table number is 0 or 1 while only table 0 is loaded, which
    // covers an enemy whose table is missing.
    const std::string enemyFields = join({"hpDice=\"", dice(in), "\" emergeCountDice=\"0,0,", in.n(in.byte() % 12), "\" ac=\"",
                                          in.s(in.signedByte()), "\" attackCount=\"", in.n(in.byte() % 4), "\" attackDice=\"",
                                          dice(in), "\" exp=\"", in.n(in.byte()), "\" gold=\"", in.s(in.signedByte()),
                                          "\" friendlyRate=\"", in.n(in.byte()), "\" race=\"0\" itemTableID=\"", in.n(in.byte() % 2),
                                          "\" breath=\"", in.n(in.byte() % 3), "\" drainLevel=\"", in.n(in.byte() % 3), "\""});
    // The follower of enemy 0 is 0 (itself), 1 (the partner) or 2 (not in the list).
    fill<MyrEnemyList>(join({"<Enemies><data id=\"0\" name=\"E\" ", enemyFields, " followingEnemyID=\"", in.n(in.byte() % 3),
                             "\" followingEnemyEmergeRate=\"", in.n(in.byte()), "\"/><data id=\"1\" name=\"F\" ", enemyFields,
                             " followingEnemyID=\"255\"/></Enemies>"}));
    // The range values are whole bytes, not cut to the item ids 0..2, so a range can name items
    // that do not exist.
    fill<ItemTableList>(join({"<ItemTables><data id=\"0\" gold=\"", in.s(in.signedByte()), "\" goldVariance=\"", in.s(in.signedByte()),
                              "\" traps=\"", in.n(in.byte()), "\" rangeTable0=\"", list(in, 3, false), "\" rangeTable1=\"",
                              list(in, 3, false), "\" rangeTable2=\"", list(in, 3, false), "\"/></ItemTables>"}));
    // The middle trap has an empty name and no other field, and the last one gives only a skill,
    // so absent attributes are read too.
    fill<TreasureBoxTrapList>(join({"<TrapList><Trap name=\"N\" skillID=\"", in.n(in.byte() % 3), "\" target=\"", in.n(in.byte() % 4),
                                    "\" contentsObtainable=\"", in.n(in.byte() % 2), "\"/><Trap name=\"\"/><Trap name=\"T\" skillID=\"1\"/>"
                                    "</TrapList>"}));
    // Zero members is a valid case: the character list is then empty and the party is written as
    // inactive.
    const int members = static_cast<int>(in.byte() % 7);
    std::string characters = "<CharacterList>";
    std::string ids;
    for (int i = 0; i < members; ++i) {
        // Kept in a variable because the HP drawn below depends on it. A byte of 49 gives a
        // maximum of 50, and an HP byte of 60 then gives 60 % 51 = 9. HP starts within 0 ..
        // maximum, so a value outside it at the end comes from the loading or the battle, not from
        // the text.
        const uint32_t maxHp = in.byte() % 100 + 1;
        characters += join({"<Character name=\"C", in.n(uint32_t(i)), "\" race=\"0\" class=\"0\" alignment=\"", in.n(in.byte() % 3),
                            "\" level=\"", in.n(in.byte() % 40 + 1), "\" HP=\"", in.n(in.byte() % (maxHp + 1)), "\" maxHP=\"",
                            in.n(maxHp), "\" status=\"", in.n(in.byte() % 8), "\" party=\"0\" itemID=\"", in.n(in.byte() % 3),
                            ",255,255,255,255,255,255,255\" itemState=\"", in.n(in.byte() & 0xC0), ",0,0,0,0,0,0,0\" ability=\"",
                            list(in, 6, true), "\"/>"});
        ids += (i ? "," : "") + in.n(uint32_t(i));
    }
    // Pads the party to six places: two members give "0,1,-1,-1,-1,-1". The empty test avoids a
    // leading comma when there are no members.
    for (int i = members; i < 6; ++i) ids += (ids.empty() ? "" : ",") + std::string("-1");
    fill<MyrCharacterList>(characters + "</CharacterList>");
    fill<MyrPartyList>("<PartyList><Party id=\"0\" location=\"B1F.map\" x=\"1\" y=\"1\" active=\"" + std::string(members ? "1" : "0") +
                       "\" characterIDs=\"" + ids + "\"/></PartyList>");

    // Both enemy ids that can be chosen exist. The frame limit ends a battle that the keys never
    // bring to a close.
    game::BattleHarnessOptions options;
    options.enemyId = static_cast<int32_t>(in.byte() % 2);
    options.escapeAllowed = (in.byte() & 1) != 0;
    options.style = static_cast<int>(in.byte() % 6);
    options.fixedMeasure = 8;
    options.maxFrames = 2000;
    // The table has eight entries to match the remainder below. The key loop uses up the remaining
    // bytes, up to 400 of them, so any new option has to be read before it.
    static const char* const kKeys[] = {"Return", "X", "Z", "Up", "Down", "Ctrl+D", "Right", "Left"};
    while (!in.empty() && options.tokens.size() < 400) options.tokens.push_back(kKeys[in.byte() % 8]);
    // Set right before the run, so the same input plays the same battle whatever random numbers
    // earlier inputs used.
    setRandomState({123456789, 362436069, 521288629, 7});
    const game::BattleHarnessRun run = game::runBattleHarness(options);
    game::GameWindowContainer::reset();

    const std::u16string& r = run.result;
    if (r != u"1:VICTORY" && r != u"2:ESCAPE" && r != u"0:LOSE" && r != u"3:TELEPORT" && r != u"-1:LEAVE" && r != u"-1:NONE")
        std::abort();
    // A dead character's HP is not checked, and an empty place in the list is skipped.
    MyrCharacterList& list = MyrCharacterList::getInstance();
    for (int i = 0; i < list.size(); ++i) {
        const MyrCharacter* c = list.get(i);
        if (c && c->isAlive() && (c->getHP() < 0 || c->getHP() > c->getMaxHP())) std::abort();
    }
    // Clears the lists in the reverse of the order they were filled, parties and characters first.
    // They are singletons that outlive this call, so data left in them could reach the next input.
    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // one element type.
    for (auto* clear : {+[] { MyrPartyList::getInstance().clear(); }, +[] { MyrCharacterList::getInstance().clear(); },
                        +[] { TreasureBoxTrapList::getInstance().clear(); }, +[] { ItemTableList::getInstance().clear(); },
                        +[] { MyrEnemyList::getInstance().clear(); }, +[] { MyrItemList::getInstance().clear(); },
                        +[] { SkillDatabase::getInstance().clear(); }, +[] { MyrCharRace::getInstance().clear(); },
                        +[] { MyrCharClassList::getInstance().clear(); }, +[] { StateDatabase::getInstance().clear(); }})
        clear();
    return 0;
}
