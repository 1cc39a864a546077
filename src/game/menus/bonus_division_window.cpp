/*
 * Lets the player trade points between six abilities, an age row and a pool, then pick a class.
 * start() rolls the pool and lays out the two menus. Each update() then applies one trade on the
 * focused row, refreshes the class names and, on a confirm, may hand the focus to the class menu.
 * Trades are written straight into the character, while bonus and spent keep the balance that
 * limits the next trade.
 */
#include "game/menus/bonus_division_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/class_database.h"
#include "database/race_database.h"
#include "game/menus/facility_events.h"
#include "game/menus/menu_choice.h"
#include "game/menus/menu_texts.h"
#include "game/menus/training_grounds_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr unsigned kFirstAbilityText = 21;
constexpr unsigned kAgeText = 27;
constexpr unsigned kBonusText = 30;
constexpr int kAbilityRows = 6;
constexpr int kMostPerRow = 10;
constexpr int kAbilityCeiling = 127;

}  // namespace

BonusDivisionWindow::BonusDivisionWindow() {
    setStyle(kStyleFramed);
    abilityMenu = new MenuWindow();
    abilityMenu->setStyle(0);
    // The value column is part of this window: no background of its own over the frame's top line.
    abilityMenu->setOpacity(0);
    classMenu = new MenuWindow();
    appendComponent(abilityMenu);
    appendComponent(classMenu);
    abilityMenu->setVisible(true);
    classMenu->setVisible(true);
}

void BonusDivisionWindow::start(MyrCharacter* created, int highestTop) {
    character = created;
    if (!character) return;
    bonus = rollBonusPoints();
    rolledAge = character->getAge();
    reportFacility("bonus", std::to_string(bonus) + " " + std::to_string(rolledAge));
    // One counter per ability and a seventh, at kAgeRow, for the years.
    spent.assign(size_t(kAbilityRows + 1), 0);
    // The menus are sized by their widest texts ("00" and the class names), then emptied: the
    // rows get their values below and the classes their names once the character qualifies.
    abilityMenu->deleteAllComponents();
    for (int row = 0; row <= kAbilityRows; ++row) abilityMenu->addItem(u"00", row);
    classMenu->deleteAllComponents();
    const MyrCharClassList& classes = MyrCharClassList::getInstance();
    for (int i = 0; i < classes.size(); ++i) {
        const std::u16string name = classes.get(i)->getLocalizedName();
        // Stopping at the first unnamed class keeps menu row i equal to class index i, which
        // refreshClassItems() and update() rely on.
        if (name.empty()) break;
        classMenu->addItem(name, i);
    }
    for (MenuWindow* menu : {abilityMenu, classMenu}) {
        menu->fitToItems();
        menu->fitHeight();
        for (int i = 0; i < menu->getItemCount(); ++i) menu->setItemText(u"", i);
    }

    const LayoutMetrics& m = layoutMetrics();
    labelWidth = measureText(builtInText(kAgeText));
    for (int i = 0; i < kAbilityRows; ++i) labelWidth = std::max(labelWidth, measureText(builtInText(kFirstAbilityText + unsigned(i))));
    // Two more text heights below the rows leave room for the bonus line that paint() draws there.
    const int rows = abilityMenu->getHeight() + 2 * m.fontSize;
    const int w = m.marginLeft + labelWidth + abilityMenu->getWidth() + classMenu->getWidth() + m.marginLeft;
    const int h = rows + 2 * m.marginTop;
    // Placed before the menus' cursors are set: they keep the screen position they get here.
    setBounds((m.screenWidth - w) / 2, std::max((m.screenHeight - h) / 2, highestTop), w, h);
    abilityMenu->setLocation(m.marginLeft + labelWidth, 0);
    int classY = 0;
    // A long class menu is shifted up until its bottom meets the screen's. The offset is relative
    // to this window: on a screen 480 high, with the window at 100 and a menu 400 high, classY is
    // 480 - 400 - 100 = -20.
    if (getY() + classMenu->getHeight() > m.screenHeight) classY = m.screenHeight - classMenu->getHeight() - getY();
    classMenu->setLocation(abilityMenu->getX() + abilityMenu->getWidth(), classY);
    resetChoice(classMenu->cursor);
    resetChoice(abilityMenu->cursor);
    abilityMenu->focusItem(0);
    setFocusedComponent(abilityMenu);
    writeRowTexts();
    refreshClassItems();
}

void BonusDivisionWindow::refreshClassItems() {
    if (!character) return;
    const MyrCharClassList& classes = MyrCharClassList::getInstance();
    for (int i = 0; i < classMenu->getItemCount(); ++i) {
        // A class that is out of reach keeps an empty row instead of being removed, so the row
        // numbers still match the class indices.
        classMenu->setItemText(u"", i);
        if (meetsClassRequirements(i, character->getAbilities(), character->getAlignment()))
            classMenu->setItemText(classes.get(i)->getLocalizedName(), i);
    }
}

void BonusDivisionWindow::writeRowTexts() {
    for (int row = 0; row < kAbilityRows; ++row)
        abilityMenu->setItemText(formatText("%2d", character->getAbilities()[row]), row);
    abilityMenu->setItemText(formatText("%2d", character->getAge()), kAgeRow);
}

