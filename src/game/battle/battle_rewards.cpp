// The end of a turn (defeat, next turn or victory with its experience), the treasure chest
// phase and the enemy table.
#include <algorithm>
#include <cstdio>

#include "database/character.h"
#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/battle/battle_formulas.h"
#include "game/battle/battle_texts.h"
#include "game/battle/battle_window.h"
#include "game/battle/treasure_box_window.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_list.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

// Fits in 32 bits, which is what lets giveRewards narrow the clamped sum without loss.
constexpr int64_t kRewardExperienceLimit = 99'999'999;

// The format must take exactly one int. Output beyond 31 characters is cut off, not written past
// the buffer.
std::u16string formatted(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return toWide(buffer);
}

}  // namespace

// Ends a turn from phase 9, and each path leaves that phase: to 8 on defeat, to 3 while enemies
// remain, to 7 on victory. Defeat is tested first, so a turn that fells both sides counts as lost.
void BattleWindow::giveRewards() {
    if (party) party->resetBattleState();
    enemyParty.removeEmptyGroups();
    // The queue is empty: no record names a retired enemy any more.
    enemyParty.releaseRetiredEnemies();
    // Rebuilt after the empty groups are gone, so that table row i again stands for group i when
    // the next commands are chosen.
    updateEnemyList();
    if (!party || party->countMovableMembers() < 1) {
        switchTo(8);
        // switchTo leaves the end state alone, unlike setPhase, so it is set by hand here and on
        // victory.
        endState = kEndDefeat;
        return;
    }
    if (!enemyParty.getGroups().empty()) {
        setPhase(3);
        return;
    }
    gameAudio().stopMusic();
    reportPlayEvent("music", u"stop");
    gameAudio().playMusic(u"Audio/BGM/fanfare", 2);
    reportPlayEvent("music", u"Audio/BGM/fanfare");
    // At least one member can move at this point, because the defeat branch has already returned.
    const int64_t share = getExperienceShare(enemyParty.getTotalExperience(), party->countMovableMembers());
    for (int slot = 0; slot < MyrParty::kSlots; ++slot) {
        MyrCharacter* member = party->getMember(slot);
        if (!member || !member->canAct()) continue;
        // Added in 64 bits so the sum cannot overflow before the clamp: 99,999,990 plus 50 becomes
        // 99,999,999.
        const int64_t next = std::clamp<int64_t>(int64_t{member->getExp()} + share, 0, kRewardExperienceLimit);
        member->setExp(static_cast<int32_t>(next));
    }
    // Must be set before the text using [exp] is shown. It is the full share, even if a member
    // near the limit gained less.
    battle_text::setNumber(u"[exp]", share);
    enemyTable->setVisible(false);
    messageWindow->setInsets({});
    showWindowsForPhase(7);
    messageWindow->clear();
    messageWindow->setText(battle_text::get(u"Each survivor gets [exp] E.P."));
    childContainer.setFocusedComponent(messageWindow);
    party->endBattle();
    switchTo(7);
    endState = kEndVictory;
}

// Called every frame of phase 10, with the chest child itself as the state: no child means open
// one, a focused child means wait, an unfocused one means the chest is done.
void BattleWindow::updateChest() {
    GameWindow* chest = nullptr;
    const auto& children = childContainer.getComponents();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == kTreasureBoxChildId) {
            chest = *it;
            break;
        }
    FieldServices& field = fieldServices();
    if (!chest) {
        auto* window = new TreasureBoxWindow(enemyParty.getItemTableId(), enemyParty.getTotalGold(), field.getMazeLevel());
        // A refused window still belongs to this method and is deleted. The phase stays 10, so the
        // next frame tries again.
        if (!childContainer.addComponent(window, kTreasureBoxChildId)) {
            delete window;
            return;
        }
        childContainer.setFocusedComponent(window);
        messageWindow->clear();
        // Kept to notice afterwards whether the chest moved the party.
        chestX = field.getX();
        chestY = field.getY();
        reportPlayEvent("chest", u"begin");
        return;
    }
    if (chest->isFocused()) return;
    // A changed cell replaces the victory result with the teleport one; switchTo does not
    // overwrite it.
    if (field.getX() != chestX || field.getY() != chestY) endState = kEndTeleported;
    switchTo(13);
    childContainer.deleteComponent(chest);
    // The chest borrowed the shared party window; the battle shows it again.
    if (partyStatus && !partyStatus->getParent()) childContainer.addComponent(partyStatus, kPartyStatusWindowId);
    reportPlayEvent("chest", u"end");
}

// Rebuilds the table with one row per group, in group order. A group with four living members,
// three of them able to act, reads "4:", its name and "(3)". The lock keeps the cleared table from
// being seen by another holder.
void BattleWindow::updateEnemyList() {
    WindowTreeLock lock(windowTreeMutex());
    enemyTable->clear();
    const auto& groups = enemyParty.getGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        const MyrEnemyGroup& group = *groups[i];
        const int row = static_cast<int>(i);
        const int able = static_cast<int>(std::count_if(group.getEnemies().begin(), group.getEnemies().end(),
                                                        [](const auto& e) { return e && e->canAct(); }));
        enemyTable->addRow(formatted("%d:", group.countLiving()));
        enemyTable->setCell(group.getName(), row, 1);
        enemyTable->setCell(formatted("(%d)", able), row, 2);
        // The joined line is built only when somebody listens.
        if (hasPlayEventSink())
            reportPlayEvent("table", enemyTable->getCell(row, 0) + u"|" + enemyTable->getCell(row, 1) + u"|" +
                                         enemyTable->getCell(row, 2));
    }
}

}  // namespace game
