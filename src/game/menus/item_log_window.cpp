/*
 * Runs a browsable catalogue of items in three parts: a numbered list, a panel of figures and a
 * description. The rows are collected once, when the adapter is built. After that an update
 * compares the focused item's id with the one in the panel and, on a change, sets the panel first
 * and then refreshes the description, which reads its item from the panel. When the list loses its
 * focus the window goes to state 2 and does not leave it.
 */
#include "game/menus/item_log_window.h"

#include <memory>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "game/menus/menu_events.h"
#include "game/menus/menu_texts.h"
#include "game/menus/status_views.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"

namespace game {

namespace {

constexpr int kKnown = 1;
// Lines of the description window below the list.
constexpr int kDescriptionLines = 2;

bool isKnown(const MyrItemModel& item) { return item.getIdentifyState() == kKnown; }

}  // namespace

bool isLoggable(const MyrItemModel& item) {
    return item.isRegisterable() && (!item.getName(0).empty() || !item.getName(1).empty());
}

// ---- ItemLogListAdapter ---------------------------------------------------------------------

ItemLogListAdapter::ItemLogListAdapter() {
    // Rows are packed, so the number shown is the row's place and not the item's id: each record
    // skipped here moves the later ones up by one.
    const MyrItemList& list = MyrItemList::getInstance();
    records.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i)
        if (const MyrItemModel* item = list.get(i); item && isLoggable(*item)) add(item);
}

bool ItemLogListAdapter::isEnabled(int index) const {
    if (!contains(index)) return false;
    const MyrItemModel& item = *get(index);
    // No skill is marked by 0 but no special power by a negative number, so 0 is a real special
    // power. A known item whose skill has not been seen stays disabled although its name is shown.
    return isKnown(item) && (item.getSkillOnUse() == 0 || item.isUseEffectKnown()) &&
           (item.getSpecialPower() < 0 || item.isSpecialPowerKnown());
}

std::u16string ItemLogListAdapter::getItemText(int index) const {
    if (!contains(index)) return {};
    const MyrItemModel& item = *get(index);
    return formatText("%03d:", index + 1) + (isKnown(item) ? item.getLocalizedName() : tr(u"? ? ? ?"));
}

// ---- ItemLogModelWindow ---------------------------------------------------------------------

ItemLogModelWindow::ItemLogModelWindow() {
    setClassName("ItemLogModelWindow");
    setStyle(kStyleFramed);
}

void ItemLogModelWindow::setItem(int id) {
    itemId = id;
    item = MyrItemList::getInstance().getById(id);
    // Copies are counted only for a known item, and the count must be ready before figures reads
    // it in the next line.
    carried = item && isKnown(*item) ? countCarriedItems(id) : 0;
    reportFigures(figures());
}

LogFigures ItemLogModelWindow::figures() const {
    static constexpr const char16_t* kLabels[] = {u"Type:",          u"Price:", u"Quantity in Stock:", u"Number of Possessions:",
                                                  u"Skill Invoked:", u"Special Power:"};
    LogFigures out;
    if (!item) return out;
    // Values start as question marks and are replaced only where the item allows it, so an unseen
    // skill or special power keeps them. The indexes 0 to 5 below follow the order of kLabels.
    for (const char16_t* label : kLabels) out.emplace_back(tr(label), u"???");
    if (!isKnown(*item)) return out;
    out[0].second = getItemTypeName(item->getType());
    out[1].second = formatText("%d", item->getPrice());
    out[2].second = formatText("%d", item->getStock());
    out[3].second = formatText("%d", carried);
    if (item->getSkillOnUse() == 0) {
        out[4].second = tr(u"None");
    } else if (item->isUseEffectKnown()) {
        const SkillModel* skill = SkillDatabase::getInstance().getById(item->getSkillOnUse());
        out[4].second = skill ? skill->getLocalizedName() : std::u16string();
    }
    if (item->getSpecialPower() < 0)
        out[5].second = tr(u"None");
    else if (item->isSpecialPowerKnown())
        out[5].second = getScriptName(item->getSpecialPower());
    return out;
}

void ItemLogModelWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    GameWindow::paint(g);
    if (!item) return;
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int left = getAbsoluteX() + m.marginLeft;
    const int top = getAbsoluteY() + m.marginLeft;
    const int right = getAbsoluteX() + width - m.marginLeft;
    // Label lines; the skill's and the special power's values stand one line below theirs.
    static constexpr int kLabelLines[] = {0, 1, 2, 3, 5, 7};
    // Both line tables need one entry per label in kLabels, since the loop below indexes them by
    // figure.
    static constexpr int kValueLines[] = {0, 1, 2, 3, 6, 8};
    const auto shown = figures();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    for (size_t i = 0; i < shown.size(); ++i)
        drawLogFigure(g, shown[i], left, top + kLabelLines[i] * l, right, top + kValueLines[i] * l, textColor);
}

// ---- ItemLogWindow --------------------------------------------------------------------------

ItemLogWindow::ItemLogWindow() {
    setClassName("ItemLogWindow");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    const int x0 = m.standardWindowX;
    const int listHeight = 18 * l + 2 * m.marginTop;
    const int descriptionHeight = kDescriptionLines * l + m.marginTop + m.marginBottom;
    // Centres the list and the description as one block: with a screen height of 480, a list of
    // 304 and a description of 48, top is 64.
    const int top = (m.screenHeight - listHeight - descriptionHeight) / 2;
    setBounds(0, 0, m.screenWidth, m.screenHeight);

    model = new ItemLogModelWindow();
    model->setBounds(x0 + 16 * l, top, m.standardWindowWidth - 16 * l, listHeight);
    list = new AdaptedList();
    list->setBounds(x0, top, 16 * l, listHeight);
    list->setTitle(tr(u"Item Log"));
    list->setAdapter(std::make_unique<ItemLogListAdapter>());
    description = new MessageWindow();
    description->paged = false;
    description->setBounds(x0, top + listHeight, m.standardWindowWidth, descriptionHeight);
    appendComponent(model);
    appendComponent(list);
    appendComponent(description);
    // The focus has to be given here, because update takes a list without focus as the sign to
    // close.
    setFocusedComponent(list);
    reportWindowOpened("item-log", *list);
    reportEntries(u"item-log", list->getAdapter());
}

void ItemLogWindow::refreshTexts() {
    // refreshDescription takes the same lock again while this one is held, so the mutex must let
    // one thread lock it twice.
    WindowTreeLock lock(windowTreeMutex());
    list->setTitle(tr(u"Item Log"));
    refreshDescription();
}

void ItemLogWindow::refreshDescription() {
    const MyrItemModel* item = model->getItem();
    std::u16string text = item && isKnown(*item) ? item->getDescription() : std::u16string();
    if (text.empty()) text = u" ";
    WindowTreeLock lock(windowTreeMutex());
    description->clear();
    description->setText(text);
}

void ItemLogWindow::update() {
    updateFocusedComponent();
    if (state == 2) {
        setFocused(false);
        return;
    }
    if (!list->isFocused()) {
        state = 2;
        setFocused(false);
        return;
    }
    const int id = list->getFocusedItemId();
    if (id != model->getItemId()) {
        model->setItem(id);
        refreshDescription();
    }
    // Choosing a row does nothing further here; the choice is only cleared.
    if (list->hasChoice()) list->resetState();
}

}  // namespace game
