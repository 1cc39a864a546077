/*
 * Shows what an item would change before it is put on. EquipmentStatusWindow displays a short text
 * on armour class or weapon damage. EquipmentAttributeWindow works in two stages: preview tries
 * the item on the real character, stores the resulting resistances and puts the character back,
 * and drawContent later paints from the stored values. Without a character the views have nothing
 * to compare and do no work.
 */
#include "game/menus/equipment_views.h"

#include <algorithm>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/item_database.h"
#include "database/state_database.h"
#include "game/menus/magic_menus.h"
#include "game/menus/menu_texts.h"
#include "game/menus/status_views.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"

namespace game {

namespace {

constexpr int kWeapon = 0;

// The damage range of dice: the average (truncated), the minimum and the maximum.
std::u16string damageRange(int n, int s, int b) {
    // Dividing by 2.0 keeps the half until the cast: 1D6 averages 3.5 and reads "3 1-6", and 2D6+1
    // reads "8 3-13". Dice without sides need their own case, or 2D0+4 would average 5 instead of
    // 4.
    const int average = n == 0 || s == 0 ? b : static_cast<int>(b + n * (s + 1) / 2.0);
    const int minimum = s == 0 ? b : b + n;
    return formatText("%d %d-%d", average, minimum, b + n * s);
}

// Draws an icon centred in its row's first cell, or the abbreviation there.
void drawIconOrText(Graphics& g, int icon, const std::u16string& abbreviation, int cellX, int rowY, int l) {
    // drawIcon answers false when it drew nothing, and then the text takes the icon's place.
    if (!drawIcon(g, icon, cellX + l / 2, rowY + l / 2)) g.drawString(abbreviation, cellX, rowY);
}

}  // namespace

// A null item stands for nothing equipped and counts as ST 0 and AT 0. For an unidentified item
// only the character's present armour class is shown.
std::u16string equipmentComparisonText(MyrCharacter& character, const MyrItemModel* item, int type, bool known) {
    const int st = item ? item->getSt() : 0;
    const int at = item ? item->getAt() : 0;
    if (type != kWeapon) {
        // Armour class is shown no lower than -100 on both sides of the comparison: -115 reads as
        // -100.
        const int now = std::max(character.calcArmorClass(nullptr, -1), -100);
        if (!known) return formatText("AC:%3d > ???", now);
        const int after = std::max(character.calcArmorClass(item, type), -100);
        std::u16string text = formatText("AC:%3d > %3d", now, after);
        if (st != 0) text += formatText("\nST:%02d", st);
        return text;
    }
    // The question marks keep the two-line layout of the known case.
    if (!known) return u"ST:??   Dice:?D?+?\nAT:?? Damage:? ?-?";
    const Dice dice = character.getDamageDice(item);
    return formatText("ST:%02d   Dice:", st) + diceText(dice.number, dice.sides, dice.bonus) + u"\n" +
           formatText("AT:%02d Damage:", at) + damageRange(dice.number, dice.sides, dice.bonus);
}

EquipmentStatusWindow::EquipmentStatusWindow() {
    setClassName("LabelComponent");
    setStyle(kStyleFramed);
}

void EquipmentStatusWindow::showItem(const MyrItemModel* item, int type, bool known) {
    if (!character) return;
    setTitle(getItemTypeName(type));
    setText(equipmentComparisonText(*character, item, type, known));
}

BaseCharacterStatusView::BaseCharacterStatusView() {
    setClassName("LabelComponent");
    setLocalized(true);
}

void BaseCharacterStatusView::paint(Graphics& g) {
    // The frame and background come first, so the content of the derived view lies on top, inset
    // by the top margin on both axes.
    GameLabel::paint(g);
    if (!isVisible() || !character) return;
    const int p = layoutMetrics().marginTop;
    drawContent(g, getAbsoluteX() + p, getAbsoluteY() + p);
}

EquipmentAttributeWindow::EquipmentAttributeWindow() {
    setStyle(kStyleFramed);
    setTitle(u"Resistances");
}

// Returns true only when the values were worked out again. The same item, type and slot are
// answered from the stored values unless recompute is set, which lasts for one call.
bool EquipmentAttributeWindow::preview(const MyrItemModel* item, int type, bool isKnown, int slot) {
    if (!character) return false;
    if (!recompute && item == previewItem && type == previewType && slot == previewSlot) return false;
    recompute = false;
    attributeResistances.clear();
    stateResistances.clear();
    attackElements.clear();
    previewItem = item;
    previewType = type;
    known = isKnown;
    previewSlot = slot;

    // The trial below changes the live character. Both values must be saved before it and restored
    // at the end, so no return may come between.
    const auto savedStates = character->itemStates;
    const int8_t savedArmorClass = character->armorClass;
    // The item now worn in that place comes off first, so its effects do not count towards the
    // preview.
    character->unequipItem(character->findEquippedItemIndex(type), true);
    character->equipItem(slot);
    const int states = StateDatabase::getInstance().size();
    for (int i = 0; i < states; ++i)
        if (!getStateAbbreviation(i).empty()) stateResistances[i] = character->getStateResistance(i);
    const uint32_t mask = character->getAttackAttributes(-1);
    // Entries without an abbreviation are left out, but the others keep their index as key, which
    // drawContent uses as row number.
    const int attributes = MyrAttributeList::getInstance().size();
    for (int j = 0; j < attributes; ++j)
        if (!getAttributeAbbreviation(j).empty()) {
            attributeResistances[j] = character->getResistance(j);
            // The mask has 32 bits, and shifting by 32 or more is undefined, so attributes from 32
            // on are never marked as attack elements.
            attackElements[j] = j < 32 && ((mask >> j) & 1u) != 0;
        }
    character->restoreItemStates(savedStates, savedArmorClass);
    return true;
}

void EquipmentAttributeWindow::drawContent(Graphics& g, int contentX, int contentY) {
    const int l = layoutMetrics().fontSize;
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    const StateDatabase& states = StateDatabase::getInstance();
    for (const auto& [i, resistance] : stateResistances) {
        // The row follows the state's index, so a skipped state leaves a gap: at font size 16,
        // state 3 stands 48 below the top.
        const int rowY = contentY + i * l;
        drawIconOrText(g, states.get(i)->getIcon(), getStateAbbreviation(i), contentX, rowY, l);
        g.drawString(known ? formatText("%3d%%", resistance) : std::u16string(u"???%"), contentX + l, rowY);
    }
    const MyrAttributeList& attributes = MyrAttributeList::getInstance();
    for (const auto& [j, value] : attributeResistances) {
        const int rowY = contentY + j * l;
        drawIconOrText(g, attributes.get(j)->getIcon(), getAttributeAbbreviation(j), contentX + 4 * l, rowY, l);
        // Attributes are shown as 100 less the stored value, unlike the states: a stored 25 reads
        // 75%. The star marks elements the character attacks with, and the space in its place
        // keeps the columns aligned.
        const std::u16string shown =
            known ? formatText(attackElements[j] ? "*%3d%%" : " %3d%%", 100 - value) : std::u16string(u" ???%");
        g.drawString(shown, contentX + 5 * l, rowY);
    }
}

}  // namespace game
