// Command input: the command menu of each member able to act, the choice of a target group,
// spell or item, going back to the previous member, the escape and the friendly greeting.
#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "foundation/random.h"
#include "game/battle/battle_formulas.h"
#include "game/battle/battle_texts.h"
#include "game/battle/battle_window.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "game/menus/field_services.h"
#include "game/menus/item_table.h"
#include "game/menus/item_window.h"
#include "game/menus/magic_window.h"
#include "game/menus/skill_list_adapter.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_style.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "rules/battle_rules.h"
#include "script/script_library.h"

namespace game {

namespace {

// These ids are the type ids of the menu's entries, read back in updateCommandChoice. The ids for
// fighting and dispelling are also written straight into the record's kind, so they must equal
// BattleAction's kAttack and kDispell.
constexpr int kCommandFight = 1;
constexpr int kCommandSpell = 2;
constexpr int kCommandDefend = 3;
constexpr int kCommandItem = 4;
constexpr int kCommandRun = 5;
constexpr int kCommandDispell = 7;
// A bit of the class's ability flags, not a class number.
constexpr int kClassDispell = 4;
constexpr int kAlignmentGood = 0;
constexpr int kAlignmentEvil = 2;

void clearCursor(GameCursor& cursor) {
    cursor.state = 0;
    cursor.idle = 0;
    cursor.cancelled = false;
}

bool canDispell(const MyrCharacter& member) {
    const MyrCharClassData* record = member.getClassRecord();
    return record && (record->getAbilityFlags() & kClassDispell) != 0;
}

// The last child of the container with the type id, or null.
GameWindow* findChild(GameWindowContainer& container, int typeId) {
    const auto& children = container.getComponents();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == typeId) return *it;
    return nullptr;
}

}  // namespace

// Opens the menu for the first member from memberIndex on who can act, moving memberIndex there:
// if slot 1 cannot act, the menu goes from slot 0 to slot 2. It returns false at an empty slot or
// past the last one, which the callers take as the end of the input.
bool BattleWindow::buildCommandMenu() {
    if (!party) return false;
    while (memberIndex < MyrParty::kSlots) {
        const MyrCharacter* c = party->getMember(memberIndex);
        if (!c || c->canAct()) break;
        ++memberIndex;
    }
    MyrCharacter* member = party->getMember(memberIndex);
    if (memberIndex >= MyrParty::kSlots || !member) return false;
    member->resetBattleCommand();

    // Held until the method returns, so that another thread taking the same lock does not meet a
    // half-filled menu.
    WindowTreeLock lock(windowTreeMutex());
    commandMenu->deleteAllComponents();
    // A confirmation or cancel left from the previous member would otherwise be read as this
    // member's choice. updateCommandInput also relies on this reset after stepping back.
    clearCursor(commandMenu->cursor);
    commandMenu->focusItem(-1);
    commandMenu->cursor.x = commandMenu->cursor.y = -32;
    if (getAttackReach(party, memberIndex) >= 1) commandMenu->addItem(battle_text::byId(52), kCommandFight);
    commandMenu->addItem(battle_text::byId(54), kCommandDefend);
    if (canDispell(*member)) commandMenu->addItem(battle_text::get(u"Dispell"), kCommandDispell);
    if (member->countUsableItems() >= 1) commandMenu->addItem(battle_text::byId(57), kCommandItem);
    // In the round where surprise is 1, spells are not offered.
    if (surprise != 1) commandMenu->addItem(battle_text::byId(56), kCommandSpell);
    if (escapeAllowed) {
        int firstAble = -1;
        // Running concerns the whole party, so just the first member able to act may choose it. If
        // slot 0 cannot act and slot 1 can, slot 1 gets the entry and slot 2 does not.
        for (int s = 0; s <= memberIndex && firstAble < 0; ++s)
            if (const MyrCharacter* c = party->getMember(s); c && c->canAct()) firstAble = s;
        if (firstAble == memberIndex) commandMenu->addItem(battle_text::byId(55), kCommandRun);
    }
    commandMenu->fitHeight();
    commandMenu->focusItem(0);
    commandMenu->setVisible(true);

    const std::u16string name = member->getName();
    battle_text::setVariable(u"[name]", name);
    commandFrame->setTitle(battle_text::expanded(u"[name]'s options"));
    commandMenu->setTitle(name);
    // In battle style 1 the frame carries the title, so the menu's own title is emptied; otherwise
    // the frame is hidden and the menu shows the member's name.
    if (GameWindowStyle::getInstance().getBattleStyle() == 1) {
        commandFrame->setVisible(true);
        commandMenu->setTitle(u"");
    } else {
        commandFrame->setVisible(false);
    }
    childContainer.setFocusedComponent(commandMenu);
    reportPlayEvent("command", name);
    return true;
}

