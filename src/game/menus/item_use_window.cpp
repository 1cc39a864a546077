/*
 * Carries one use of an item from the check to its possible breaking, as a small state machine.
 * The constructor takes the character, party and chosen slot from the owning ItemWindow, and each
 * update() performs one phase. An open message holds the phases back until it has been read, which
 * lets a phase show text and name its successor right away. Phase 2 or 3 applies the skill to the
 * targets gathered in phase 1, and phase 5 gives up the focus, the sign for the owner to delete
 * this window.
 */
#include "game/menus/item_use_window.h"

#include "database/character.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "game/menus/item_table.h"
#include "game/menus/item_window.h"
#include "game/menus/map_history_pane.h"
#include "game/menus/menu_support.h"
#include "game/menus/menu_texts.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "rules/skill_effects.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kCannotUseHereText = 87;
constexpr unsigned kNoEffectText = 88;

// Placeholders such as [item] are filled from the shared string table, whose values the
// constructor has set.
std::u16string expanded(std::u16string_view key) {
    std::u16string text = tr(key);
    StringTable::getInstance().expand(text);
    return text;
}

}  // namespace

ItemUseWindow::ItemUseWindow(ItemWindow& itemWindow) : owner(itemWindow) {
    setClassName("ItemUseWindow");
    messageWindow = new MessageWindow();
    messageWindow->setOpacity(255);
    // With slot -1 the entries are plain member names, without item counts or marks. The result is
    // null when there is no party.
    whomMenu = owner.createWhomMenu(-1);
    if (whomMenu) {
        whomMenu->setVisible(false);
        appendComponent(whomMenu);
    }
    appendComponent(messageWindow);
    user = owner.getCharacter();
    party = owner.getParty();
    // Slot and item are taken once and used through phase 4, so the character's slots must keep
    // their order while this window is open.
    slot = owner.getChosenSlot();
    item = user && slot >= 0 && slot < getItemSlotCount() ? user->getItemAt(slot) : nullptr;
    if (item) {
        StringTable& table = StringTable::getInstance();
        table.set(u"[name]", user->getName());
        table.set(u"[item]", user->getItemLine(slot));
        phase = 0;
    } else {
        phase = 5;
    }
    reportOpen(u"ItemUseWindow");
}

ItemUseWindow::~ItemUseWindow() { reportClose(u"ItemUseWindow"); }

void ItemUseWindow::show(const std::u16string& text) {
    WindowTreeLock lock(windowTreeMutex());
    // Phase 2 can call this twice in one update; the second call does not clear the message that
    // is still open.
    if (!messageWindow->isFocused()) messageWindow->clear();
    messageWindow->setText(text);
    placeMessage(*messageWindow);
    // Over the focused child, which keeps its focus for when the message has been read.
    messageWindow->setFocused(true);
    reportPlayEvent("message", text);
}

void ItemUseWindow::update() {
    if (messageWindow->isFocused()) {
        if (messageWindow->nextPage() && scriptInputState().isButtonBTyped()) messageWindow->clear();
        return;
    }
    updateFocusedComponent();
    switch (phase) {
    case 0:
        // Without an item skill stays null, and the next condition stops before it touches user or
        // item.
        skill = item ? SkillDatabase::getInstance().getById(item->getSkillOnUse()) : nullptr;
        if (skill && user->canUseItem(*item) && item->getSkillOnUse() != 0) {
            if (skill->getId() > 0 && (skill->getUsablePlace() == 1 || skill->getUsablePlace() == 2)) {
                targets.clear();
                phase = 1;
            } else {
                show(builtInText(kCannotUseHereText));
                phase = 5;
            }
        } else {
            show(builtInText(kNoEffectText));
            phase = 5;
        }
        break;
    case 1:
        chooseTargets();
        break;
    case 2: {
        show(expanded(u"[name] uses [item]."));
        // Applied once, since the phase advances in the same update.
        const std::u16string outcome = rules::useSkillOn(*user, *skill, targets);
        if (!outcome.empty()) show(outcome);
        phase = 4;
        break;
    }
    case 3:
        showMap();
        break;
    case 4:
        wear();
        break;
    default:
        setFocused(false);
        break;
    }
}

// Range 3 needs the player: the method returns with phase 1 unchanged on each update until a
// member is picked or the choice is given up. The other ranges are settled in a single call.
void ItemUseWindow::chooseTargets() {
    switch (skill->getRange()) {
    case 3: {
        if (!whomMenu) {
            phase = 5;
            return;
        }
        if (!whomMenu->isFocused()) {
            whomMenu->setVisible(true);
            setFocusedComponent(whomMenu);
        }
        GameWindow* chosen = whomMenu->cursor.state == 1 && !whomMenu->cursor.cancelled ? whomMenu->getFocusedComponent() : nullptr;
        if (!chosen) {
            if (scriptInputState().isButtonBTyped() || whomMenu->cursor.cancelled) phase = 5;
            return;
        }
        // The entry's type id is the member's place in the party, as set by fillWhomMenu(), not
        // the row on screen, because empty places are skipped.
        const int row = chosen->getTypeId();
        targets.push_back(party && row >= 0 && row < MyrParty::kSlots ? party->getMember(row) : nullptr);
        whomMenu->setVisible(false);
        whomMenu->setFocused(false);
        break;
    }
    case 6:
        targets.push_back(user);
        break;
    case 4:
    case 5:
        targets = partyTargets(party);
        break;
    // Other ranges go on with an empty target list.
    default:
        break;
    }
    // Special types 4 and 5 open the map view, which applies the skill through its callback, so
    // phase 2 is skipped and the skill is not used twice.
    phase = skill->getSpecialType() == 4 || skill->getSpecialType() == 5 ? 3 : 2;
}

void ItemUseWindow::showMap() {
    // The skill's text is not shown: the viewer is what the player sees.
    if (showAutomapChild(*this, mapPane, skill->getSpecialType(), [&] { rules::useSkillOn(*user, *skill, targets); }))
        phase = 4;
}

// Runs after the effect, whatever its outcome. With a broken rate of 30 the item breaks on rolls 1
// to 30 of 100. The item is marked as known before it may be removed, and the message still finds
// its name because [item] was stored as text at the start.
void ItemUseWindow::wear() {
    item->setUseEffectKnown(true);
    const int r = static_cast<int>(getRandomNumber() % 100) + 1;
    setLastDiceRoll(r);
    if (item->getBrokenRateOnUse() >= r) {
        show(expanded(u"[item] has broken!"));
        user->removeItemAt(slot);
    }
    phase = 5;
}

}  // namespace game
