/*
 * Lets the player browse the enemies and, for a defeated one, its description or the items it can
 * leave. The adapters turn database records into list rows, hiding what the party has not yet
 * learned. While the list is active, each update hands the enemy under the cursor to the model and
 * description pages, which keep their own copy and rebuild when the id changes. A child that gives
 * up its focus signals that it is finished, and EnemyLogWindow then moves to its next state.
 * Changes to the windows are made under the window tree lock.
 */
#include "game/menus/enemy_log_window.h"

#include <algorithm>

#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "game/menus/help_window.h"
#include "game/menus/item_log_window.h"
#include "game/menus/menu_events.h"
#include "game/menus/menu_texts.h"
#include "game/windows/game_cursor.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "media/bitmap.h"
#include "rules/enemy_party.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

// Also sets where the figures begin: they are drawn from this height downward, whether or not
// there is a picture.
constexpr int kPictureHeight = 240;
constexpr double kPictureZoom = 0.5;
constexpr int kHintLB = 0, kHintRB = 1, kHintY = 3;

bool isDefeated(const MyrEnemyData& enemy) { return enemy.getDefeatedCount() >= 1; }
bool isKnownItem(const MyrItemModel& item) { return item.getIdentifyState() == 1; }

// Null when the enemy's table id has no table; the callers test for that.
const ItemTableData* itemTableOf(const MyrEnemyData& enemy) {
    return ItemTableList::getInstance().getById(enemy.getItemTableId());
}

std::vector<const MyrItemModel*> itemsOf(const ItemTableData& table) {
    std::vector<const MyrItemModel*> out;
    for (int id : getItemTableItemIds(table))
        if (const MyrItemModel* item = MyrItemList::getInstance().getById(id)) out.push_back(item);
    return out;
}

}  // namespace

// Bounds of 5 and 3 read positions 3, 4 and 5, and bounds of 0 and 2 read positions 1 and 2.
std::vector<int> getItemTableItemIds(const ItemTableData& table) {
    std::vector<int> ids;
    const MyrItemList& items = MyrItemList::getInstance();
    // The chance stands in the loop condition so that a zero ends the scan instead of skipping one
    // range: chances of 50, 0 and 30 use the first range only.
    for (int range = 0; range < ItemTableData::kRanges && table.getDropRate(range) > 0; ++range) {
        const int low = std::min(table.getFirstItem(range), table.getLastItem(range));
        const int high = std::max(table.getFirstItem(range), table.getLastItem(range));
        for (int index = std::max(low, 1); index <= high; ++index)
            if (const MyrItemModel* item = items.get(index)) ids.push_back(item->getId());
    }
    // unique drops only neighbouring repeats, so the sort must come first. Overlapping ranges such
    // as 3 to 5 and 4 to 6 would otherwise list items twice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// ---- adapters -------------------------------------------------------------------------------

EnemyLogListAdapter::EnemyLogListAdapter() {
    const MyrEnemyList& list = MyrEnemyList::getInstance();
    // An upper bound, since unnamed and unregisterable enemies are left out below.
    records.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const MyrEnemyData* enemy = list.get(i);
        if (enemy && enemy->isRegisterable() && (!enemy->getName(0).empty() || !enemy->getName(1).empty()))
            add(enemy);
    }
}

bool EnemyLogListAdapter::isEnabled(int index) const {
    return contains(index) && isDefeated(*get(index));
}

// The number counts rows from 1 and is not the enemy's id. An enemy never met in row 3 reads
// "004:? ? ? ?".
std::u16string EnemyLogListAdapter::getItemText(int index) const {
    if (!contains(index)) return {};
    const MyrEnemyData& enemy = *get(index);
    const bool named = isDefeated(enemy) || enemy.isEncountered();
    return formatText("%03d:", index + 1) + (named ? enemy.getLocalizedName() : tr(u"? ? ? ?"));
}

// An enemy without an item table gets an empty list.
EnemyItemListAdapter::EnemyItemListAdapter(const MyrEnemyData& enemy) {
    if (const ItemTableData* table = itemTableOf(enemy)) records = itemsOf(*table);
}

bool EnemyItemListAdapter::isEnabled(int index) const {
    return contains(index) && isKnownItem(*get(index));
}

std::u16string EnemyItemListAdapter::getItemText(int index) const {
    if (!contains(index)) return {};
    const MyrItemModel& item = *get(index);
    return isKnownItem(item) ? item.getLocalizedName() : tr(u"? ? ? ?");
}

// ---- pages ----------------------------------------------------------------------------------