// Polls the command menu. It returns true when a command is confirmed, or when the current member
// can no longer act; it returns false while there is nothing to carry out, and after moving to
// phase 6 because nobody can take a command.
bool BattleWindow::updateCommandInput() {
    // An empty queue alone is not enough to start over: it is also empty while the first member is
    // still choosing, and the visible menu tells the two apart.
    if (actionQueue.empty() && !commandMenu->isVisible()) {
        memberIndex = 0;
        if (!buildCommandMenu()) {
            setPhase(6);
            return false;
        }
        partyStatus->setVisible(true);
    }
    const MyrCharacter* member = party ? party->getMember(memberIndex) : nullptr;
    if (!member) {
        setPhase(6);
        return false;
    }
    if (!member->canAct()) return true;
    if (commandMenu->cursor.cancelled) {
        int back = 0;
        // Looks for the nearest earlier member able to act. Without one, back stays 0, and
        // buildCommandMenu then walks forward to the same member again.
        for (int s = memberIndex - 1; s >= 0; --s)
            if (const MyrCharacter* c = party->getMember(s); c && c->canAct()) {
                back = s;
                break;
            }
        // Takes back the records of the slots passed, so that a member choosing again is not
        // queued twice. If slot 2 cancels and slot 1 cannot act, the loop visits slots 1 and 0 and
        // leaves memberIndex at 0. A slot without a record is simply passed.
        for (int s = memberIndex - 1; s >= back; --s) {
            --memberIndex;
            const Battler* previous = party->getMember(s);
            const auto found = std::find_if(actionQueue.begin(), actionQueue.end(),
                                            [previous](const BattleAction& a) { return a.actor == previous; });
            if (found != actionQueue.end()) actionQueue.erase(found);
        }
        if (!buildCommandMenu()) {
            setPhase(6);
            return false;
        }
        partyStatus->refreshCells(true);
        partyStatus->resetState();
    }
    if (commandMenu->cursor.cancelled || commandMenu->cursor.state != 1) return false;
    GameWindow* item = commandMenu->getFocusedComponent();
    if (!item || item->getTypeId() == -1) return false;
    // The menu gives up the focus, but its cursor state and focused entry remain, and
    // updateCommandChoice reads the command from them.
    commandMenu->setFocused(false);
    return true;
}

// Turns the confirmed command into a record, called again and again while a target, spell or item
// is being picked. It returns true while that goes on and when the input has ended or the party
// ran; it returns false when the choice was dropped or the next member's menu is open.
bool BattleWindow::updateCommandChoice() {
    int a = -1;
    if (commandMenu->cursor.state == 1 && !commandMenu->cursor.cancelled)
        if (GameWindow* item = commandMenu->getFocusedComponent()) a = item->getTypeId();
    MyrCharacter* member = party ? party->getMember(memberIndex) : nullptr;
    BattleAction record;
    record.actorGroup = 0;
    record.actorIndex = memberIndex;
    record.actor = member;
    switch (a) {
    case kCommandFight:
    case kCommandDispell: {
        if (scriptInputState().isButtonBTyped()) return false;
        // Done once, when the table takes the focus. A fight disables the rows beyond the member's
        // reach: with a reach of 2 and four rows, rows 2 and 3 are disabled. Dispelling leaves the
        // rows as they are.
        if (!enemyTable->isFocused()) {
            childContainer.setFocusedComponent(enemyTable);
            if (a == kCommandFight)
                for (int row = getAttackReach(party, memberIndex); row < enemyTable->getItemCount(); ++row)
                    enemyTable->setRowEnabled(row, false);
        }
        int target = 0;
        // With a single enemy group there is nothing to choose, so group 0 is taken without
        // waiting.
        if (enemyTable->getItemCount() >= 2) {
            if (!enemyTable->hasChoice()) return true;
            target = enemyTable->cursorIndex;
        }
        record.targetGroup = target;
        record.targetMember = 0;
        record.kind = a;
        break;
    }
    case kCommandSpell: {
        // The first call finds no magic window and opens one; later calls find it among the
        // children and poll it.
        auto* magic = dynamic_cast<MagicWindow*>(findChild(childContainer, kMagicWindowId));
        if (!magic) {
            magic = dynamic_cast<MagicWindow*>(childContainer.getComponent(kMagicWindowId));
            if (!magic) return false;
            openMagicWindow(*magic, member);
            return true;
        }
        if (magic->isCancelled()) {
            closeMagicWindow(*magic);
            return false;
        }
        if (!magic->isClosed()) return true;
        // The choice is copied into the record before closeMagicWindow deletes the window that
        // holds it.
        record.skillId = magic->getChosenSpellId();
        record.targetGroup = magic->targetGroup;
        record.targetMember = magic->targetMember;
        record.kind = BattleAction::kSkill;
        closeMagicWindow(*magic);
        break;
    }
    case kCommandDefend:
        record.kind = BattleAction::kDefend;
        break;
    case kCommandItem:
        if (!chooseItem(memberIndex, record)) return true;
        break;
    case kCommandRun:
        // A failed escape costs the party its round: tryEscape has already emptied the queue, and
        // phase 6 ends the input without further commands.
        if (!tryEscape()) setPhase(6);
        return true;
    default:
        record.kind = BattleAction::kNone;
        break;
    }
    actionQueue.push_back(record);
    // The member keeps a copy of the command besides the one in the queue.
    if (member) member->getCommand() = record;
    ++memberIndex;
    partyStatus->refreshCells(partyStatus->isLiveTexts());
    // The next member starts on the first enemy row, not on the row picked just now.
    enemyTable->cursorIndex = 0;
    if (buildCommandMenu()) return false;
    setPhase(6);
    return true;
}

