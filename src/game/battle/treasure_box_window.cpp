/*
 * Plays a chest as a small state machine: setPhase() performs what happens once on entering a
 * phase, and update() runs the work of the current phase each frame. The constructor builds the
 * windows, points the party cursor at a good trap finder and lets buildTrapMenu() draw the trap,
 * which then stays the same until the chest closes. Inspecting, disarming and opening share the
 * choice standing in the party window, read through takeActingMember(), and the per-member answers
 * kept in beliefs. Whether a message has been read decides when a result gives way to the next
 * phase. Every route ends in phase 8, which drops the focus.
 */
#include "game/battle/treasure_box_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "game/battle/battle_formulas.h"
#include "game/battle/battle_texts.h"
#include "game/battle/battle_window.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_label.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "game/windows/window_types.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/script_threads.h"
#include "rules/skill_effects.h"
#include "script/script_library.h"

namespace game {

namespace {

using battle_text::get;

// These menu ids double as phase numbers, because update() hands the chosen item's id straight to
// setPhase(). Changing a value here means changing the matching case there too.
constexpr int kInspect = 1;
constexpr int kDisarm = 2;
constexpr int kOpen = 4;
constexpr int kLeaveAlone = 8;
// Of the special types a trap's skill can have, springTrap() acts on these two only; a skill of
// another type changes nobody.
constexpr int kSpecialNone = 0;
constexpr int kSpecialTeleport = 5;

// Wipes a confirmed choice or a cancel. The phases poll these fields every frame, so a leftover
// value would be taken as a fresh answer as soon as the menu is used again.
void clearBoxCursor(GameCursor& cursor) {
    cursor.state = 0;
    cursor.idle = 0;
    cursor.cancelled = false;
}

int agilityOf(const Battler& member) { return member.getAbilityWithBuff(parameter_id::kAgility); }

int battleStyle() { return GameWindowStyle::getInstance().getBattleStyle(); }

}  // namespace

// ---- the picture -----------------------------------------------------------------------------

TreasureBoxWindow::BoxWindow::BoxWindow() {
    setClassName("BoxWindow");
    chestPicture = ImageManager::getInstance().getImage(u"Graphics/System/chest.png");
    goldPicture = ImageManager::getInstance().getImage(u"Graphics/System/gold.png");
}

void TreasureBoxWindow::BoxWindow::paint(Graphics& g) {
    Image* image = showingGold ? goldPicture.get() : chestPicture.get();
    // A picture without size must stop here, since its width and height are divisors below.
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    const LayoutMetrics& m = layoutMetrics();
    const int style = battleStyle();
    const Rect area = BattleWindow::getEnemyAreaBounds(style);
    // The band the picture stands on: the foot of the enemy area, and never below the top of the
    // party table, which would hide the chest's lock.
    int bottom = style == 0 ? area.y + area.height : area.y + 2 * m.fontSize + area.height;
    if (GameWindow* owner = getParent()) {
        for (GameWindow* child : owner->getComponents())
            if (child->getTypeId() == kPartyStatusWindowId && child->isVisible())
                bottom = std::min(bottom, child->getAbsoluteY());
    }
    // The picture at the screen's scale, made smaller only when the band cannot hold it.
    double w = image->getWidth() * m.uiScale;
    double h = image->getHeight() * m.uiScale;
    // The factor never exceeds 1, so the picture is not enlarged beyond the screen's scale. With a
    // band of 400 by 200 and a scaled picture of 500 by 250 the factors are 0.8 and 0.8, giving
    // 400 by 200. The max keeps the height factor positive when the party table reaches up to the
    // top of the area.
    const double fit = std::min({1.0, area.width / w, std::max(1, bottom - area.y) / h});
    w *= fit;
    h *= fit;
    // Centred across the area and standing on the band's foot, so a shrunken picture still touches
    // the ground.
    const Rect target(area.x + (area.width - static_cast<int>(w)) / 2, bottom - static_cast<int>(h), static_cast<int>(w),
                      static_cast<int>(h));
    g.drawImage(*image, target, Rect(0, 0, image->getWidth(), image->getHeight()));
}

// ---- the chest -------------------------------------------------------------------------------

TreasureBoxWindow::TreasureBoxWindow(int itemTableId, int64_t gold, int level) : extraGold(gold), chestLevel(level) {
    setClassName("TreasureBoxWindow");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);