void EnemyLogPageWindow::setEnemy(int id) {
    // The requested id is kept even if no record has it. EnemyLogWindow compares against it, so an
    // unknown id is not loaded again on each update.
    enemyId = id;
    const MyrEnemyData* record = MyrEnemyList::getInstance().getById(id);
    // A copy, so the defeat count and the encounter flag shown are those at the time of this call.
    enemy = std::make_unique<MyrEnemy>(record ? *record : MyrEnemyData());
    refresh();
}

EnemyLogModelWindow::EnemyLogModelWindow() {
    setClassName("EnemyLogModelWindow");
    setStyle(kStyleFramed);
}

void EnemyLogModelWindow::refresh() {
    // Cleared first, so that an enemy not yet met does not keep the picture of the one before.
    picture.reset();
    pictureBounds = Rect(0, 0, 0, 0);
    if (enemy && (enemy->isEncountered() || isDefeated(*enemy))) {
        picture = rules::getEnemyImage(*enemy);
        const int p = layoutMetrics().marginLeft;
        // The place depends on the window's width but not on its height. toggleDescription changes
        // only the height, so the stored bounds stay right without a refresh.
        if (picture) pictureBounds = rules::fitEnemyPicture(*picture, Rect(p, p / 2, width - 2 * p, kPictureHeight), kPictureZoom);
    }
    reportFigures(figures());
}

LogFigures EnemyLogModelWindow::figures() const {
    static constexpr const char16_t* kLabels[] = {u"Race:",  u"E.P.:",           u"G.P.:",
                                                  u"Level:", u"H.P.:",           u"A.C.:",
                                                  u"Number Defeated:", u"Items Obtained:", u"Enemy Follower:"};
    LogFigures out;
    if (!enemy) return out;
    for (const char16_t* label : kLabels) out.emplace_back(tr(label), u"???");
    // Before the first defeat only the count is given away, as 0.
    if (!isDefeated(*enemy)) {
        out[6].second = u"0";
        return out;
    }
    const ItemTableData* table = itemTableOf(*enemy);
    const Dice hp = enemy->getHpDice();
    out[0].second = getRaceName(enemy->getRace());
    out[1].second = formatText("%d", enemy->getExp());
    if (table) {
        // Summed in long long so that large amounts do not overflow an int. Enemy gold 10 with
        // table gold 20 and a variance of 5 reads "30-35".
        const long long low = static_cast<long long>(enemy->getGold()) + table->getGold();
        out[2].second = formatText("%lld-%lld", low, low + table->getGoldVariance());
    } else {
        out[2].second = formatText("%d", enemy->getGold());
    }
    out[3].second = formatText("%d", enemy->getLevel());
    // Each die gives at least 1, unless it has no sides and adds nothing. 2 dice of 8 sides plus 3
    // read "5-19"; with 0 sides and a bonus of 7 the range is "7-7".
    const int minimum = hp.sides == 0 ? hp.bonus : hp.bonus + hp.number;
    out[4].second = formatText("%d-%d", minimum, hp.bonus + hp.number * hp.sides);
    out[5].second = formatText("%d", enemy->getArmorClass());
    out[6].second = formatText("%d", enemy->getDefeatedCount());
    out[7].second.clear();
    if (table) {
        const std::vector<const MyrItemModel*> items = itemsOf(*table);
        // Known items against all obtainable ones: two known out of five read "2/5".
        const auto known = std::count_if(items.begin(), items.end(), [](const MyrItemModel* item) { return isKnownItem(*item); });
        out[7].second = formatText("%d/%d", static_cast<int>(known), static_cast<int>(items.size()));
    }
    // The name is held back until the follower itself has been met. After that, an emergence rate
    // of 0 reads as "None".
    const MyrEnemyData* follower = MyrEnemyList::getInstance().getById(enemy->getFollowingEnemyId());
    if (follower && follower->isEncountered())
        out[8].second = enemy->getFollowingEnemyEmergeRate() != 0 ? follower->getLocalizedName() : tr(u"None");
    return out;
}

void EnemyLogModelWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    GameWindow::paint(g);
    if (!enemy) return;
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + m.marginLeft / 2;
    if (picture && pictureBounds.width > 0)
        g.drawImage(*picture, Rect(getAbsoluteX() + pictureBounds.x, getAbsoluteY() + pictureBounds.y, pictureBounds.width, pictureBounds.height),
                    Rect(0, 0, picture->getWidth(), picture->getHeight()));
    // With the description open, the window is too short for the figures, so only the picture is
    // drawn.
    if (mode != kShowFigures) return;
    const int right = getAbsoluteX() + width - m.marginLeft;
    // Built anew for each paint, so items and followers learned meanwhile show up, while the
    // enemy's own values come from the page's copy.
    const auto shown = figures();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    // The first line starts kPictureHeight below top, and each further one a font size lower: at
    // size 16 the third stands at top + 272.
    for (size_t i = 0; i < shown.size(); ++i) {
        const int lineY = top - l + kPictureHeight + static_cast<int>(i + 1) * l;
        // The follower's name stands one line below its label.
        drawLogFigure(g, shown[i], left, lineY, right, lineY + (i + 1 == shown.size() ? l : 0), textColor);
    }
}

EnemyLogPageDescriptionWindow::EnemyLogPageDescriptionWindow() {
    setClassName("EnemyLogPageDescriptionWindow");
    message = new MessageWindow();
    message->paged = false;
    message->alignment = kAlignLeft;
    message->setStyle(message->getStyle() & ~kStyleFramed);
    message->setEdgeFill(false);
    message->setOpacity(0);
    // Two units smaller than the normal font but never below 10: 16 gives 14, and 11 gives 10.
    message->setFontHeight(std::max(layoutMetrics().fontSize - 2, 10));
    appendComponent(message);
}

void EnemyLogPageDescriptionWindow::onBoundsChanged(int newWidth, int newHeight) {
    message->setBounds(0, 0, newWidth, newHeight);
}

void EnemyLogPageDescriptionWindow::setFocused(bool flag) {
    GameWindow::setFocused(flag);
    message->setFocused(flag);
}

void EnemyLogPageDescriptionWindow::refresh() {
    std::u16string text;
    if (enemy) {
        text = enemy->MyrEnemyData::getDescription();  // not the battler's one-line summary
        // The empty case is tested before the defeat, so an enemy without a description shows a
        // blank page even while undefeated.
        if (text.empty())
            text = u" ";
        else if (!isDefeated(*enemy))
            text = u"???";
    }
    WindowTreeLock lock(windowTreeMutex());
    message->clear();
    message->setText(text);
    // Read after setText, because the last scroll line depends on the new text.
    scrollable = message->lastScrollLine > 0;
}

void EnemyLogPageDescriptionWindow::scrollBy(int lines) {
    WindowTreeLock lock(windowTreeMutex());
    message->linePosition = std::clamp(message->linePosition + lines, 0, message->lastScrollLine);
}

void EnemyLogPageDescriptionWindow::update() {
    if (!isFocused()) return;
    // The B button is tested first, so it leaves without turning a page. Otherwise the text moves
    // on until nextPage has no more. EnemyLogWindow takes the lost focus as the signal to return
    // to the list.
    if (scriptInputState().isButtonBTyped() || !message->nextPage()) setFocused(false);
}

// ---- EnemyLogWindow -------------------------------------------------------------------------