// Fills the record over several calls: open the window, wait for an item, then wait for a target
// if the item's skill needs one. It returns true only once the record is complete and the window
// deleted; until then the caller must not queue the record.
bool BattleWindow::chooseItem(int memberSlot, BattleAction& record) {
    auto* window = dynamic_cast<ItemWindow*>(findChild(childContainer, kItemWindowId));
    MyrCharacter* member = party ? party->getMember(memberSlot) : nullptr;
    if (!window) {
        window = dynamic_cast<ItemWindow*>(childContainer.getComponent(kItemWindowId));
        if (!window) {
            setPhase(3);
            return false;
        }
        openItemWindow(*window, member);
        return false;
    }
    ItemTable& table = window->getTable();
    if (table.hasChoice()) {
        // Going back from the target choice returns the focus to the item list. The picks in all
        // three lists are cleared, or the next call would take the old item or target as chosen.
        if (scriptInputState().isButtonBTyped()) {
            childContainer.setFocusedComponent(window);
            window->setFocused(true);
            table.resetState();
            enemyTable->resetState();
            partyStatus->resetState();
            return false;
        }
        const int slot = window->getChosenSlot();
        const MyrItemModel* item =
            member && slot >= 0 && slot < getItemSlotCount() ? member->getItemAt(slot) : nullptr;
        const SkillModel* skill = item ? SkillDatabase::getInstance().getById(item->getSkillOnUse()) : nullptr;
        const int kind = skill ? skill->getRange() : -1;
        // These values stand for a skill that needs no pick. The group of -1 also makes
        // resolveSingleTarget use the member slot when a party member is picked below.
        record.targetGroup = -1;
        record.targetMember = 0;
        if (kind == kSkillRangeOneEnemy || kind == kSkillRangeEnemyGroup) {
            if (!enemyTable->isFocused()) childContainer.setFocusedComponent(enemyTable);
            if (!enemyTable->hasChoice()) return false;
            record.targetGroup = enemyTable->cursorIndex;
        } else if (kind == kSkillRangeOneCharacter) {
            if (!partyStatus->isFocused()) {
                childContainer.setFocusedComponent(partyStatus);
                partyStatus->setVisible(true);
            }
            if (!partyStatus->isPicked()) return false;
            record.targetMember = partyStatus->getPickedRow();
            // Clears the pick so that it does not answer the next question for a member at once.
            partyStatus->resetState();
            partyStatus->setFocused(false);
        }
        record.actorIndex = memberSlot;
        // An item without a skill is still queued; executeItem then shows the announcement and
        // stops.
        record.skillId = skill ? skill->getId() : -1;
        record.itemSlot = slot;
        record.kind = BattleAction::kItem;
        childContainer.deleteComponent(window);
        return true;
    }
    // Checked only when no item is chosen, so a finished choice takes precedence over a closed
    // window.
    if (window->isClosed()) {
        childContainer.deleteComponent(window);
        setPhase(3);
    }
    return false;
}

void BattleWindow::openMagicWindow(MagicWindow& magic, MyrCharacter* member) {
    WindowTreeLock lock(windowTreeMutex());
    magic.caster = member;
    magic.table->setCharacter(member);
    magic.setParty(party);
    magic.enemyGroupList = enemyTable;
    magic.mode = 0;
    magic.table->placeCursorOnFirstPoints();
    partyStatus->setParty(party);
    magic.spellList->resetState();
    // Targets from an earlier spell must not carry over into this one.
    magic.targetMember = -1;
    magic.targetGroup = -1;
    magic.setVisible(true);
    childContainer.setFocusedComponent(&magic);
}