    picture = new BoxWindow();
    picture->setBounds(0, 0, m.screenWidth, m.screenHeight);
    picture->setFocusable(false);
    appendComponent(picture);

    messageWindow = new MessageWindow();
    messageWindow->setStyle(messageWindow->getStyle() | kStyleFramed);
    messageWindow->setBounds(m.standardWindowX, 0, m.standardWindowWidth, messageWindow->heightForLines(3));
    appendComponent(messageWindow);

    commandMenu = new MenuWindow();
    commandMenu->setStyle(commandMenu->getStyle() | kStyleFramed);
    // The first entry's text comes from the string table, the others are given in English; the ids
    // are what update() works with.
    commandMenu->addItem(toWide(StringTable::getDefaultText(59)), kInspect);
    commandMenu->addItem(u"Disarm", kDisarm);
    commandMenu->addItem(u"Open", kOpen);
    commandMenu->addItem(u"Leave alone", kLeaveAlone);
    commandMenu->setLocalized(true);
    commandMenu->fitToItems();
    const int belowMessage = messageWindow->getY() + messageWindow->getHeight();
    commandMenu->setLocation(m.standardWindowX + m.standardWindowWidth - commandMenu->getWidth(), belowMessage);
    appendComponent(commandMenu);

    // The party is reached only through this window, so without it party stays null too. A
    // non-null party therefore implies a party window, and code that has received a row from
    // takeActingMember() may use party unchecked.
    partyWindow = dynamic_cast<PartyStatusWindow*>(getComponent(kPartyStatusWindowId));
    if (partyWindow) {
        partyWindow->setVisible(true);
        party = partyWindow->getParty();
    }

    trapMenu = new MenuWindow();
    trapMenu->setStyle(trapMenu->getStyle() | kStyleFramed);
    trapMenu->setVisible(false);
    trapMenu->setLocation(0, belowMessage);
    appendComponent(trapMenu);

    prompt = new GameLabel();
    prompt->setStyle(kStyleFramed);
    prompt->setOpacity(255);
    prompt->alignment = kAlignCenter;
    prompt->setLocalized(true);
    prompt->setBounds(m.standardWindowX + 4 * m.fontSize, 4 * m.fontSize, m.standardWindowWidth - 8 * m.fontSize,
                      m.fontSize + m.marginTop + m.marginBottom);
    prompt->setVisible(false);
    prompt->setFocusable(false);
    appendComponent(prompt);
    // Like the battle and NPC windows: see-through windows at the screen's edges draw its bands.
    markEdgeFill();

    // The first member able to act with the best chance to find a trap acts unless the player
    // picks another; 95 and above is as good as it gets.
    int best = -1;
    // Ties go to the earlier slot because only a strictly better chance replaces the best. Chances
    // of 30, 60 and 60 pick slot 1; chances of 40, 95 and 99 also pick slot 1, since the search
    // stops at 95. If nobody can act, row 0 remains.
    int row = 0;
    for (int slot = 0; party && slot < party->getMemberCount(); ++slot) {
        const MyrCharacter* member = party->getMember(slot);
        if (!member || !member->canAct()) continue;
        const int chance = member->getThiefDetectChance();
        if (chance > best) {
            best = chance;
            row = slot;
        }
        if (chance >= 95) break;
    }
    if (partyWindow) {
        const int rows = partyWindow->getItemCount();
        if (row >= rows) row = 0;
        if (row < 0) row = std::max(0, rows - 1);
        partyWindow->cursorIndex = row;
    }

    itemTable = ItemTableList::getInstance().getById(itemTableId);
    if (itemTable) buildTrapMenu();
    // An empty trap menu means that the item table is unknown or no trap has a name. The chest
    // menu is then skipped, and the first update() goes straight to the contents.
    if (trapMenu->getItemCount() > 0) {
        setPhase(0);
    } else {
        if (partyWindow) partyWindow->setVisible(battleStyle() != 0);
        setPhase(5);
    }
}

std::u16string TreasureBoxWindow::getTrapName(int index) {
    const TreasureBoxTrapData* record = TreasureBoxTrapList::getInstance().get(index);
    if (!record) return u"Null";
    const bool second = LanguageSetting::getInstance().isSecondLanguage();
    const std::u16string& shown = second ? record->getName2() : record->getName();
    return shown.empty() ? (second ? record->getName() : record->getName2()) : shown;
}