EnemyLogWindow::EnemyLogWindow() {
    setClassName("EnemyLogWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int p = m.marginTop;
    const int x0 = m.standardWindowX;
    const int h = m.screenHeight;
    // Nine text lines plus margins, shared by the item list and the description, so both start at
    // the same height above the bottom edge.
    const int lowerHeight = 9 * l + 2 * p;
    // The right column ends where the content area ends, on a wide screen too (x0 > 0), as the
    // item log's does; the help bar starts 13 lines into the content area.
    const int sideWidth = m.standardWindowWidth - 16 * l;
    setBounds(0, 0, m.screenWidth, h);

    help = new HelpWindow();
    help->addEntry(kHintLB, u"", kAlignLeft);
    help->addEntry(kHintRB, u":Scroll", kAlignLeft);
    help->addEntry(kHintY, u":Switch Display", kAlignRight);
    help->setBounds(x0 + 13 * l, 0, m.standardWindowWidth - 13 * l - m.marginLeft, l);
    enemyList = new AdaptedList();
    enemyList->setBounds(x0, l, 16 * l, h - l);
    enemyList->setTitle(tr(u"Enemy Log"));
    enemyList->setAdapter(std::make_unique<EnemyLogListAdapter>());
    itemList = new AdaptedList();
    itemList->setTitle(tr(u"Items Obtained:"));
    itemList->setVisible(false);
    // Covers the lower part of the model window, so it is hidden until an enemy is chosen.
    itemList->setBounds(x0 + 16 * l, h - lowerHeight, sideWidth, lowerHeight);
    model = new EnemyLogModelWindow();
    model->setBounds(x0 + 16 * l, l, sideWidth, h - l);
    description = new EnemyLogPageDescriptionWindow();
    description->setBounds(x0, h - lowerHeight, m.standardWindowWidth, lowerHeight);
    description->setVisible(false);
    for (GameWindow* child : std::initializer_list<GameWindow*>{help, enemyList, model, description, itemList}) appendComponent(child);
    // Needs the children in place. No enemy is loaded yet, so the description is not refreshed
    // here.
    setState(kEnemyList);
    updateHints();
    reportWindowOpened("enemy-log", *enemyList);
    reportEntries(u"enemy-log", enemyList->getAdapter());
}

void EnemyLogWindow::refreshTexts() {
    WindowTreeLock lock(windowTreeMutex());
    enemyList->setTitle(tr(u"Enemy Log"));
}

// Run it after anything that changes the description's text or visibility, as both decide whether
// the scroll hints apply.
void EnemyLogWindow::updateHints() {
    const bool scrolling = description->isVisible() && description->isScrollable();
    help->setTypeEnabled(kHintLB, scrolling);
    help->setTypeEnabled(kHintRB, scrolling);
}

void EnemyLogWindow::setState(int next) {
    WindowTreeLock lock(windowTreeMutex());
    // kChoose is only a request: it is replaced before being stored, so state never holds it.
    if (next == kChoose) next = description->isVisible() ? kDescription : kItemList;
    state = next;
    switch (next) {
    case kEnemyList:
        itemList->setVisible(false);
        enemyList->setVisible(true);
        enemyList->resetState();
        // A description read to its end is shown again from its start.
        if (description->getEnemy()) description->refresh();
        setFocusedComponent(enemyList);
        break;
    case kItemList:
        // The model already holds the chosen enemy, because update loads the one under the cursor
        // before it tests for a choice.
        if (const MyrEnemy* enemy = model->getEnemy())
            itemList->setAdapter(std::make_unique<EnemyItemListAdapter>(*enemy));
        itemList->setVisible(true);
        setFocusedComponent(itemList);
        break;
    case kDescription: setFocusedComponent(description); break;
    default: setFocused(false); break;
    }
}

void EnemyLogWindow::toggleDescription() {
    WindowTreeLock lock(windowTreeMutex());
    description->setVisible(!description->isVisible());
    const int top = enemyList->getY();
    // Height down to the top edge of the description; when that is hidden, its own height is added
    // back. With font size 16, a top margin of 8 and a screen 480 high, the description starts at
    // 320, so the list is 304 high with it and 464 without.
    int listHeight = description->getY() - top;
    if (description->isVisible()) {
        model->mode = EnemyLogModelWindow::kHideFigures;
    } else {
        listHeight += description->getHeight();
        model->mode = EnemyLogModelWindow::kShowFigures;
    }
    enemyList->setBounds(enemyList->getX(), top, enemyList->getWidth(), listHeight);
    model->setBounds(model->getX(), top, model->getWidth(), listHeight);
}

void EnemyLogWindow::update() {
    // The focused child must handle its input first, since the states below judge it by its focus
    // and its choice.
    updateFocusedComponent();
    switch (state) {
    case kEnemyList: {
        Input& input = scriptInputState();
        if (description->isVisible()) {
            if (isPageLeftKeyTyped()) description->scrollBy(-1);
            if (isPageRightKeyTyped()) description->scrollBy(1);
        }
        // Returns at once, so a lost focus or a choice is dealt with on the next call.
        if (input.isKeyTyped(input.getActionKey(2))) {
            toggleDescription();
            updateHints();
            return;
        }
        if (!enemyList->isFocused()) {
            setState(kClosed);
            return;
        }
        const int id = enemyList->getFocusedItemId();
        // Comparing ids avoids reloading the picture and the text each time. The description is
        // kept up to date even while hidden, so it is right when switched on.
        if (id != model->getEnemyId()) model->setEnemy(id);
        if (id != description->getEnemyId()) description->setEnemy(id);
        updateHints();
        if (enemyList->hasChoice()) {
            // The choice is cleared before leaving, so it does not fire again on return.
            enemyList->resetState();
            setState(kChoose);
        }
        break;
    }
    case kItemList:
        // Choosing an item leads nowhere: the choice is dropped and the list stays open until it
        // loses focus.
        if (!itemList->isFocused())
            setState(kEnemyList);
        else if (itemList->hasChoice())
            itemList->resetState();
        break;
    case kDescription:
        if (!description->isFocused()) setState(kEnemyList);
        break;
    default: setFocused(false); break;
    }
}

}  // namespace game
