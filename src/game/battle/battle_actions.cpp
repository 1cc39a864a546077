// The actions of a turn: the idle records, the enemies' choices, the initiative, the targets
// and the execution of each kind with its texts and sounds.
#include <algorithm>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "game/battle/battle_formulas.h"
#include "game/battle/battle_texts.h"
#include "game/battle/battle_window.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_list.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "rules/battle_rules.h"
#include "rules/skill_effects.h"

namespace game {

namespace {

using battle_text::get;

constexpr int kSpecialTeleport = 5;
constexpr int kMotionFalling = 2;

void playBattleSound(const std::u16string& name) {
    gameAudio().playSound(name, false);
    reportPlayEvent("sound", name);
}

// Either sign is enough: a battler with HP left but a death state counts as down too.
bool isDown(const Battler& battler) { return battler.getHP() < 1 || Battler::hasDeathState(battler.getStates()); }

// Replaces every page break followed by the announcement and a line feed by the page break.
void dropRepeatedAnnouncements(std::u16string& text, const std::u16string& announcement) {
    const std::u16string repeated = u"\f" + announcement + u"\n";
    // The search goes on one character after the page break just kept, so a repeat on the next
    // page is still found. The announcement that opens the text has no page break before it and
    // therefore stays.
    for (size_t at = text.find(repeated); at != std::u16string::npos; at = text.find(repeated, at + 1))
        text.replace(at, repeated.size(), u"\f");
}

// Turns the zero-based random number into 1 to sides and records it as the last dice roll, which
// the plain rollDice calls in this code leave to that function.
int storedRoll(uint32_t sides) {
    const int roll = static_cast<int>(randomBelow(sides)) + 1;
    setLastDiceRoll(roll);
    return roll;
}

}  // namespace

// Gives each member without a queued record an idle one. The record does nothing by itself, but it
// brings the member through executeNextAction, where the states that can wear off on an action get
// their chance. This must run after the commands are queued, or members would get an idle record
// besides their command.
void BattleWindow::queueIdleMembers() {
    if (!party) return;
    for (int slot = 0; slot < party->getMemberCount(); ++slot) {
        Battler* member = party->getMember(slot);
        if (!member) continue;
        const bool queued = std::any_of(actionQueue.begin(), actionQueue.end(), [member](const BattleAction& a) { return a.actor == member; });
        if (queued) continue;
        BattleAction idle;
        idle.actorGroup = 0;
        idle.actorIndex = slot;
        idle.actor = member;
        idle.kind = BattleAction::kNone;
        actionQueue.push_back(idle);
    }
}

void BattleWindow::decideEnemyActions() {
    // With surprise at 1 the enemies add no actions for this round, and the value is cleared so
    // that they act in the next one. The value 2 is passed on to the choice below and is not
    // cleared here.
    if (surprise == 1) {
        surprise = 0;
        return;
    }
    if (!party) return;
    std::vector<int32_t> livingSlots;
    for (int slot = 0; slot < party->getMemberCount(); ++slot)
        if (const MyrCharacter* member = party->getMember(slot); member && !isDown(*member)) livingSlots.push_back(slot);
    // The enemies' choice needs at least one standing member to aim at; without one no enemy
    // action is queued.
    if (livingSlots.empty()) return;
    std::vector<Battler*> enemies;
    enemyParty.getMembers(enemies);
    for (Battler* battler : enemies) {
        auto* enemy = dynamic_cast<MyrEnemy*>(battler);
        if (enemy && rules::chooseEnemyAction(*enemy, livingSlots, surprise == 2, *party)) {
            BattleAction command = enemy->getCommand();
            // The queue holds a copy of the enemy's command, so the actor is set on the copy;
            // executeNextAction looks the battler up by this pointer.
            command.actor = enemy;
            actionQueue.push_back(command);
        }
    }
}

// Initiative is rolled once for each record before sorting, because a comparison that rolled anew
// would give the sort contradictory answers. The lowest number acts first, and ties keep their
// queue order: rolls of 3, 7 and 3 run as first, third, second record.
void BattleWindow::sortByInitiative() {
    for (BattleAction& record : actionQueue) record.initiative = rollInitiative(record);
    std::stable_sort(actionQueue.begin(), actionQueue.end(),
                     [](const BattleAction& a, const BattleAction& b) { return a.initiative < b.initiative; });
}

// Turns a record into one battler or null. An automatic one-character skill looks for the enemy
// that needs it the most. A record that is not automatic and names a group takes a living enemy of
// that group. What remains is aimed at the party slot in targetMember.
Battler* BattleWindow::resolveSingleTarget(const BattleAction& record) {
    if (record.autoTarget) {
        const SkillModel* skill = SkillDatabase::getInstance().getById(record.skillId);
        if (skill && skill->getRange() == kSkillRangeOneCharacter) {
            std::vector<Battler*> candidates;
            enemyParty.getMembers(candidates);
            Battler* best = nullptr;
            int64_t bestNeed = 0;
            // States are bits of a 32-bit mask, so a larger state database must not lead to a
            // shift beyond bit 31.
            const int stateCount = std::min(StateDatabase::getInstance().size(), 32);
            for (Battler* candidate : candidates) {
                int64_t need = 0;
                // A skill with state flags rates a candidate by its maximum HP if it has at least
                // one of those states, and otherwise by 0. A skill on HP rates it by the HP it
                // lacks.
                if (skill->getStateFlags() != 0) {
                    for (int i = 0; i < stateCount; ++i)
                        if ((skill->getStateFlags() >> i & 1) != 0 && (static_cast<uint32_t>(candidate->getStates()) >> i & 1) != 0)
                            need = candidate->getMaxHP();
                } else if (skill->getAbilityIndex() == parameter_id::kHp) {
                    need = int64_t{candidate->getMaxHP()} - candidate->getHP();
                }
                // The strict comparison skips candidates without need and keeps the first of
                // equals: with 4, 9 and 9 HP missing, the second candidate wins. If nobody is in
                // need, best stays null and the group's own pick decides.
                if (need > bestNeed) {
                    bestNeed = need;
                    best = candidate;
                }
            }
            return best ? best : enemyParty.pickLivingEnemy(record.targetGroup);
        }
    }
    // A group of -1 is how chooseItem marks an item meant for a party member, so such a record
    // falls through to the slot below.
    if (!record.autoTarget && record.targetGroup != -1) return enemyParty.pickLivingEnemy(record.targetGroup);
    if (!party || record.targetMember < 0 || record.targetMember >= MyrParty::kSlots) return nullptr;
    return party->getMember(record.targetMember);
}

// Fills the list from the parties as they stand when the action runs, not when it was chosen. The
// ranges are relative to the actor: the enemy party of an enemy is the player's party, and its own
// group is an enemy group.
void BattleWindow::collectTargets(std::vector<Battler*>& targets, const BattleAction& record, Battler* actor) {
    const bool enemyActor = actor && actor->isEnemy();
    auto addParty = [&] {
        if (party) party->getMembers(targets);
    };
    auto addGroup = [&](int groupIndex) {
        if (const MyrEnemyGroup* group = enemyParty.getGroup(groupIndex))
            group->getBattlers(targets);
        else
            FileLogger::getInstance().error(u"Couldn't getGroup");
    };
    auto addSingle = [&] {
        if (Battler* target = resolveSingleTarget(record)) targets.push_back(target);
    };
    switch (record.kind) {
    case BattleAction::kAttack:
        addSingle();
        break;
    case BattleAction::kDispell:
    case BattleAction::kBreath:
        if (enemyActor)
            addParty();
        else
            addGroup(record.targetGroup);
        break;
    case BattleAction::kSkill:
    case BattleAction::kItem: {
        const SkillModel* skill = SkillDatabase::getInstance().getById(record.skillId);
        const int range = skill ? skill->getRange() : 7;
        switch (range) {
        case kSkillRangeOneEnemy:
        case kSkillRangeOneCharacter:
            addSingle();
            break;
        case kSkillRangeEnemyGroup:
            if (enemyActor)
                addParty();
            else
                addGroup(record.targetGroup);
            break;
        case kSkillRangeEnemyParty:
            if (enemyActor)
                addParty();
            else
                enemyParty.getMembers(targets);
            break;
        case kSkillRangeGroup:
            if (enemyActor)
                addGroup(record.targetGroup);
            else
                addParty();
            break;
        case kSkillRangeParty:
            if (enemyActor)
                enemyParty.getMembers(targets);
            else
                addParty();
            break;
        case kSkillRangeSelf:
            if (actor) targets.push_back(actor);
            break;
        // A range not listed above goes to the player's party, whichever side the actor is on.
        default:
            addParty();
            break;
        }
        break;
    }
    default:
        break;
    }
    // The code that follows dereferences the targets without a check, beginning with the name of
    // the first one, so null entries must not remain.
    std::erase(targets, nullptr);
}

void BattleWindow::startFalling() {
    for (const auto& group : enemyParty.getGroups())
        if (group->countLiving() == 0 && group->motion != kMotionFalling && group->x >= 0) {
            group->motion = kMotionFalling;
            // The speed grows with the group's scale but is at least 1: a scale of 2 gives 10,
            // while 0.1 gives 0.5, which the cast makes 0 and the maximum raises to 1. With 0 the
            // group would get no downward speed.
            group->speedY = std::max(1, static_cast<int>(5 * group->groupScale));
        }
}

// Handles at most one record per call. It returns true while a message is unread, when the queue
// has run out and the phase changes, and after an action was carried out. It returns false when
// the record came to nothing: no valid actor, an actor unable to act, an idle or defending one, or
// a dispell without targets.
bool BattleWindow::executeNextAction() {
    if (!isMessageRead()) return true;
    partyStatus->refreshCells(true);
    if (actionQueue.empty()) {
        startFalling();
        switchTo(9);
        return true;
    }
    // Copied, since erasing the front element would leave a reference pointing at the next record
    // or at nothing.
    const BattleAction record = actionQueue.front();
    actionQueue.erase(actionQueue.begin());
    Battler* actor = record.actor;
    // Only a battler still on either side acts; a removed enemy is retired, so its queued
    // record is dropped here.
    if (!actor || !((party && party->contains(actor)) || enemyParty.contains(actor))) {
        if (!actor)
            FileLogger::getInstance().warn(u"the battler for the action is null. ");
        else
            logErrorLine(u"Exception: the battler for the action is not found in the parties. ");
        return false;
    }
    std::vector<Battler*> targets;
    collectTargets(targets, record, actor);
    // The texts below contain these placeholders, so both are set before any of them is built. An
    // empty target list clears the target name, which would otherwise remain from an earlier
    // action.
    battle_text::setVariable(u"[name]", actor->getName());
    battle_text::setVariable(u"[target]", targets.empty() ? std::u16string() : targets[0]->getName());
    std::u16string text;
    // An actor unable to act loses this action even if the recovery attempt succeeds now, because
    // canAct was asked first. The recovery text is shown if there is one.
    if (!actor->canAct()) {
        text = actor->recoverStates(Battler::kOnAction);
        if (!text.empty()) {
            partyStatus->refreshCells(false);
            showMessage(text);
        }
        return false;
    }
    // Here the attempt is made without showing its text, since the action's own text fills the
    // message window.
    actor->recoverStates(Battler::kOnAction);
    switch (record.kind) {
    case BattleAction::kNone:
    case BattleAction::kDefend:
        return false;
    case BattleAction::kAttack:
        executeAttack(record, *actor, targets, text);
        break;
    case BattleAction::kSkill:
        executeSkill(record, *actor, targets, text);
        break;
    case BattleAction::kItem:
        executeItem(record, *actor, targets, text);
        break;
    // Flight and the call for help have an effect for enemies only. For a party member the text
    // stays empty and nothing is shown; the party's escape is decided in tryEscape.
    case BattleAction::kFlee:
        if (actor->isEnemy()) {
            // The name placeholder was set above, so the text can still name the enemy after its
            // removal. A skill id of -1 picks the wording for fear.
            enemyParty.removeEnemy(actor);
            text = get(record.skillId == -1 ? u"[name] flees with fear." : u"[name] runs away.");
        }
        break;
    case BattleAction::kCallForHelp:
        if (actor->isEnemy()) executeCallForHelp(*actor, text);
        break;
    case BattleAction::kDispell:
        if (!executeDispell(*actor, targets, text)) return false;
        break;
    case BattleAction::kBreath:
        executeBreath(*actor, targets, text);
        break;
    default:
        text = battle_text::expanded(u"[name] did something unexpected.");
        break;
    }
    // An empty text leaves the message window untouched and the focus where it was.
    if (!text.empty()) {
        partyStatus->refreshCells(false);
        messageWindow->clear();
        messageWindow->setText(text);
        childContainer.setFocusedComponent(messageWindow);
    }
    return true;
}

// Works in a fixed order: hits and damage, recovery from states, new states, level drain, then the
// critical roll. The order matters because a target killed on the way must get one death text and
// skip the steps that no longer fit. A target already down leaves the text empty, so no message
// appears.
void BattleWindow::executeAttack(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                                 std::u16string& text) {
    Battler* t = targets.empty() ? nullptr : targets[0];
    if (!t || isDown(*t)) return;
    int32_t hits = 0;
    const int32_t damage = rules::attack(actor, *t, record.targetGroup, hits);
    battle_text::setNumber(u"[hits]", hits);
    battle_text::setNumber(u"[damage]", damage);
    text = get(u"[name] attacks [target]") + u"\n";
    // A miss and a hit without damage both end here, so neither can inflict states, drain levels
    // or roll a critical.
    if (hits == 0 || damage == 0) {
        text += get(hits == 0 ? u" and misses." : u" and no damage!");
        playBattleSound(u"Audio/SE/miss");
        return;
    }
    text += get(hits == 1 ? u" and hits once for [damage] damage." : u" and hits [hits] times for [damage] damage.") + u"\n";
    playBattleSound(actor.isEnemy() ? u"Audio/SE/damage" : u"Audio/SE/enemy_damage");
    t->damage(damage);
    if (t->isAlive()) {
        std::u16string pending = t->recoverStates(Battler::kOnAttack);
        if (!pending.empty()) text += pending + u"\n";
        // Read after the recovery, so a state the target has just shaken off may be inflicted
        // again by this same attack.
        const int32_t before = t->getStates();
        int32_t rate = 0;
        // A skill that brings states makes one percent roll for its whole mask. Without such a
        // mask, each state gets its own roll against the actor's item bonus.
        const int32_t mask = actor.getSkillStates(record.skillId, rate);
        pending.clear();
        if (mask != 0) {
            if (static_cast<int32_t>(rollDice(1, 100)) <= rate) {
                // States the target already has are taken out of the mask: a mask of 6 against
                // present states of 2 leaves 4 to inflict.
                pending = rules::inflictStates(*t, mask & ~before, true, false, nullptr);
                if (!pending.empty()) {
                    pending += u"\n";
                    // If the new state killed the target, its text is held back in pending and
                    // becomes the death text further down, instead of appearing twice.
                    if (t->isAlive()) text += pending;
                }
            }
        } else {
            const int stateCount = std::min(StateDatabase::getInstance().size(), 32);
            for (int i = 0; i < stateCount; ++i) {
                if ((static_cast<uint32_t>(before) >> i & 1) != 0) continue;
                const int32_t chance = actor.getItemBonus(i);
                // A chance of 0 costs no roll. With a chance of 30, a roll of 30 inflicts the
                // state and 31 does not.
                if (chance == 0 || static_cast<int32_t>(rollDice(1, 100)) > chance) continue;
                pending = rules::inflictStates(*t, static_cast<int32_t>(1u << i), true, false, nullptr);
                if (!pending.empty()) pending += u"\n";
                // Leaves pending filled with the text of the fatal state for the death text below;
                // further states would be pointless on a dead target.
                if (!t->isAlive()) break;
                text += pending;
            }
        }
        if (const int32_t drained = rules::drainLevels(*t, actor.getDrainLevel()); drained != 0) {
            battle_text::setNumber(u"[value]", drained);
            battle_text::setVariable(u"[param]", get(u"Level"));
            text += get(u"[target]'s [param] decreased by [value].") + u"\n";
            if (t->isDead()) {
                // A death by drain takes its wording from the dominant state's message. The
                // general sentence serves when that message is empty, and the plain kill text when
                // there is no such state.
                pending = u"[target] is killed!";
                const StateDatabase& states = StateDatabase::getInstance();
                if (const StateModel* state = states.get(states.getDominantState(t->getStates()))) {
                    battle_text::setVariable(u"[state]", state->getLocalizedName());
                    pending = state->getMessage(0, !LanguageSetting::getInstance().isSecondLanguage());
                    if (pending.empty()) pending = u"[target] is [state]!";
                }
            }
        }
        // The return keeps a target that died from a state or drain away from the critical roll
        // and the plain kill text, so it gets a single death text.
        if (t->isDead() && !pending.empty()) {
            text += u"\\!" + pending;
            return;
        }
    }
    // Reached by a target still alive and by one the plain damage killed. The critical roll comes
    // first, so a success replaces the kill text instead of adding to it.
    if (rules::rollPercent(rules::getCriticalChance(actor, *t))) {
        // Damage equal to the remaining HP brings the target to zero whatever it had left.
        t->damage(t->getHP());
        text += get(u"[target] is decapitated.");
        playBattleSound(u"Audio/SE/critical");
    } else if (t->isDead()) {
        text += u"\\!" + get(u"[target] is killed!");
    }
}

// Puts the announcement in front of the skill's effect text and then strips the copies that the
// effect text repeats at the head of later pages. Types 2 to 5 are announced as spells, the others
// as uses.
void BattleWindow::executeSkill(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                                std::u16string& text) {
    const SkillModel* skill = SkillDatabase::getInstance().getById(record.skillId);
    if (!skill) return;
    battle_text::setVariable(u"[skill]", skill->getLocalizedName());
    const int type = skill->getType();
    const std::u16string announcement = get(type >= 2 && type <= 5 ? u"[name] casts the spell of [skill]." : u"[name] uses [skill].");
    text = announcement + u"\n" + rules::useSkill(actor, *skill, targets, true);
    dropRepeatedAnnouncements(text, announcement);
    if (skill->getSpecialType() == kSpecialTeleport) switchTo(11);
}

void BattleWindow::executeItem(const BattleAction& record, Battler& actor, const std::vector<Battler*>& targets,
                               std::u16string& text) {
    auto* character = dynamic_cast<MyrCharacter*>(&actor);
    const int slot = record.itemSlot;
    // Enemies have no item slots, and the slot may be out of range. These exits and the one for an
    // empty slot come before any text is set, so no message appears.
    if (!character || slot < 0 || slot >= getItemSlotCount()) return;
    MyrItemModel* item = character->getItemAt(slot);
    if (!item) return;
    battle_text::setVariable(u"[item]", character->getItemLine(slot));
    const std::u16string announcement = get(get(u"[name] uses [item]."));
    // From here on the announcement is in the text, so the exits below still show that the item
    // was used, followed by the reason for a refusal where there is one.
    text = announcement + u"\n";
    const SkillModel* skill = SkillDatabase::getInstance().getById(item->getSkillOnUse());
    if (!skill) return;
    if (!character->canUseItem(*item)) {
        text += battle_text::byId(88);
        return;
    }
    // In battle a skill passes with usable place 0 or 2; other places are refused.
    if (skill->getId() < 1 || (skill->getUsablePlace() != 0 && skill->getUsablePlace() != 2)) {
        text += battle_text::byId(87);
        return;
    }
    // Set only after the checks, so a refused use does not make the effect known.
    item->setUseEffectKnown(true);
    text += rules::useSkillOn(*character, *skill, targets);
    dropRepeatedAnnouncements(text, announcement);
    // The item may break after its effect. A rate of 10 breaks it on rolls up to 10 and spares it
    // on 11.
    if (static_cast<int32_t>(rollDice(1, 100)) <= item->getBrokenRateOnUse()) {
        text += u"\\!\n" + get(u"[item] has broken!");
        // Comes after the last use of the item pointer. The name in the text was stored in its
        // placeholder beforehand, and the skill belongs to the database, so the check below does
        // not depend on the item.
        character->removeItemAt(slot);
    }
    if (skill->getSpecialType() == kSpecialTeleport) setPhase(11);
}

// Two things must go well: a coin roll of 2, so at best half of the calls succeed, and room for
// the newcomer as judged by callForHelp. The coin is rolled and recorded in either case.
void BattleWindow::executeCallForHelp(Battler& actor, std::u16string& text) {
    text = battle_text::expanded(u"[name] calls for help.");
    battle_text::setVariable(u"[group]", enemyParty.getGroupNameOf(&actor));
    const int group = enemyParty.indexOfGroupOf(&actor);
    const int coin = storedRoll(2);
    const auto* enemy = dynamic_cast<const MyrEnemy*>(&actor);
    if (coin == 2 && enemy && enemyParty.callForHelp(group, *enemy))
        text += u"\\!\n" + get(u"... one [group] appears.");
    else
        text += u"\\!\n" + get(u"... but no help comes.");
}

bool BattleWindow::executeDispell(Battler& actor, const std::vector<Battler*>& targets, std::u16string& text) {
    if (targets.empty()) return false;
    // The texts speak of the group, not of one enemy. Its name is taken before the loop, which may
    // remove the first target from the group.
    battle_text::setVariable(u"[target]", enemyParty.getGroupNameOf(targets[0]));
    int count = 0;
    for (Battler* target : targets) {
        // Only undead enemies free of states can be dispelled; the rest are passed over without a
        // roll.
        if (!target->isEnemy() || target->getStates() != 0 || !target->isUndead()) continue;
        // Each candidate has its own roll, so part of a group may vanish. With a chance of 40, a
        // roll of 40 dispels and 41 fails.
        if (storedRoll(100) <= getDispellChance(actor.getLevel(), target->getLevel())) {
            ++count;
            enemyParty.removeEnemy(target);
        }
    }
    battle_text::setNumber(u"[value]", count);
    text = get(count >= 1 ? u"[name] dispells [value] of [target]." : u"[name] attempts to dispell [target] and fails.");
    return true;
}

void BattleWindow::executeBreath(Battler& actor, const std::vector<Battler*>& targets, std::u16string& text) {
    text = battle_text::expanded(u"[name] breathes.");
    const int attribute = actor.getBreath() - 1;
    // The breath number counts from 1 and the mask from bit 0: breath 3 gives attribute 2 and mask
    // 4. Breath 0 gives attribute -1 and an empty mask, and the range check keeps the shift
    // defined.
    const uint32_t mask = attribute >= 0 && attribute < 32 ? 1u << attribute : 0u;
    for (Battler* target : targets) {
        if (isDown(*target)) continue;
        const int rate = rules::getAttributeDamageRate(*target, mask);
        int damage = getBreathDamage(actor.getHP(), rate, target->getBreathResistance());
        if (damage > 0) {
            // Luck above 15 may cancel the breath entirely: luck 18 gives a save of 3, which holds
            // on rolls of 1 to 3 out of 20. Luck of 15 or less gives 0, which no roll can meet.
            // Healing breath skips the save.
            const int save = std::max(0, target->getAbilityWithBuff(parameter_id::kLuck) - 15);
            if (save >= storedRoll(20)) damage = 0;
        }
        battle_text::setVariable(u"[target]", target->getName());
        battle_text::setNumber(u"[damage]", damage);
        // A negative number passes through as healing. The damage is applied before the text is
        // chosen, since death takes precedence over the other wordings.
        target->damage(damage);
        text += u"\\!\n";
        if (target->isDead()) {
            text += battle_text::expanded(u"[target] is killed!");
        } else if (damage > 0) {
            text += battle_text::expanded(u"[target] takes [damage] damage!");
        } else if (damage < 0) {
            battle_text::setNumber(u"[value]", -damage);
            text += battle_text::expanded(u"[target]'s wounds are healed by [value].");
        } else {
            text += battle_text::expanded(u"[target] resists the breath.");
        }
    }
}

}  // namespace game