// Runs once at construction and again on every text refresh, when existing rows are renamed in
// place. Rows keep the trap index they were added with as their id. This holds together because
// getTrapName() falls back to the other language: a trap is skipped only when both names are
// empty, so the rows line up in either language.
void TreasureBoxWindow::buildTrapMenu() {
    if (!itemTable) return;
    trapMenu->setTitle(get(u"Trap") + u" >");
    std::vector<int> candidates;
    int item = 0;
    const int count = TreasureBoxTrapList::getInstance().size();
    for (int i = 0; i < count; ++i) {
        const std::u16string name = getTrapName(i);
        if (name.empty()) continue;
        if (item < trapMenu->getItemCount()) {
            trapMenu->setItemText(name, item);
            trapMenu->fitToItems();
        } else {
            trapMenu->addItem(name, i);
        }
        ++item;
        // Every named trap is listed for the player, but only those the item table allows can be
        // the real one.
        if (itemTable->hasTrap(i)) candidates.push_back(i);
    }
    // Drawn only while no trap is set, otherwise a text refresh would swap the trap under the
    // player. With candidates 2, 5 and 7 a roll of 2 takes position 1, trap 5. Without candidates
    // trap stays -1, which means a trapless chest throughout.
    if (trap == -1 && !candidates.empty())
        trap = candidates[static_cast<size_t>(rollDice(1, static_cast<int32_t>(candidates.size())) - 1)];
    const LayoutMetrics& m = layoutMetrics();
    trapMenu->setLocation(m.standardWindowX + m.standardWindowWidth - trapMenu->getWidth(), trapMenu->getY());
    // A long trap list is cut at the lower edge of the screen.
    if (trapMenu->getY() + trapMenu->getHeight() > m.screenHeight)
        trapMenu->setSize(trapMenu->getWidth(), m.screenHeight - trapMenu->getY());
}

void TreasureBoxWindow::refreshTexts() {
    const LayoutMetrics& m = layoutMetrics();
    commandMenu->fitToItems();
    // The menu is aligned by its right edge, so a width changed by the new texts needs a new x
    // position.
    commandMenu->setLocation(m.standardWindowX + m.standardWindowWidth - commandMenu->getWidth(), commandMenu->getY());
    buildTrapMenu();
}

void TreasureBoxWindow::setFocused(bool flag) {
    GameWindow::setFocused(flag);
    commandMenu->setFocused(flag);
}

void TreasureBoxWindow::setPrompt(std::u16string value) {
    // Emptiness has to be tested before the text is moved away on the next line.
    prompt->setVisible(!value.empty());
    prompt->setText(std::move(value));
}

std::u16string TreasureBoxWindow::getPromptText() { return prompt->isVisible() ? prompt->getText() : std::u16string(); }

bool TreasureBoxWindow::isMessageRead() { return messageWindow->document.isFinished(); }

// Holds entry actions only. Phase 6 has none and falls to the default, because openContents() has
// prepared everything before it switches.
void TreasureBoxWindow::setPhase(int p) {
    phase = p;
    switch (p) {
    case 0:
        setPrompt(u"");
        messageWindow->clear();
        messageWindow->setText(get(u"A chest! You may:"));
        commandMenu->setVisible(true);
        if (partyWindow) partyWindow->resetState();
        clearBoxCursor(commandMenu->cursor);
        setFocusedComponent(commandMenu);
        break;
    case 1:
    case 2:
        setPrompt(p == 1 ? u"Who will Inspect?" : u"Who will Disarm?");
        // Phase 2 is also entered again when the trap menu is cancelled, so the windows are put
        // back to the state in which a member is chosen.
        if (p == 2) {
            commandMenu->setVisible(true);
            trapMenu->setVisible(false);
        }
        clearBoxCursor(trapMenu->cursor);
        if (partyWindow) partyWindow->resetState();
        setFocusedComponent(partyWindow);
        break;
    case 3:
        // Marks the trap as not yet gone off, so that the next springTrap() applies it instead of
        // waiting for a reader.
        afterTrap = -1;
        setPrompt(u"");
        messageWindow->clear();
        messageWindow->setText(battle_text::byId(2) + u"  " + getTrapName(trap));
        setFocusedComponent(messageWindow);
        break;
    case 4:
        // After a failed disarm the member's choice still stands. No question is asked then, and
        // the next update() lets that same member open the chest.
        if (partyWindow && !partyWindow->hasChoice()) {
            setFocusedComponent(partyWindow);
            setPrompt(u"Who will Open?");
        }
        break;
    case 5:
        commandMenu->setVisible(false);
        break;
    case 8:
        messageWindow->setVisible(false);
        if (partyWindow) {
            partyWindow->resetState();
            partyWindow->setFocused(false);
        }
        setFocused(false);
        break;
    default:
        break;
    }
}

