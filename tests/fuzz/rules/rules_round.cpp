// The input's bytes become the fields of one race, class, item, skill, three states, an enemy,
// an enemy action and a character; then, from a fixed seed, a round of rules runs over them:
// attacks both ways, a skill, a level drain, the enemy side and its choice, a level-up and
// validation. Nothing may crash, HP stays within 0 .. maximum for the living, a maximum HP
// that started at 1 or more stays there, enemies have at least 1, and state masks stay
// normalised after validation.
#include <cstdint>
#include <cstdlib>
#include <memory>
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
#include "foundation/random.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "../database/quiet_notifier.h"
#include "../input_bytes.h"
#include "rules/battle_rules.h"
#include "rules/enemy_party.h"
#include "rules/skill_effects.h"

namespace {

// Three bytes become one "a,b,c" dice field. The braced list evaluates its elements from left to
// right, so the bytes are taken in the order in which they are written; plain function arguments
// would not guarantee that.
std::string dice(InputBytes& in) { return join({in.n(in.byte()), ",", in.n(in.byte()), ",", in.n(in.byte())}); }

// Six signed values, with a comma before each but the first. Negative abilities are therefore part
// of the input space for race, enemy and character alike.
std::string abilities(InputBytes& in) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += (i ? "," : "") + in.s(in.signedByte());
    return text;
}

// Loads one database through its own XML reader, as its singleton. Each byte is widened to one
// UTF-16 unit, which is enough because the texts built below are plain ASCII. Text that does not
// parse or has no root is skipped, and the list then keeps what it held before.
template <class List>
void fill(const std::string& text) {
    XMLParser parser;
    if (parser.parse(std::u16string(text.begin(), text.end())) && parser.getRootElement())
        List::getInstance().readXml(parser.getRootElement(), 0);
}

// Aborts in every build, unlike assert, which NDEBUG would remove; the fuzzer records the abort as
// a crash.
void check(bool condition) {
    if (!condition) std::abort();
}