// delta is the change to the pool, so the ability moves the other way. With an ability of 8 and a
// pool of 5, right gives delta -1, ability 9, pool 4 and spent 1. Left needs at least one point
// spent on the row, so an ability can't be lowered below the value it started with.
void BonusDivisionWindow::tradeAbility(int row, bool right, bool left) {
    int delta = 0;
    if (right && bonus >= 1 && spent[size_t(row)] < kMostPerRow) delta = -1;
    if (left && spent[size_t(row)] >= 1) delta = 1;
    if (delta == 0) return;
    const int value = character->getAbilities()[row];
    const int raised = value - delta;
    if (raised > value) {
        const MyrCharRaceData* race = MyrCharRace::getInstance().getById(character->getRaceId());
        // With a race base of 8 the ceiling is 18: a step to 18 passes and one to 19 is refused.
        const int ceiling = race ? race->getBaseAbility()[size_t(row)] + 10 : kAbilityCeiling;
        if (raised > ceiling) return;
    }
    // Holds with or without a race record, so 126 is the highest value stored and the int8_t cast
    // below can't overflow.
    if (raised >= kAbilityCeiling) return;
    character->getAbilities()[row] = static_cast<int8_t>(raised);
    bonus += delta;
    spent[size_t(row)] -= delta;
}

// Growing a year older pays 3 points below 20, 1 from 20 to 98 and nothing from 99 on. Here spent
// falls as years are added: going from 19 to 20 adds 3 to the pool and takes 3 from spent.
void BonusDivisionWindow::tradeAge(bool right, bool left) {
    const int age = character->getAge();
    int delta = 0;
    const int gain = age < 20 ? 3 : age < 99 ? 1 : 0;
    if (right) delta = gain;
    if (left) {
        // The test is <= 20 here but < 20 above because both price the same year: the step from 19
        // to 20 pays 3, so the step from 20 back to 19 costs 3.
        const int cost = right ? gain : (age <= 20 ? 3 : 1);
        // Years can also be bought below the rolled age, until the row's balance reaches ten times
        // the current cost, 30 at 3 points a year.
        if (bonus >= cost && spent[kAgeRow] < cost * 10) delta = -cost;
    }
    if (delta == 0) return;
    character->setAge(delta > 0 ? age + 1 : age - 1);
    bonus += delta;
    spent[kAgeRow] -= delta;
}

void BonusDivisionWindow::update() {
    if (!character) return;
    updateFocusedComponent();
    // While the class menu has the focus no trade is handled, so the abilities stay as they were
    // when the classes were offered.
    if (classMenu->isFocused()) {
        if (classMenu->cursor.cancelled) {
            resetChoice(classMenu->cursor);
            setFocusedComponent(abilityMenu);
        } else if (classMenu->cursor.state == 1) {
            // The item is read before the menu is emptied, since the emptying removes it.
            const GameWindow* item = classMenu->getFocusedComponent();
            const MyrCharClassData* chosen = item ? MyrCharClassList::getInstance().get(item->getTypeId()) : nullptr;
            character->setClass(chosen ? chosen->getId() : -1);
            classMenu->deleteAllComponents();
            resetChoice(classMenu->cursor);
            setFocused(false);
        }
        return;
    }
    // Taken before the trade, so the confirm below is judged by the age the frame began with.
    const int ageBefore = character->getAge();
    const int row = abilityMenu->getFocusedIndex();
    ScriptInputState& input = scriptInputState();
    const bool arrows = input.isArrowTyped();
    const bool right = arrows && input.isKeyTyped(ScriptInputState::kVkRight);
    const bool left = arrows && input.isKeyTyped(ScriptInputState::kVkLeft);
    if (row >= 0 && row < kAbilityRows) tradeAbility(row, right, left);
    else if (row >= kAbilityRows) tradeAge(right, left);
    refreshClassItems();
    if (abilityMenu->isFocused()) writeRowTexts();
    if (abilityMenu->cursor.state == 1 && !abilityMenu->cursor.cancelled) {
        resetChoice(abilityMenu->cursor);
        // Points left over block the confirm unless the character is older than rolled: rolled at
        // 18 with 3 points left, age 18 is held back and age 19 goes on.
        if (bonus != 0 && ageBefore <= rolledAge) return;
        // The cursor goes to the first class that qualifies. If there is none, the focus stays on
        // the abilities and trading goes on.
        for (int i = 0; i < classMenu->getItemCount(); ++i)
            if (meetsClassRequirements(i, character->getAbilities(), character->getAlignment())) {
                classMenu->focusItem(i);
                setFocusedComponent(classMenu);
                break;
            }
    }
}

void BonusDivisionWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    GameWindow::paint(g);
    if (!character) return;
    const LayoutMetrics& m = layoutMetrics();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);
    const int rowPitch = font.height + m.rowGap;
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + abilityMenu->getY() + m.marginTop;
    for (int row = 0; row <= kAbilityRows; ++row) {
        const std::u16string label = builtInText(row < kAbilityRows ? kFirstAbilityText + unsigned(row) : kAgeText);
        g.drawString(label, left + labelWidth - measureText(label), top + row * rowPitch);
    }
    // The age label is on row 6 and this line on row 8, which leaves one row blank between them.
    const int bonusY = top + (kAbilityRows + 2) * rowPitch;
    g.drawString(builtInText(kBonusText), left, bonusY);
    const std::u16string points = formatText("%2d", bonus);
    g.drawString(points, getAbsoluteX() + abilityMenu->getX() + abilityMenu->getWidth() - measureText(points), bonusY);
}

}  // namespace game