// Polled every frame. It does not use up the choice, so the same row comes back until the party
// window is reset; disarmTrap() depends on this while the trap menu is open. The cancel button is
// looked at only while no member is chosen.
int TreasureBoxWindow::takeActingMember() {
    if (partyWindow && partyWindow->cursor.state == 1 && partyWindow->cursorIndex >= 0) {
        const int row = partyWindow->cursorIndex;
        const MyrCharacter* member = party && row < MyrParty::kSlots ? party->getMember(row) : nullptr;
        if (member && member->canAct()) {
            actingMember = row;
            return row;
        }
        // A member who cannot act is refused by dropping the choice, and the player may pick
        // again.
        partyWindow->resetState();
        return -1;
    }
    if (scriptInputState().isButtonBTyped()) {
        trapMenu->setVisible(false);
        clearBoxCursor(trapMenu->cursor);
        setPhase(0);
    }
    return -1;
}

void TreasureBoxWindow::update() {
    // While the message window has the focus and reports a page turn, the phase code waits, so a
    // result is not replaced while it is being paged through.
    if (messageWindow->nextPage() && messageWindow->isFocused()) return;
    // Input is handled before the switch, so the phase sees choices and cancels made in this same
    // frame.
    updateFocusedComponent();
    switch (phase) {
    case 0:
        // Cancelling the chest menu equals leaving the chest alone.
        if (commandMenu->cursor.cancelled) {
            setPhase(8);
        } else if (commandMenu->cursor.state == 1) {
            GameWindow* item = commandMenu->getFocusedComponent();
            if (item) setPhase(item->getTypeId());
        }
        break;
    case 1:
        inspect();
        break;
    case 2:
        disarmTrap();
        break;
    case 3:
        springTrap();
        break;
    case 4: {
        const int row = takeActingMember();
        if (row < 0) return;
        commandMenu->setVisible(false);
        setPrompt(u"");
        if (itemTable && trap >= 0) {
            // Opening a trapped chest nearly always sets it off: at level 20 only rolls of 1 to 20
            // out of 999 get by, about 2 percent.
            const int roll = static_cast<int>(rollDice(1, 999));
            setPhase(roll > party->getMember(row)->getLevel() ? 3 : 5);
        } else {
            setPhase(5);
        }
        break;
    }
    case 5:
        // Rolls the contents once only, since it moves on to phase 6 itself.
        openContents();
        break;
    case 6:
        if (isMessageRead()) setPhase(8);
        break;
    default:
        break;
    }
}

// Called every frame of phase 1: first it waits for a member, then it shows the answer, and once
// that is read it returns to the chest menu.
void TreasureBoxWindow::inspect() {
    if (isMessageRead()) {
        setPhase(0);
        return;
    }
    const int row = takeActingMember();
    if (row < 0) return;
    setPrompt(u"");
    const MyrCharacter& member = *party->getMember(row);
    int answer = -1;
    // Each member's first answer is final. Asking again repeats it without a roll, so neither a
    // wrong answer can be improved nor the trap set off by inspecting twice.
    if (const auto belief = beliefs.find(row); belief != beliefs.end()) {
        answer = belief->second;
    } else if (trap == -1) {
        // Nothing can go off, nor be mistaken for a trap: a trapless chest is found trapless.
        beliefs[row] = answer;
    } else {
        // With a detect chance of 60, rolls of 1 to 60 name the real trap.
        if (static_cast<int>(rollDice(1, 100)) <= member.getThiefDetectChance()) {
            answer = trap;
        } else {
            // A failed look may set the trap off. With agility 12 the rolls 13 to 19 do so, 7 in
            // 19; from agility 19 on it cannot happen.
            if (static_cast<int>(rollDice(1, 19)) > agilityOf(member)) {
                setPhase(3);
                return;
            }
            // The mistaken answer is drawn from all listed traps, not just those the table allows,
            // and can hit the right one by luck. The player is not told which kind of answer it
            // is.
            const int pick = static_cast<int>(rollDice(1, trapMenu->getItemCount())) - 1;
            const auto& items = trapMenu->getComponents();
            answer = pick >= 0 && pick < static_cast<int>(items.size()) ? items[size_t(pick)]->getTypeId() : -1;
        }
        beliefs[row] = answer;
    }
    messageWindow->clear();
    messageWindow->setText(u"\n" + (answer == -1 ? get(u"TRAPLESS CHEST") : getTrapName(answer)));
    setFocusedComponent(messageWindow);
}