// The HP range is asked only of living battlers, so a dead one may hold any value. The maximum is
// checked for the dead too, but only where the caller knows that it began at 1 or more.
void checkBattler(const Battler& b, bool maxHpAtLeastOne) {
    if (maxHpAtLeastOne) check(b.getMaxHP() >= 1);
    if (b.isAlive()) check(b.getHP() >= 0 && b.getHP() <= b.getMaxHP());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer calls this function many times in one process. The static initialiser installs
    // the notifier on the first call only, before any database is read.
    static const bool quiet = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        return true;
    }();
    (void)quiet;
    // Fields take their bytes in the order of the code below, so inserting, removing or moving a
    // read shifts all later fields and changes what a stored input means.
    InputBytes in(data, size);
    // The character below names this entry with race="0". The casts turn a word into a signed
    // rate: 65535 becomes -1.
    fill<MyrCharRace>(join({"<Races><data id=\"0\" baseAbility=\"", abilities(in), "\" attributeEffectivenessRates=\"",
                            in.s(int16_t(in.word())), ",", in.s(int16_t(in.word())), "\" stateResistance=\"",
                            in.n(in.byte()), ",", in.n(in.byte()), ",", in.n(in.byte()), "\"/></Races>"}));
    fill<MyrCharClassList>(join({"<Classes><data id=\"0\" baseAbility=\"", abilities(in), "\" levelUpHP=\"", in.n(in.byte()),
                                 "\" abilityFlags=\"", in.n(in.byte()), "\" skillIDs=\"1\" skillLevels=\"", in.n(in.byte()),
                                 "\" levelUpEXPs=\"", in.n(in.word()), ",", in.n(in.word()), "\"/></Classes>"}));
    // Item 1 carries the fuzzed fields and the character holds it twice, while item 0 keeps its
    // defaults. The remainder keeps the type within 0 .. 8: a byte of 20 gives 2.
    fill<MyrItemList>(join({"<Items><data id=\"0\"/><data id=\"1\" type=\"", in.n(in.byte() % 9), "\" ac=\"", in.s(in.signedByte()),
                            "\" damageDice=\"", dice(in), "\" at=\"", in.s(in.signedByte()), "\" st=\"", in.s(in.signedByte()),
                            "\" skillFlags=\"", in.n(in.byte()), "\" equipmentFlags=\"1\" healingPoint=\"", in.s(in.signedByte()),
                            "\"><traits><trait type=\"11\" dataId=\"0\" value=\"", in.s(in.number()),
                            "\"/><trait type=\"15\" dataId=\"1\" value=\"", in.s(in.number()),
                            "\"/><trait type=\"16\" dataId=\"0\" value=\"", in.s(in.number()),
                            "\"/><trait type=\"36\" dataId=\"0\" value=\"", in.s(in.number()), "\"/></traits></data></Items>"}));
    // Skill 1 is the one used in the round and the one the class lists. Its selector fields are
    // reduced to small ranges, such as 0 .. 5 for the type, so that few inputs are wasted, while
    // masks and dice keep their full range.
    fill<SkillDatabase>(join({"<Skills><data id=\"0\" effectValueDice=\"", dice(in), "\"/><data id=\"1\" type=\"",
                              in.n(in.byte() % 6), "\" specialType=\"", in.n(in.byte() % 8), "\" range=\"", in.n(in.byte() % 7),
                              "\" abilityIndex=\"", in.n(in.byte() % 11), "\" effectValueDice=\"", dice(in), "\" stateFlags=\"",
                              in.n(in.word()), "\" successRate=\"", in.n(in.byte()), "\" mpCost=\"", in.n(in.byte() % 3),
                              "\" rank=\"", in.n(in.byte() % 8), "\" attributeFlags=\"", in.n(in.word()), "\" usablePlace=\"",
                              in.n(in.byte() % 3), "\"/></Skills>"}));
    // The next state is any 16-bit number, so it can name a state that is not among these three,
    // or lead back to the same one.
    fill<StateDatabase>(join({"<States><data deathState=\"1\" nextStateID=\"", in.n(in.word()), "\" priority=\"", in.n(in.byte()),
                              "\"/><data actionRestriction=\"", in.n(in.byte() % 2), "\" recoverRateOnAction=\"", in.n(in.byte()),
                              "\" recoverRateOnAttack=\"", in.n(in.byte()), "\" failureRateOnAttack=\"", in.n(in.byte()),
                              "\" failureRateOnMagic=\"", in.n(in.byte()), "\" hpChangeValueOnAction=\"", in.s(in.signedByte()),
                              "\" hpChangeRateOnAction=\"", in.s(in.signedByte()), "\" nextStateID=\"", in.n(in.word()),
                              "\" priority=\"", in.n(in.byte()), "\"/><data deathState=\"", in.n(in.byte() % 2),
                              "\" actionRestriction=\"1\" nextStateID=\"", in.n(in.word()), "\"/></States>"}));
    // The command skills are 0 .. 2 although only skills 0 and 1 are loaded, so an action can
    // refer to a skill that does not exist.
    fill<EnemyActionList>(join({"<Actions><data id=\"0\" type=\"", in.n(in.byte() % 4), "\" commandSkillIDs=\"",
                                in.n(in.byte() % 3), ",", in.n(in.byte() % 3), "\"/></Actions>"}));
    // An odd byte makes the enemy its own follower, so building the enemy side must end despite
    // the self-reference; an even byte gives 255, which is no entry of this list.
    fill<MyrEnemyList>(join({"<Enemies><data id=\"0\" name=\"Foe\" hpDice=\"", dice(in), "\" emergeCountDice=\"", dice(in),
                             "\" ac=\"", in.s(in.signedByte()), "\" attackCount=\"", in.n(in.byte()), "\" attackDice=\"",
                             dice(in), "\" actionID=\"0\" skillFlags=\"", in.n(in.byte()), "\" drainLevel=\"", in.n(in.byte()),
                             "\" breath=\"", in.n(in.byte()), "\" followingEnemyID=\"", in.n(in.byte() % 2 ? 0 : 255),
                             "\" followingEnemyEmergeRate=\"", in.n(in.byte()), "\" ability=\"", abilities(in),
                             "\"><traits><trait type=\"11\" dataId=\"0\" value=\"", in.s(in.number()),
                             "\"/></traits></data></Enemies>"}));
    // Taken ahead of the character's other fields, so its bytes come before those of alignment and
    // level. The number is signed: zero and negative maximums reach the reader.
    const int32_t maxHp = in.number();
    const std::string character = join({"<Character name=\"Hero\" race=\"0\" class=\"0\" alignment=\"", in.n(in.byte() % 4),
                                        "\" level=\"", in.n(in.word()), "\" maxHP=\"", in.s(maxHp), "\" HP=\"", in.s(in.number()),
                                        "\" age=\"", in.s(in.signedByte()), "\" status=\"", in.n(in.word()), "\" itemID=\"1,255,1\" itemState=\"",
                                        in.n(in.byte()), "\" skillID=\"2\" mageMP=\"9,9,9,9,9,9,9,9,9\" mageMaxMP=\"9,9,9,9,9,9,9,9,9\" party=\"-1\" ability=\"",
                                        abilities(in), "\"/>"});
    XMLParser parser;
    MyrCharacter hero;
    if (parser.parse(std::u16string(character.begin(), character.end())) && parser.getRootElement())
        hero.readXml(*parser.getRootElement());
    hero.validate();
    // Sampled after the first validation. A hero whose maximum is below 1 at this point is allowed
    // to stay there, so the later checks ask for it only when this is true.
    const bool heroHasHp = hero.getMaxHP() >= 1;
    // One byte steers the rest of the round. A value of 7 gives attack argument 3, sets both flags
    // (bits 0 and 1) and drains 7 % 5 = 2 levels.
    const uint32_t choice = in.byte();

    // Set on every call and before the foe is made, so that an input replays alike whatever random
    // numbers earlier inputs used up.
    setRandomState(RandomState{123456789, 362436069, 521288629, 42});
    MyrEnemy foe(0);
    checkBattler(foe, true);
    int32_t hits = 0;
    // The attack's result goes straight into the target's damage. The foe strikes back without a
    // test whether it survived, so the rules must also cope with a dead attacker.
    foe.damage(rules::attack(hero, foe, int32_t(choice % 4), hits));
    hero.damage(rules::attack(foe, hero, 0, hits));
    checkBattler(foe, true);
    checkBattler(hero, heroHasHp);
    // The lookup gives null when the skill list did not load. The hero's targets include himself
    // and an empty slot, which the skill has to tolerate.
    if (const SkillModel* skill = SkillDatabase::getInstance().getById(1)) {
        rules::useSkill(hero, *skill, {&foe, &hero, nullptr}, true);
        rules::useSkill(foe, *skill, {&hero}, choice & 1);
    }
    // Drains 0 .. 4 levels, so draining nothing is covered as well as draining more levels than a
    // low-level hero has.
    rules::drainLevels(hero, int32_t(choice % 5));
    checkBattler(hero, heroHasHp);

    MyrEnemyParty side;
    side.constructEnemyParty(0);
    MyrParty party(0);
    for (const auto& group : side.getGroups()) {
        // A group that was built must hold 1 .. 9 enemies, whatever the count dice and the
        // follower say.
        check(!group->getEnemies().empty() && group->getEnemies().size() <= 9);
        for (const auto& enemy : group->getEnemies()) {
            checkBattler(*enemy, true);
            // The chosen action is ignored; the call only has to return for each enemy.
            rules::chooseEnemyAction(*enemy, {0, 1, 2, 3}, choice & 2, party);
        }
    }
    hero.levelUp();
    hero.validate();
    checkBattler(hero, heroHasHp);
    // Normalising a mask that is already normal must change nothing. This is asked only after
    // validate, since the steps before it may leave a mask in another form.
    check(normalizeStatusMask(hero.getStates()) == hero.getStates());
    return 0;
}
