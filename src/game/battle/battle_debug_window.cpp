/*
 * Runs the battle's debug menu and its attack test as a small two-state window driven by update().
 * In mode 0 it polls the menu's cursor; in mode 1 updateAttackTest takes over the frame, creates
 * the table on its first call, refills it on a choice and removes it once it has lost the focus.
 * The rows come from the rules' attack functions, called with the battle's own party and enemy
 * side. The window ends by giving up its own focus.
 */
#include "game/battle/battle_debug_window.h"

#include <cstdio>

#include "database/character.h"
#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/battle/battle_window.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "rules/battle_rules.h"
#include "rules/enemy_party.h"

namespace game {

namespace {

// Makes the cursor read as "nothing chosen". After "Attack Test" the state is still 1 at index 0,
// so without this reset update() would see choice 0 again and reopen the table as soon as mode
// returns to 0.
void clearDebugCursor(GameCursor& cursor) {
    cursor.state = 0;
    cursor.idle = 0;
    cursor.cancelled = false;
}

std::u16string hitsText(int chance, int hits, int swings) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%2d%% %d/%d", chance, hits, swings);
    return toWide(buffer);
}

void addAttackRow(GameTable& table, Battler& attacker, Battler* target, int group) {
    int32_t hits = 0;
    int32_t damage = 0;
    int chance = 0;
    // A group may have no enemy at index 0. The row is still added then, with an empty target
    // name, zero hits and chance, and damage 0.
    if (target) {
        damage = rules::attack(attacker, *target, group, hits);
        chance = rules::getHitChance(attacker, *target, group);
    }
    // Taken before addRow, so the old count is the index of the row about to be added.
    const int row = table.getItemCount();
    table.addRow(attacker.getName());
    table.setCell(target ? target->getName() : std::u16string(), row, 1);
    table.setCell(hitsText(chance, hits, attacker.getSwingCount()), row, 2);
    table.setCell(toWide(std::to_string(damage)), row, 3);
    if (hasPlayEventSink())
        reportPlayEvent("table", table.getCell(row, 0) + u"|" + table.getCell(row, 1) + u"|" + table.getCell(row, 2) + u"|" +
                                     table.getCell(row, 3));
}

}  // namespace

BattleDebugWindow::BattleDebugWindow(BattleWindow& owner) : battle(owner) {
    setClassName("BattleDebugWindow");
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    // The lookup or the cast may give null; update() then closes the window on its first call in
    // mode 0.
    menu = dynamic_cast<MenuWindow*>(getComponent(kMenuWindow3Id));
    if (menu) {
        menu->setStyle(menu->getStyle() | kStyleFramed);
        // update() knows these items by position: index 0 starts the test and the last one closes.
        // A new item has to go between the two.
        menu->addItem(u"Attack Test", 0);
        menu->addItem(u"Close", 0);
        menu->fitToItems();
        menu->setLocation((m.screenWidth - menu->getWidth()) / 2, (m.screenHeight - menu->getHeight()) / 2);
        clearDebugCursor(menu->cursor);
        setFocusedComponent(menu);
    }
    party = battle.getParty();
    enemySide = &battle.getEnemyParty();
}

void BattleDebugWindow::update() {
    updateFocusedComponent();
    if (mode == 1) {
        updateAttackTest();
        return;
    }
    if (!menu) {
        setFocused(false);
        return;
    }
    int choice = -1;
    if (menu->cursor.state == 1 && !menu->cursor.cancelled) choice = menu->getFocusedIndex();
    // Cancelling counts as choosing "Close". With two items, index 1 equals getItemCount() - 1 and
    // closes; -1 stands for no choice yet.
    if (menu->cursor.cancelled || (choice >= 0 && choice == menu->getItemCount() - 1)) {
        deleteComponent(menu);
        menu = nullptr;
        setFocused(false);
    } else if (choice == 0) {
        mode = 1;
    }
}

void BattleDebugWindow::updateAttackTest() {
    GameTable* table = nullptr;
    // The table is looked up by its id on each call rather than kept in a field, so no pointer is
    // left behind after deleteComponent.
    for (auto it = getComponents().rbegin(); it != getComponents().rend(); ++it)
        if ((*it)->getTypeId() == kAttackTestTableId) table = dynamic_cast<GameTable*>(*it);
    if (!table) {
        const LayoutMetrics& m = layoutMetrics();
        const int margin = static_cast<int>(8 * m.uiScale);
        table = new GameTable();
        table->setStyle(table->getStyle() | kStyleFramed);
        // The height holds 20 lines of text with 19 gaps between them, plus a margin above and
        // below.
        table->setBounds((m.screenWidth - m.standardWindowWidth) / 2, m.fontSize / 2, m.standardWindowWidth,
                         19 * m.rowGap + 20 * m.fontSize + 2 * margin);
        table->addColumn(u"Attacker", 10 * m.fontSize);
        table->addColumn(u"Target", 10 * m.fontSize);
        table->addColumn(u"Hits", 5 * m.fontSize);
        table->addColumn(u"Damage", 4 * m.fontSize);
        // A table that was not accepted still belongs to this method. Mode stays 1, so the next
        // update tries again.
        if (!addComponent(table, kAttackTestTableId)) {
            delete table;
            return;
        }
        setFocusedComponent(table);
        fillAttackTest(*table);
        return;
    }
    if (table->isFocused()) {
        if (table->hasChoice()) {
            table->resetState();
            fillAttackTest(*table);
        }
        return;
    }
    // Reached when the table exists but has lost the focus, which is how the user leaves it. Mode
    // goes back to 0 and the menu is ready for a new choice.
    deleteComponent(table);
    mode = 0;
    if (menu) {
        clearDebugCursor(menu->cursor);
        setFocusedComponent(menu);
    }
}

void BattleDebugWindow::fillAttackTest(GameTable& table) {
    // Held from clear() to the last row, so code that takes the same lock does not meet a
    // half-filled table.
    WindowTreeLock lock(windowTreeMutex());
    table.clear();
    const auto& groups = enemySide->getGroups();
    const int members = party ? party->getMemberCount() : 0;
    for (int slot = 0; slot < members; ++slot) {
        MyrCharacter* attacker = party->getMember(slot);
        if (!attacker) continue;
        // The group index k goes along in both directions, here as the target's group and below as
        // the attacker's. Six members against two filled groups give 12 rows each way.
        for (size_t k = 0; k < groups.size(); ++k) addAttackRow(table, *attacker, groups[k]->getEnemy(0), static_cast<int>(k));
    }
    for (size_t k = 0; k < groups.size(); ++k) {
        MyrEnemy* enemy = groups[k]->getEnemy(0);
        for (int slot = 0; enemy && slot < members; ++slot)
            if (MyrCharacter* target = party->getMember(slot)) addAttackRow(table, *enemy, target, static_cast<int>(k));
    }
}

}  // namespace game