// Called every frame of phase 2, with the trap menu's visibility telling the two steps apart:
// hidden means a member is still being chosen, visible means that member is picking the trap.
void TreasureBoxWindow::disarmTrap() {
    if (isMessageRead()) {
        setPhase(0);
        return;
    }
    const int row = takeActingMember();
    if (row < 0) return;
    if (!trapMenu->isVisible()) {
        setPrompt(u"");
        trapMenu->setVisible(true);
        commandMenu->setVisible(false);
        clearBoxCursor(trapMenu->cursor);
        setFocusedComponent(trapMenu);
        // The cursor starts on the trap this member believes in, right or wrong.
        if (const auto belief = beliefs.find(row); belief != beliefs.end()) trapMenu->selectItemById(belief->second);
        return;
    }
    if (trapMenu->cursor.cancelled) {
        trapMenu->setVisible(false);
        // Entering phase 2 anew resets the party window, so cancelling here leads back to the
        // choice of a member.
        setPhase(2);
        return;
    }
    if (trapMenu->cursor.state != 1) return;
    const GameWindow* item = trapMenu->getFocusedComponent();
    const int chosen = item ? item->getTypeId() : -1;
    MyrCharacter& member = *party->getMember(row);
    // Naming the wrong trap skips the disarm roll and opens the chest with this member. In a
    // trapless chest trap is -1, so a listed trap never matches and phase 4 goes on to the
    // contents.
    if (chosen == trap) {
        const MyrCharClassData* record = member.getClassRecord();
        const int chance = getDisarmChance(member.getLevel(), record ? record->getThiefLevel() : 0, chestLevel);
        // The comparison is strict: a chance of 60 succeeds on 1 to 59.
        if (static_cast<int>(rollDice(1, 100)) < chance) {
            // A failed disarm gets a second roll that decides whether the chest stays shut.
            // Agility 12 keeps it shut on 1 to 11, or 55 percent. The cap at 20 means that a roll
            // of 20 opens it however agile the member is.
            setPhase(5);
        } else if (static_cast<int>(rollDice(1, 20)) < std::min(agilityOf(member), 20)) {
            messageWindow->clear();
            messageWindow->setText(get(u"You could not disarm it!"));
            // The failure confirms the trap, so this replaces an earlier wrong belief, and a later
            // inspection by this member names the right one.
            beliefs[row] = trap;
            setFocusedComponent(messageWindow);
        } else {
            setPhase(4);
        }
    } else {
        setPhase(4);
    }
    trapMenu->setVisible(false);
    clearBoxCursor(trapMenu->cursor);
}

