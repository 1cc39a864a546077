/*
 * Paints how one item compares with what a party member has equipped in the same slot. The setters
 * keep plain pointers to the item and the character and refresh the attack count; paint draws only
 * the frame or background while either is null. Everything sits on a grid of cells one font size
 * wide: equipment details start from row 0 and the description from row 5. The helpers that draw
 * in grey put the text colour back, because the painting that follows relies on it.
 */
#include "game/menus/item_detail_window.h"

#include <algorithm>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "foundation/text_conversion.h"
#include "game/menus/magic_menus.h"
#include "game/menus/menu_texts.h"
#include "game/menus/status_views.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"

namespace game {

namespace {

constexpr COLORREF kGrey = makeColor(128, 128, 128);
constexpr int kWeapon = 0;
// Types below this one are equipment, and the type then also serves as the slot number given to
// getEquippedItem and calcArmorClass. The check in paint therefore has to come before
// paintEquipment.
constexpr int kFirstNonEquipment = 6;

std::u16string diceOf(const MyrCharacter& character, const MyrItemModel* weapon) {
    const Dice dice = character.getDamageDice(weapon);
    return diceText(dice.number, dice.sides, dice.bonus);
}

// The data ids of the item's traits of one kind, as a set of small indices.
std::vector<int> traitIds(const MyrItemModel& item, int kind) {
    std::vector<int> ids;
    const TraitModelList& traits = item.getTraits();
    for (size_t i = 0; i < traits.size(); ++i)
        if (traits.at(i).getType() == kind) ids.push_back(traits.at(i).getDataId());
    return ids;
}

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool isTwoHanded(const MyrItemModel& item) {
    // The subtype is looked up among the weapon types, so the answer has meaning only for weapons;
    // a subtype with no record counts as not two-handed.
    const WeaponTypeModel* type = WeaponTypeDatabase::getInstance().getById(item.getSubtype());
    return type && type->isHoldType();
}

// The text with each two-character "\n" turned into a line break, split into lines.
std::vector<std::u16string> descriptionLines(std::u16string_view text) {
    // Starting with one line means an empty text still yields one empty line. A backslash at the
    // very end, or before a letter other than n, is kept as it is.
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

}  // namespace

std::u16string comparisonLine(std::u16string_view label, const MyrCharacter& character, const MyrItemModel& item,
                              const MyrItemModel* equipped, int current, int itemValue, int result) {
    const std::string name = toMultiByte(std::u16string(label));
    const std::string arrow = toMultiByte(std::u16string(1, kCompareArrow));
    // Identity is tested by address and comes first, so the equipped item gets the star whatever
    // isEquippable says. Only the equippable path uses result; the other two ignore it.
    if (&item == equipped) return formatText("%s:%2d (%2d %s  *)", name.c_str(), itemValue, current, arrow.c_str());
    if (character.isEquippable(item))
        return formatText("%s:%2d (%2d %s %2d)", name.c_str(), itemValue, current, arrow.c_str(), result);
    return formatText("%s:%2d (%2d %s  #)", name.c_str(), itemValue, current, arrow.c_str());
}

std::u16string damageLine(const MyrCharacter& character, const MyrItemModel& item, const MyrItemModel* equipped) {
    const std::u16string now = diceOf(character, equipped);
    std::u16string shown;
    if (&item == equipped)
        shown = now + u' ' + kCompareArrow + u" *";
    else if (character.isEquippable(item))
        shown = now + u' ' + kCompareArrow + u' ' + diceOf(character, &item);
    else
        shown = now + u' ' + kCompareArrow + u" #";
    return tr(u"DD") + u":(" + shown + u")";
}

int stateListLeft(int listX, int u, int total) {
    // With u = 16 the room is 128 pixels. A list of 160 starting at 400 moves left to 368 and so
    // ends at 528; one of 600 would start at -72 and is held at 16, running past the right end of
    // its room.
    if (total <= 8 * u) return listX;
    return std::max(listX + 8 * u - total, u);
}

ItemDetailWindow::ItemDetailWindow() { setClassName("ItemDetailWindow"); }

void ItemDetailWindow::setItem(MyrItemModel* shown) {
    if (shown == item) return;
    item = shown;
    recomputeAttacks();
}

void ItemDetailWindow::setCharacter(MyrCharacter* shown) {
    if (shown == character) return;
    character = shown;
    recomputeAttacks();
}

// The count is taken from the character alone; the item's own bonus is added in paintEquipment. It
// is 0 until both pointers are set.
void ItemDetailWindow::recomputeAttacks() { attackCount = character && item ? getTypicalAttackCount(*character) : 0; }

void ItemDetailWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    // An item with no stock is treated like no item: the frame or background is already drawn and
    // the rest stays empty.
    if (!item || !character || item->getStock() == 0) return;
    const int originX = getAbsoluteX() + ((style & kStyleFramed) != 0 ? m.marginLeft : 0);
    const int originY = getAbsoluteY() + ((style & kStyleFramed) != 0 ? m.marginTop : 0);
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    if (item->getType() < kFirstNonEquipment) paintEquipment(g, originX, originY);
    const int u = m.fontSize;
    const std::vector<std::u16string> lines = descriptionLines(item->getDescription());
    for (size_t i = 0; i < lines.size(); ++i) g.drawString(lines[i], originX, originY + 5 * u + static_cast<int>(i) * u);
}

void ItemDetailWindow::paintEquipment(Graphics& g, int originX, int originY) {
    const int u = layoutMetrics().fontSize;
    const int w = width;
    const int type = item->getType();
    const MyrItemModel* equipped = character->getEquippedItem(type);
    // Weapons fill rows 0 and 1 with strength and attacks, which pushes the armour class to row 2;
    // other equipment has it on row 0.
    int row = 0;
    if (type == kWeapon) {
        g.drawString(damageLine(*character, *item, equipped), originX + w / 3, originY);
        if (isTwoHanded(*item)) g.drawString(tr(u"Two-handed"), originX + w / 3, originY + 2 * u);
        const int strength = character->getStrength();
        // The result swaps the bonuses: strength 10 with 2 on the equipped weapon and 5 on the
        // item gives 10 + 5 - 2 = 13. The attack line below works the same way.
        g.drawString(comparisonLine(u"ST", *character, *item, equipped, strength, item->getSt(),
                                    strength + item->getSt() - (equipped ? equipped->getSt() : 0)),
                     originX, originY);
        g.drawString(comparisonLine(u"AT", *character, *item, equipped, attackCount, item->getAt(),
                                    attackCount + item->getAt() - (equipped ? equipped->getAt() : 0)),
                     originX, originY + u);
        row = 2;
    }
    // The line is also drawn when only the equipped item has an armour class, so that a loss shows
    // even though the item itself gives nothing.
    if (item->getAc() != 0 || (equipped && equipped->getAc() != 0)) {
        // The result is the armour class with the item in place of the equipped one.
        g.drawString(comparisonLine(u"AC", *character, *item, equipped, character->getArmorClass(), item->getAc(),
                                    character->calcArmorClass(item, type)),
                     originX, originY + row * u);
    }
    std::u16string bonuses;
    for (int i = 0; i < 6; ++i) {
        const int bonus = item->getAbility()[size_t(i)];
        const std::u16string label = getParameterLabel(i);
        if (bonus != 0 && !label.empty()) bonuses += label + formatText(":%+d ", bonus);
    }
    if (!bonuses.empty()) g.drawString(bonuses, originX, originY + 3 * u);
    paintClassGrid(g, originX, originY);
    paintElements(g, originX + 11 * u, originY + 2 * u, type == kWeapon);
    paintStates(g, originX, originY, type == kWeapon);
}

void ItemDetailWindow::paintClassGrid(Graphics& g, int originX, int originY) {
    const int u = layoutMetrics().fontSize;
    const MyrCharClassList& classes = MyrCharClassList::getInstance();
    for (int c = 0; c < classes.size(); ++c) {
        const MyrCharClassData* record = classes.get(c);
        // A class without a record still takes its cell and shows one question mark, since only
        // the first character is drawn. Class 10 lands in column 10 % 8 + 22 = 24 of row 1.
        const std::u16string shortName = record ? record->getLocalizedShortName() : u"???";
        g.setTextColor(item->isEquippableBy(c) ? textColor : kGrey);
        g.drawString(shortName.substr(0, 1), originX + (c % 8 + 22) * u, originY + (c / 8) * u);
    }
    g.setTextColor(textColor);
}

void ItemDetailWindow::paintElements(Graphics& g, int originX, int originY, bool weapon) {
    const int u = layoutMetrics().fontSize;
    const std::vector<int> elements = traitIds(*item, weapon ? MyrItemModel::kWeaponAttributeTrait : MyrItemModel::kAttributeTrait);
    const MyrAttributeList& attributes = MyrAttributeList::getInstance();
    for (int i = 0; i < attributes.size(); ++i) {
        const std::u16string abbreviation = getAttributeAbbreviation(i);
        // An attribute without an abbreviation is skipped but keeps its cell, because the position
        // comes from the index: the others stay in place from item to item.
        if (abbreviation.empty()) continue;
        const int cellX = originX + (i % 8) * u, cellY = originY + (i / 8) * u;
        const bool has = contains(elements, i);
        const int icon = attributes.get(i)->getIcon();
        const bool drawn = has ? drawIcon(g, icon, cellX + u / 2, cellY + u / 2) : drawDimmedIcon(g, icon, cellX + u / 2, cellY + u / 2);
        if (drawn) continue;
        g.setTextColor(has ? textColor : kGrey);
        g.drawString(abbreviation, cellX, cellY);
    }
    g.setTextColor(textColor);
}

void ItemDetailWindow::paintStates(Graphics& g, int originX, int originY, bool weapon) {
    const int u = layoutMetrics().fontSize;
    const std::vector<int> inflicted = traitIds(*item, weapon ? MyrItemModel::kWeaponStateTrait : MyrItemModel::kStateTrait);
    const StateDatabase& states = StateDatabase::getInstance();
    struct Entry {
        int icon;
        std::u16string name;
        int width;
    };
    std::vector<Entry> entries;
    int total = 0;
    for (int i = 0; i < states.size(); ++i) {
        if (!contains(inflicted, i)) continue;
        const std::u16string name = getStateNameByIndex(i);
        if (name.empty()) continue;
        const int icon = states.get(i)->getIcon();
        // Widths are gathered before drawing because the left edge depends on their total. A state
        // takes one cell if its icon can be drawn at 4 pixels or more; otherwise its name is
        // measured, with half a cell added.
        const bool hasIcon = icon >= 0 && getIconImage() && iconDrawSize() >= 4;
        const int entryWidth = hasIcon ? u : measureText(name) + u / 2;
        entries.push_back(Entry{hasIcon ? icon : -1, name, entryWidth});
        total += entryWidth;
    }
    int at = stateListLeft(originX + 22 * u, u, total);
    const int rowY = originY + 4 * u;
    bool afterName = false;
    for (const Entry& entry : entries) {
        // A slash goes only between two names in a row: an icon clears afterName, so a name after
        // an icon starts without one. If drawIcon fails, the name is drawn instead.
        if (entry.icon >= 0 && drawIcon(g, entry.icon, at + u / 2, rowY + u / 2)) {
            afterName = false;
        } else {
            g.drawString(afterName ? u"/" + entry.name : entry.name, at, rowY);
            afterName = true;
        }
        at += entry.width;
    }
}

}  // namespace game