// Deletes the window, so callers must copy the chosen spell and targets first.
void BattleWindow::closeMagicWindow(MagicWindow& magic) {
    magic.setFocused(false);
    partyStatus->setVisible(true);
    childContainer.deleteComponent(&magic);
}

void BattleWindow::openItemWindow(ItemWindow& window, MyrCharacter* member) {
    WindowTreeLock lock(windowTreeMutex());
    const LayoutMetrics& m = layoutMetrics();
    const int margin = static_cast<int>(8 * m.uiScale);
    // Room for twelve characters between two margins: a scale of 2 and a font size of 20 give a
    // margin of 16 and a width of 272. The height below holds eight lines with seven gaps between
    // them.
    const int width = 2 * margin + 12 * m.fontSize;
    window.returnList = enemyTable;
    window.getTable().columns = 1;
    window.setListMode(0);
    window.setParty(party);
    window.setCharacter(member);
    window.setBounds((m.screenWidth - width) / 2, commandMenu->getAbsoluteY(), width,
                     7 * m.rowGap + 8 * m.fontSize + 2 * m.marginTop);
    childContainer.setFocusedComponent(&window);
}

bool BattleWindow::tryEscape() {
    // Emptied before the checks, so commands already given are lost whether or not the escape
    // succeeds.
    actionQueue.clear();
    if (!escapeAllowed || !party) return false;
    const int chance = getEscapeChance(surprise, party->getMemberCount(), party->getTotalLevel(), enemyParty.getTotalLevel());
    const int d = static_cast<int>(randomBelow(100)) + 1;
    setLastDiceRoll(d);
    // The chance is a percentage: with 40, a roll of 40 escapes and 41 fails. The roll is recorded
    // either way.
    if (d > chance) return false;
    // The escape holds even while a message is unread: the party always steps back.
    endState = kEndEscaped;
    fieldServices().stepBack();
    switchTo(13);
    return true;
}

// The first call builds the menu, and later calls poll it until there is an answer. Leaving ends
// the battle; fighting goes on to phase 3.
void BattleWindow::updateFriendlyGroup() {
    if (!friendlyMenu) {
        friendlyMenu = dynamic_cast<MenuWindow*>(childContainer.getComponent(kMenuWindow2Id));
        if (!friendlyMenu) return;
        const MyrEnemyGroup* first = enemyParty.getGroup(0);
        battle_text::setVariable(u"[group]", first ? first->getName() : std::u16string());
        friendlyMenu->attachMessage(battle_text::expanded(u"A friendly group of [group]"));
        friendlyMenu->addItem(u"Fight", 0);
        friendlyMenu->addItem(u"Leave alone", 0);
        friendlyMenu->setLocalized(true);
        layoutWindows();
        childContainer.setFocusedComponent(friendlyMenu);
    }
    int choice = -1;
    // Cancelling counts as leaving the group alone. Both entries share the type id 0, so the
    // answer is read from the row index, where 0 is the fight.
    if (friendlyMenu->cursor.cancelled)
        choice = 1;
    else if (friendlyMenu->cursor.state == 1)
        choice = friendlyMenu->getFocusedIndex();
    if (choice < 0) return;
    childContainer.deleteComponent(friendlyMenu);
    // The null pointer is also what makes a later call build a new menu instead of using the
    // deleted one.
    friendlyMenu = nullptr;
    const bool leave = choice != 0;
    for (int slot = 0; party && slot < MyrParty::kSlots; ++slot) {
        MyrCharacter* member = party->getMember(slot);
        if (!member || !member->canAct()) continue;
        // Leaving may turn an evil member good, and fighting may turn a good one evil, each with a
        // 5 percent chance. Members of another alignment are unaffected, and those unable to act
        // take no part in the decision.
        const int from = leave ? kAlignmentEvil : kAlignmentGood;
        if (member->getAlignment() == from && rules::rollPercent(5))
            member->setAlignment(leave ? kAlignmentGood : kAlignmentEvil);
    }
    if (leave) {
        endState = kEndLeftAlone;
        FieldServices& field = fieldServices();
        // Only for a room encounter is the area at the party's position removed from the field.
        if (field.getPendingEvent() == FieldServices::kPendingRoomEncounter) field.removeAreaAt(field.getX(), field.getY());
        switchTo(13);
    } else {
        layoutWindows();
        setPhase(3);
    }
}

}  // namespace game
