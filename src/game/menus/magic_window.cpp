/*
 * Lets a caster pick a spell from a grid of remaining points, with spell types across and levels
 * down, and then a target. The highlighted cell decides what the spell list holds; choosing a
 * spell leads to the cast or to target picking, depending on the mode. In mode 0 nothing is cast
 * here: the window stores the target and closes, and its opener reads the choice. setPhase
 * arranges focus and visibility, while the handle methods, called from the base update, decide
 * when the phase changes. A separate function lists spell names with placeholders for unlearned
 * ones.
 */
#include "game/menus/magic_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/type_databases.h"
#include "foundation/file_logger.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "game/windows/game_label.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr int kLevels = 7;
constexpr unsigned kWhomText = 6;
constexpr unsigned kLackOfMpText = 85;

int scaled16() { return static_cast<int>(16 * layoutMetrics().uiScale); }

bool learnedChecked(const MyrCharacter& character, int skillId) {
    // The learned flags are packed eight to a byte, so id 17 needs byte 2; ids outside the bitmap
    // are turned away before the lookup.
    if (skillId < 0 || skillId / 8 >= MyrCharacterData::kSkillBytes) {
        FileLogger::getInstance().error(u"InvalidIdException: skill id is invalid");
        return false;
    }
    return character.isSkillLearned(skillId);
}

}  // namespace

// ---- MagicTable -----------------------------------------------------------------------------

MagicTable::MagicTable() {
    setClassName("MagicTable");
    const LayoutMetrics& m = layoutMetrics();
    columns = columnCount();
    rows = kLevels;
    cellWidth = m.fontSize + m.marginTop;
    rowHeight = m.fontSize;
    style |= kStyleFramed;
    setSize(columns * cellWidth + scaled16(), kLevels * m.fontSize + scaled16());
    // No character is set yet, so this fills the grid with zeros.
    refreshCells();
}

int MagicTable::columnCount() {
    const int types = SpellTypeDatabase::getCount();
    // Keeps the grid between 2 and 4 columns: 1 type still gives 2, 3 types give 3, and 9 give 4.
    return types >= 4 ? 4 : types >= 2 ? types : 2;
}

void MagicTable::setCharacter(MyrCharacter* shown) {
    character = shown;
    refreshCells();
}

void MagicTable::refreshCells() {
    DefaultListAdapter& cells = getAdapter();
    const int count = columns * kLevels;
    std::vector<std::u16string> texts;
    texts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(character ? formatText("%d", character->getMp(i % columns, i / columns + 1)) : u"0");
    // The adapter is rebuilt when the cell count differs; otherwise the texts are replaced in
    // place and the existing items stay.
    if (cells.getCount() != count) {
        cells.clear();
        for (const std::u16string& text : texts) cells.add(ListItem(text, 0));
    } else {
        for (int i = 0; i < count; ++i) cells.setItemText(texts[size_t(i)], i);
    }
    // The table is reported while its window is open, once it shows a caster's points.
    if (reporting && character && hasPlayEventSink()) {
        const std::u16string joined = joinStrings(texts, u"|");
        // A refresh that leaves the points as they were reports nothing.
        if (joined != reported) reportPlayEvent("grid", joined);
        reported = joined;
    }
}

void MagicTable::setReporting(bool on) {
    reporting = on;
    // Forgetting the last report makes the refresh below tell the grid again at each opening, even
    // with unchanged points.
    reported.clear();
    if (on) refreshCells();
}

// Searches one type through all its levels before the next type, so points at type 0, level 5 win
// over type 1, level 1. If the first points are at type 1, level 3, the cursor lands on row 2,
// column 1; without points it stays at the top left.
void MagicTable::placeCursorOnFirstPoints() {
    cursorRow = 0;
    cursorColumn = 0;
    if (!character) return;
    for (int type = 0; type < columns; ++type)
        for (int level = 1; level <= kLevels; ++level)
            if (character->getMp(type, level) > 0) {
                cursorRow = level - 1;
                cursorColumn = type;
                return;
            }
}

// Clears the choice but leaves cursorRow and cursorColumn alone, so the highlighted cell stays the
// same after backing out.
void MagicTable::resetChoice() {
    cursor.state = 0;
    cursor.cancelled = false;
    cursor.idle = 0;
}