// The first call in phase 3 applies the trap. It either leaves the phase or stores the next one in
// afterTrap, so the effect is not applied again while its text is read.
void TreasureBoxWindow::springTrap() {
    // The trap has gone off and its effect is being read: then the contents, or nothing.
    if (afterTrap >= 0) {
        if (!isMessageRead()) return;
        const int next = afterTrap;
        afterTrap = -1;
        setPhase(next);
        return;
    }
    // The victim is the member under the party window's cursor, who is the one that inspected or
    // opened.
    MyrCharacter* member = nullptr;
    if (partyWindow && party && partyWindow->cursorIndex >= 0 && partyWindow->cursorIndex < party->getMemberCount())
        member = party->getMember(partyWindow->cursorIndex);
    const TreasureBoxTrapData* record = TreasureBoxTrapList::getInstance().get(trap);
    // With nobody to hit or no trap record, the chest simply opens.
    if (!member || !record) {
        setPhase(5);
        return;
    }
    std::u16string script;
    std::u16string effect;
    if (const ScriptData* data = ScriptDatabase::getInstance().getById(record->getScriptId())) script = data->getScript();
    if (const SkillModel* skill = SkillDatabase::getInstance().getById(record->getSkillId())) {
        std::vector<Battler*> targets;
        switch (record->getTarget()) {
        case TreasureBoxTrapData::kTrigger:
            targets.push_back(member);
            break;
        case TreasureBoxTrapData::kRandomMember:
            if (MyrCharacter* random = party->getRandomAbleMember()) targets.push_back(random);
            break;
        // Any other target value means the whole party, including members who cannot act.
        default:
            for (int slot = 0; slot < party->getMemberCount(); ++slot)
                if (MyrCharacter* each = party->getMember(slot)) targets.push_back(each);
            break;
        }
        if (skill->getSpecialType() == kSpecialNone) {
            effect = rules::useSkillOn(*member, *skill, targets);
            // Set before the script is started below, so its texts can refer to the effect.
            battle_text::setVariable(u"[msg]", effect);
        } else if (skill->getSpecialType() == kSpecialTeleport) {
            fieldServices().teleportRandomly();
        }
        if (script.empty()) battle_text::setVariable(u"[skill]", skill->getLocalizedName());
    }
    // Some traps cost the party the contents: the chest then closes without openContents() being
    // called.
    const int next = record->isContentsObtainable() ? 5 : 8;
    if (!script.empty()) {
        startScript(script);  // the script tells the trap's story itself
    } else if (!effect.empty()) {
        // What the trap did to whom is read before the chest opens or closes: the contents
        // would otherwise clear it unseen.
        messageWindow->clear();
        messageWindow->setText(effect);
        setFocusedComponent(messageWindow);
        afterTrap = next;
        return;
    }
    // Reached after a script was started, or when there is no effect text to read, as with a
    // teleport.
    setPhase(next);
}

void TreasureBoxWindow::openContents() {
    if (partyWindow) partyWindow->setVisible(battleStyle() != 0);
    messageWindow->clear();
    // With no member able to move, neither items nor gold are handed out.
    if (party && party->countMovableMembers() > 0) {
        // The ranges form a chain in which the first failed roll ends the loop. With rates of 100,
        // 50 and 10 the third item is reached in 5 percent of chests. An index of 0 or less ends
        // it as well, while an index without an item only skips that range.
        for (int range = 0; itemTable && range < 3; ++range) {
            if (static_cast<int>(rollDice(1, 100)) > itemTable->getDropRate(range)) break;
            const int index = rollChestItemIndex(itemTable->getFirstItem(range), itemTable->getLastItem(range));
            if (index <= 0) break;
            if (const MyrItemModel* item = MyrItemList::getInstance().get(index)) giveItem(item->getId());
        }
        const int64_t gold = rollChestGold(itemTable, extraGold);
        const int32_t share = party->divideGold(gold, true);
        battle_text::setNumber(u"[gold]", share);
        messageWindow->setText(battle_text::expanded(u"Each survivor gets [gold] G.P."));
    }
    // Held while the menu's items are deleted, since the window tree is shared under this mutex.
    WindowTreeLock lock(windowTreeMutex());
    commandMenu->deleteAllComponents();
    clearBoxCursor(commandMenu->cursor);
    // Focus and cursor are moved off the menu, whose items no longer exist. From here there is no
    // way back to phase 0; phase 6 leads only to closing.
    commandMenu->focusItem(-1);
    commandMenu->cursor.x = commandMenu->cursor.y = -32;
    picture->showGold();
    setFocusedComponent(messageWindow);
    setPhase(6);
}

void TreasureBoxWindow::giveItem(int itemId) {
    const MyrItemModel* item = MyrItemList::getInstance().getById(itemId);
    if (!party || !item) return;
    const int slot = party->addItemToMembers(itemId, true);
    // A negative slot means no member took the item; it is then lost without a message.
    if (slot < 0) return;
    battle_text::setVariable(u"[name]", party->getMember(slot)->getName());
    // Announced with a question mark and its uncertain name, so the find does not reveal what the
    // item really is.
    battle_text::setVariable(u"[item]", u"?" + item->getLocalizedUncertainName());
    // Ends with a line break because further finds and the gold line follow.
    messageWindow->setText(battle_text::expanded(u"[name] found [item]") + u"\n");
}

}  // namespace game
