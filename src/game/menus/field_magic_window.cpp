/*
 * Lets the player pick a spell, then a caster, then, where the spell needs one, a target. The
 * phase number decides which child has the focus: 1 the spell list, 2 the caster grid, 3 the
 * target, and 6 closes the window as cancelled. handleSpellPhase stores the spell and fills the
 * grid with the members able to use it; handleCasterPhase turns the chosen cell back into a
 * member, stores the caster and checks the magic points. Phase changes clear the old choices, so
 * one key press is not read twice.
 */
#include "game/menus/field_magic_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "game/menus/help_window.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "game/windows/game_grid_view.h"
#include "game/windows/game_label.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/game_cursor.h"

namespace game {

namespace {

constexpr unsigned kWhomText = 6;
constexpr unsigned kLackOfMpText = 85;
constexpr const char* kArrow = "\u25B6";

GameLabel* makeSummaryLabel() {
    auto* label = new GameLabel();
    label->setStyle(kStyleFramed);
    label->setFocusable(false);
    label->alignment = kAlignCenter;
    return label;
}

// A cancelled cursor does not count as a choice, even with state 1.
bool gridChosen(const GameGridView& grid) { return grid.cursor.state == 1 && !grid.cursor.cancelled; }

void resetGridChoice(GameGridView& grid) {
    grid.cursor.state = 0;
    grid.cursor.cancelled = false;
}

}  // namespace

// The spell list fills the left column; title, description, points label and caster grid share the
// right one. With a font size of 20 and a margin of 8, the title covers 20 to 56 and the
// description 56 to 276, with the grid's lower edge also at 276. The label and grid lie over the
// lower part of the description and are hidden while a spell is being chosen.
FieldMagicWindow::FieldMagicWindow() {
    setClassName("FieldMagicWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize, p = m.marginTop, g = m.marginTop;
    const int x0 = m.standardWindowX, wrow = m.standardWindowWidth;
    const int wl = m.marginX + 9 * l + g;
    const int hl = p + 12 * l + p;
    const int ht = p + p + l;
    setBounds(0, 0, m.screenWidth, m.screenHeight);
    filters = {{1, u"Type:All"}, {2, u"Type:Healing"}, {3, u"Type:Cure"}, {4, u"Type:Duration"}};

    spellList = new SkillList();
    spellList->setBounds(x0, l, wl, hl);
    helpWindow = new HelpWindow();
    helpWindow->setBounds(x0, 0, wl, l);
    helpWindow->addEntry(0, u"", kAlignLeft);
    helpWindow->addEntry(1, u"", kAlignRight);
    helpWindow->titleAlignment = kAlignCenter;
    casterGrid = new GameGridView();
    casterGrid->columns = 2;
    casterGrid->rows = 3;
    casterGrid->cellWidth = g + 8 * l;
    casterGrid->rowHeight = l;
    casterGrid->setStyle(casterGrid->getStyle() | kStyleFramed);
    casterGrid->fitSize();
    // Read after fitSize, since the grid's position and that of the points label above it depend
    // on the fitted height.
    const int gridHeight = casterGrid->getHeight();
    casterGrid->setBounds(x0 + wl, l + hl - gridHeight, wrow - wl, gridHeight);
    descriptionWindow = new MessageWindow();
    descriptionWindow->setBounds(x0 + wl, l + ht, wrow - wl, hl - ht);
    descriptionWindow->lineGap = 4;
    descriptionWindow->alignment = kAlignLeft;
    mpLabel = makeSummaryLabel();
    mpLabel->setBounds(x0 + wl, l + hl - ht - gridHeight, wrow - wl, ht);
    titleLabel = makeSummaryLabel();
    titleLabel->setBounds(x0 + wl, l, wrow - wl, ht);
    resultWindow = new MessageWindow();
    resultWindow->setOpacity(255);
    resultWindow->setVisible(false);
    for (GameWindow* child : std::initializer_list<GameWindow*>{spellList, helpWindow, descriptionWindow, mpLabel,
                                                                casterGrid, titleLabel, resultWindow})
        appendComponent(child);

    party = partyWindow->getParty();
    reportOpen(u"FieldMagicWindow");
    // Filter 1 takes in all types; if even that finds no castable spell, the window goes straight
    // to its closed phase.
    if (showSpellFilter(1)) {
        setPhase(1);
    } else {
        descriptionWindow->setVisible(true);
        titleLabel->setVisible(true);
        setPhase(6);
    }
}

FieldMagicWindow::~FieldMagicWindow() { reportClose(u"FieldMagicWindow"); }

// Answers false before touching the list when no spell matches, so the rows shown so far remain
// and pageFilter can try the next filter.
bool FieldMagicWindow::showSpellFilter(int filterKey) {
    const std::vector<int> ids = party ? collectCastableSpells(*party, filterKey) : std::vector<int>{};
    if (ids.empty()) return false;
    WindowTreeLock lock(windowTreeMutex());
    SkillListAdapter& rows = spellList->resetAdapter();
    for (int id : ids) rows.append(id);
    spellList->resetScroll();
    std::u16string label;
    for (const Filter& filter : filters)
        if (filter.key == filterKey) {
            label = filter.label;
            break;
        }
    helpWindow->setTitle(label);
    refreshSpellStates();
    reportSpellRows();
    return true;
}

// A row is enabled as soon as one member can use its skill. Empty party slots are passed over, and
// a row without a skill is disabled.
void FieldMagicWindow::refreshSpellStates() {
    WindowTreeLock lock(windowTreeMutex());
    for (int row = 0; row < spellList->getItemCount(); ++row) {
        const SkillModel* skill = spellList->getSkillAt(row);
        bool usable = false;
        for (int i = 0; skill && party && i < MyrParty::kSlots && !usable; ++i)
            if (const MyrCharacter* member = party->getMember(i)) usable = member->canUseSkill(*skill);
        spellList->skills().setEnabled(row, usable);
    }
}

void FieldMagicWindow::setPhase(int next) {
    WindowTreeLock lock(windowTreeMutex());
    descriptionWindow->setVisible(true);
    titleLabel->setVisible(true);
    phase = next;
    switch (next) {
    case 1:
        refreshSpellStates();
        titleLabel->setText(u"");
        // Clears the earlier choice; otherwise handleSpellPhase would find it on its next run and
        // leave for the caster grid at once.
        spellList->resetState();
        focusChild(spellList);
        resetGridChoice(*casterGrid);
        casterGrid->setVisible(false);
        mpLabel->setVisible(false);
        break;
    case 2:
        resetGridChoice(*casterGrid);
        casterGrid->setVisible(true);
        mpLabel->setVisible(true);
        mpLabel->setText(u"");
        focusChild(casterGrid);
        titleLabel->setText(tr(u"Who will cast the spell?"));
        break;
    case 3:
        // The party window may still hold an earlier choice, so it is reset before it can be given
        // the focus.
        partyWindow->setFocused(false);
        partyWindow->resetState();
        // Only range 3 asks for a member; for other ranges the focus stays where it was.
        if (spell && spell->getRange() == 3) {
            titleLabel->setText(builtInText(kWhomText));
            focusChild(partyWindow);
        }
        break;
    case 6:
        closed = true;
        cancelled = true;
        spellList->resetAdapter();
        break;
    default:
        break;
    }
}

// Steps around the filters in a ring, passing over empty ones: left from index 0 goes to 3, right
// from 3 to 0. With four filters the fourth try is back at the starting one, which is then shown
// again if no other has spells.
void FieldMagicWindow::pageFilter(int direction) {
    const int n = static_cast<int>(filters.size());
    for (int tries = 0; tries < 5; ++tries) {
        filterIndex = direction < 0 ? (filterIndex <= 0 ? n - 1 : filterIndex - 1) : (filterIndex + 1) % n;
        if (showSpellFilter(filters[size_t(filterIndex)].key)) return;
    }
}

void FieldMagicWindow::handleSpellPhase() {
    // A spell list that has lost the focus is taken as leaving the window.
    if (!spellList->isFocused()) {
        setPhase(6);
        return;
    }
    if (isPageLeftKeyTyped()) {
        pageFilter(-1);
        return;
    }
    if (isPageRightKeyTyped()) {
        pageFilter(1);
        return;
    }
    // On a row without a skill, spell keeps its previous value.
    if (SkillModel* row = spellList->getSkillAt(spellList->cursorIndex)) spell = row;
    showSpellDescription();
    descriptionWindow->setVisible(true);
    if (!spellList->hasChoice() || !spell) return;
    WindowTreeLock lock(windowTreeMutex());
    DefaultListAdapter& cells = casterGrid->getAdapter();
    cells.clear();
    // The new grid may have fewer members than the last, so the cursor returns to the first cell.
    casterGrid->cursorRow = 0;
    casterGrid->cursorColumn = 0;
    std::vector<std::u16string> names;
    for (int i = 0; party && i < MyrParty::kSlots; ++i) {
        const MyrCharacter* member = party->getMember(i);
        if (!member || !member->canUseSkill(*spell)) continue;
        // Each cell keeps the party slot as its id, because the cells are packed: if slots 0, 2
        // and 4 can cast, cells 0, 1 and 2 carry the ids 0, 2 and 4.
        cells.add(ListItem(member->getName(), i));
        names.push_back(member->getName());
    }
    reportPlayEvent("grid", joinStrings(names, u"|"));
    setPhase(2);
}

// Needs both spell and caster set. Types above 3 show one value before and after casting, held at
// zero or more: 30 points and a cost of 5 give 30 and 25. The others list seven levels with only
// the spell's rank in brackets, so rank 3 with 5 points and a cost of 1 shows (5▶4) in third
// place.
std::u16string FieldMagicWindow::pointsLine() const {
    const int type = spellTypeIndex(*spell);
    const int rank = spell->getRank();
    if (type > 3) {
        const int points = caster->getMp(4, rank);
        return formatText("MP:%d %s %d", points, kArrow, std::max(0, points - spell->getMpCost()));
    }
    std::u16string line = getSpellTypeName(type) + u" ";
    for (int level = 1; level <= 7; ++level) {
        if (level > 1) line += u"/";
        const int points = caster->getMp(type, level);
        line += level == rank ? formatText("(%d%s%d)", points, kArrow, points - spell->getMpCost()) : formatText("%d", points);
    }
    return line;
}

void FieldMagicWindow::handleCasterPhase() {
    // The factor 2 must match the grid's column count: row 1, column 1 is cell 3. A cell past the
    // last member yields no member and leads back to the spell list.
    const int cell = casterGrid->cursorRow * 2 + casterGrid->cursorColumn;
    DefaultListAdapter& cells = casterGrid->getAdapter();
    MyrCharacter* member = cell < cells.getCount() ? memberAt(cells.getItemId(cell)) : nullptr;
    if (!member || !spell) {
        caster = nullptr;
        setPhase(1);
        return;
    }
    caster = member;
    if (casterGrid->cursor.cancelled) {
        setPhase(1);
        return;
    }
    {
        WindowTreeLock lock(windowTreeMutex());
        // Runs on each pass, not just on a choice, so the label follows the member under the
        // cursor.
        mpLabel->setText(pointsLine());
    }
    if (!gridChosen(*casterGrid)) return;
    if (caster->getMp(spellTypeIndex(*spell), spell->getRank()) < spell->getMpCost()) {
        showResult(builtInText(kLackOfMpText));
        // Entering phase 2 again clears the grid's choice; without that, the same refusal would
        // come up on each pass.
        setPhase(2);
    } else {
        setPhase(3);
    }
}

void FieldMagicWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    // The edge fills are drawn before the base class paints, so that they end up beneath what it
    // draws.
    for (GameWindow* shaded : std::initializer_list<GameWindow*>{descriptionWindow, titleLabel, spellList})
        if (shaded->isVisible()) shaded->drawEdgeFill(g);
    BaseMagicWindow::paint(g);
}

void FieldMagicWindow::setFocused(bool flag) {
    // Only a loss of focus with no spell chosen clears the closed flag and the description; with a
    // choice pending, both are kept.
    if (!flag && !spellList->hasChoice()) {
        closed = false;
        descriptionWindow->clear();
        titleLabel->setVisible(false);
    }
    BaseMagicWindow::setFocused(flag);
}

}  // namespace game