void MagicTable::update() {
    if (!isFocused()) return;
    GameGridView::update();
}

// ---- MagicWindow ----------------------------------------------------------------------------

MagicWindow::MagicWindow() {
    setClassName("MagicWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize, p = m.marginTop, s16 = scaled16();
    setBounds(0, 0, m.screenWidth, m.screenHeight);

    // Title, table with list, and description are stacked in one centred block. With a font size
    // of 20, a top margin of 4, a scale of 1 and a screen 1024 wide, the title is 16 + 360 = 376
    // wide at x 324, y 88 and 28 high, so the table starts at y 116.
    const int titleWidth = s16 + 18 * l;
    const int titleX = (m.screenWidth - titleWidth) / 2;
    const int titleY = p + 4 * l + p;
    const int titleHeight = p + p + l;

    table = new MagicTable();
    table->setLocation(titleX, titleY + titleHeight);
    const int tableHeight = table->getHeight();

    spellList = new SkillList();
    spellList->setBounds(titleX + table->getWidth(), table->getY(), titleWidth - table->getWidth(), tableHeight);

    descriptionWindow = new MessageWindow();
    descriptionWindow->setBounds(titleX, table->getY() + tableHeight, titleWidth, tableHeight);
    // The sum is capped before the cast to a byte: an alpha of 200 gives 270, which would wrap to
    // 14 instead of staying opaque.
    descriptionWindow->setOpacity(uint8_t(std::min(255, windowSettings().windowAlpha() + 70)));
    descriptionWindow->lineGap = 4;
    descriptionWindow->alignment = kAlignLeft;

    titleLabel = new GameLabel();
    titleLabel->setBounds(titleX, titleY, titleWidth, titleHeight);
    titleLabel->setStyle(kStyleFramed);
    titleLabel->setFocusable(false);
    titleLabel->alignment = kAlignCenter;

    resultWindow = new MessageWindow();
    resultWindow->setOpacity(255);
    resultWindow->setVisible(false);

    for (GameWindow* child : std::initializer_list<GameWindow*>{table, spellList, descriptionWindow, titleLabel, resultWindow})
        appendComponent(child);
    // Comes last because phase 0 touches the table, the list, the description and the title, which
    // must exist by then.
    setPhase(0);
}

MagicWindow::~MagicWindow() = default;

// Fills the list with the caster's learned spells of one level and type; type 6 takes every type.
// It also clears the chosen spell and the closed and cancelled flags, so going back to phase 0
// makes a finished window usable again. Without a caster the list is left empty.
void MagicWindow::buildSpellList(int listMode, int type, int level) {
    spellList->resetState();
    spell = nullptr;
    closed = false;
    cancelled = false;
    SkillListAdapter& rows = spellList->resetAdapter();
    if (!caster) return;
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (int index = 1; index < skills.size(); ++index) {
        const SkillModel* skill = skills.get(index);
        if (!skill || skill->getRank() != level) continue;
        if (type != 6 && skill->getType() != type) continue;
        if (!learnedChecked(*caster, skill->getId())) continue;
        const int row = rows.getCount();
        rows.append(skill->getId());
        const int place = skill->getUsablePlace();
        // A place of 2 fits every mode, and list mode 2 accepts every place; otherwise the two
        // must match, so a spell of place 1 is shown but disabled in mode 0. A spell the caster
        // cannot use now is disabled too.
        const bool disabled = skill->getId() < 1 || (place != 2 && listMode != 2 && place != listMode) ||
                              !caster->canUseSkill(*skill);
        if (disabled) rows.setEnabled(row, false);
    }
    if (hasPlayEventSink()) {
        const std::u16string described = spellList->describeRows();
        // The level phase rebuilds the list each frame, so rows are reported when they differ from
        // the last report.
        if (described != reportedRows) reportPlayEvent("rows", described);
        reportedRows = described;
    }
}

// Shows the description and the title first and lets each phase hide what it does not want. The
// lock is held throughout, so the window tree is not seen half changed by other holders of the
// lock.
void MagicWindow::setPhase(int next) {
    WindowTreeLock lock(windowTreeMutex());
    descriptionWindow->setVisible(true);
    titleLabel->setVisible(true);
    phase = next;
    switch (next) {
    case 0:
        table->resetChoice();
        descriptionWindow->clear();
        descriptionWindow->setVisible(false);
        titleLabel->setText(u"");
        titleLabel->setVisible(false);
        focusChild(table);
        // The list shows the highlighted cell's spells from the first frame on, so a choice
        // of that cell in the window's first frame reaches the list at once.
        buildSpellList(mode, table->cursorColumn + 2, table->cursorRow + 1);
        break;
    case 1:
        descriptionWindow->setVisible(false);
        spellList->resetState();
        focusChild(spellList);
        break;
    // Casting (3) and choosing a target for the opener (4) share this setup. Old picks in the
    // party window and the enemy list are cleared before either gets the focus, so they cannot
    // count for the new spell.
    case 3:
    case 4: {
        descriptionWindow->setVisible(false);
        partyWindow->setFocused(false);
        partyWindow->resetState();
        if (enemyGroupList) {
            enemyGroupList->setFocused(false);
            enemyGroupList->resetState();
        }
        const int kind = spell ? spell->getRange() : -1;
        if (kind == 0 || kind == 1) {
            titleLabel->setText(builtInText(kWhomText));
            if (enemyGroupList) {
                focusChild(nullptr);
                enemyGroupList->setFocused(true);
            }
        } else if (kind == 3) {
            titleLabel->setText(builtInText(kWhomText));
            focusChild(partyWindow);
            // Tells handleTargetPhase to discard the state of its first frame, so a pick made in
            // that frame is not taken as the target.
            memberChoiceFresh = true;
        }
        break;
    }
    case 5:
        descriptionWindow->setVisible(false);
        resultWindow->setVisible(true);
        break;
    // Leaving by cancel sets both flags; finish sets closed alone, which is how a made choice can
    // be told from backing out.
    case 6:
        closed = true;
        cancelled = true;
        spellList->resetAdapter();
        break;
    default:
        break;
    }
}

void MagicWindow::handleLevelPhase() {
    if (scriptInputState().isButtonBTyped()) {
        setPhase(6);
        return;
    }
    // The list still holds the spells of the highlighted cell from an earlier frame, so it can be
    // tested before any rebuild. A cell without spells has its choice dropped and the cursor stays
    // in the grid.
    if (table->hasChoice()) {
        if (spellList->getItemCount() > 0)
            setPhase(1);
        else
            table->resetChoice();
        return;
    }
    spellList->resetState();
    // Column 0 stands for skill type 2 and row 0 for level 1, so column 1, row 2 lists type 3,
    // level 3.
    buildSpellList(mode, table->cursorColumn + 2, table->cursorRow + 1);
}

void MagicWindow::handleSpellPhase() {
    if (SkillModel* row = spellList->getSkillAt(spellList->cursorIndex)) spell = row;
    // Without a choice, the focus tells two cases apart: a focused list is still being browsed and
    // gets its description, an unfocused one was backed out of and returns to the grid.
    if (!spellList->hasChoice()) {
        if (spellList->isFocused()) {
            showSpellDescription();
        } else {
            spellList->resetScroll();
            setPhase(0);
        }
        return;
    }
    if (!spell || !caster) return;
    // Points are held per type and level, so other cells cannot pay for this spell: 2 points
    // against a cost of 3 give -1 and the refusal.
    if (caster->getMp(spellTypeIndex(*spell), spell->getRank()) - spell->getMpCost() < 0) {
        showResult(builtInText(kLackOfMpText));
        setPhase(5);
    } else if (!caster->canAct()) {
        spellList->resetState();
        setPhase(0);
    } else {
        // Mode 0 picks a target for the opener; any other mode casts from this window.
        setPhase(mode != 0 ? 3 : 4);
    }
}

void MagicWindow::handleTargetPhase() {
    // Target kinds without a case of their own, and a missing spell, need no pick and close the
    // window at once. A kind with a pick waits here, frame after frame, until its list delivers a
    // row or loses the focus.
    switch (spell ? spell->getRange() : -1) {
    case 0:
    case 1:
        if (!enemyGroupList) {
            finish();
            return;
        }
        enemyGroupList->update();
        if (enemyGroupList->isFocused()) {
            if (!enemyGroupList->hasChoice()) {
                // Browsing keeps the group at -1, so an earlier battle choice does not linger.
                targetGroup = -1;
                return;
            }
            targetGroup = enemyGroupList->cursorIndex;
            enemyGroupList->resetState();
            finish();
        } else {
            setPhase(1);
            enemyGroupList->resetState();
        }
        return;
    case 3:
        updatePartyWindow();
        if (memberChoiceFresh) {
            memberChoiceFresh = false;
            partyWindow->resetState();
            return;
        }
        if (partyWindow->isFocused()) {
            targetMember = partyWindow->getPickedRow();
            if (targetMember >= 0) finish();
        } else {
            setPhase(1);
        }
        return;
    case 6:
        // A spell on oneself targets the caster's own slot, or -1 without a party.
        targetMember = party ? party->indexOfMember(caster) : -1;
        finish();
        return;
    default:
        finish();
        return;
    }
}

void MagicWindow::finish() {
    closed = true;
    partyWindow->setFocused(false);
}

void MagicWindow::showSpellDescription() {
    BaseMagicWindow::showSpellDescription();
    if (!spell) return;
    WindowTreeLock lock(windowTreeMutex());
    // The base method has just set the new text, and the size is measured from it. The box is then
    // centred: 300 wide in a window of 800 puts it at x 250. A width of 0 keeps the old bounds.
    const int w = descriptionWindow->getPreferredWidth();
    if (w > 0) {
        const int h = descriptionWindow->getContentHeight(w);
        descriptionWindow->setBounds((getWidth() - w) / 2, descriptionWindow->getY(), w, h);
    }
}

// Without a caster nothing runs, not even the cancel key. An unfocused window resets the list's
// state on each update.
void MagicWindow::update() {
    if (!caster) return;
    if (isFocused())
        BaseMagicWindow::update();
    else
        spellList->resetState();
}

void MagicWindow::setFocused(bool flag) {
    // The old focus is read before the base call at the end changes it; the open and close reports
    // depend on this comparison.
    const bool was = isFocused();
    // The opening is told before what the window then shows (its table and list).
    if (flag && !was) {
        reportOpen(u"MagicWindow");
        table->setReporting(true);
    }
    // A list with a spell already chosen keeps its phase and contents when the focus changes;
    // without one, gaining the focus starts again at the grid.
    if (!spellList->hasChoice()) {
        if (flag) {
            table->resetChoice();
            setPhase(0);
        } else {
            closed = false;
            descriptionWindow->clear();
            titleLabel->setVisible(false);
            table->resetChoice();
        }
    }
    if (!flag && was) {
        table->setReporting(false);
        reportClose(u"MagicWindow");
    }
    BaseMagicWindow::setFocused(flag);
}

int MagicWindow::getChosenSpellId() {
    return spellList->hasChoice() ? spellList->skills().getItemId(spellList->cursorIndex) : -1;
}

// ---- spell book names -------------------------------------------------------------------------

int displayWidth(std::u16string_view text) {
    int width = 0;
    // ASCII and half-width katakana (U+FF61 to U+FF9F) take one column and everything else two, so
    // two Latin letters and one kanji measure 4.
    for (char16_t c : text) width += c <= 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    return width;
}

std::vector<std::u16string> listSpellNames(const MyrCharacter& character, int type, int level) {
    std::vector<std::u16string> names;
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (int index = 1; index < skills.size(); ++index) {
        const SkillModel* skill = skills.get(index);
        if (!skill || skill->getRank() != level) continue;
        const int own = spellTypeIndex(*skill);
        // Types here are indices 0 to 3, with 4 for all, unlike buildSpellList, which takes 2 to 5
        // and 6. Skills outside the four types (own index 4) appear under 4 alone.
        if (type != 4 && (own == 4 || own != type)) continue;
        if (learnedChecked(character, skill->getId())) {
            names.push_back(skill->getLocalizedName());
            continue;
        }
        const std::u16string placeholder = tr(u"UNLEARNED SKILL");
        // Centres the placeholder in 18 columns. The untranslated text measures 15, leaving room 3
        // and so 3 / 2 + 1 = 2 blanks; a translation of 20 leaves -2 and gets none, which keeps
        // the count from going negative.
        const int room = 18 - displayWidth(placeholder);
        const int blanks = room < -1 ? 0 : room / 2 + 1;
        names.push_back(std::u16string(size_t(blanks), u' ') + placeholder);
    }
    return names;
}

}  // namespace game
