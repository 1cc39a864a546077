/*
 * Builds, lays out and paints the side pane of criteria and turns its choice lists into the array
 * the filter rules read. A window's create makes the pane, then fills one combo box per criterion
 * and registers it; pack afterwards creates the captions, stacks everything and sizes the pane. A
 * command from a child reaches the listener through forwardCommand, and getChosenEntries then
 * gives the current state. The index given to addChoice is the criterion number the rules switch
 * on, so both must keep the same order.
 */
#include "editor/database/filter_pane.h"

#include <algorithm>

#include "database/database_choices.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kMargin = 4;
constexpr int kTitleHeight = 20;
constexpr int kFirstY = 22;
constexpr int kFilterCaptionWidth = 130;
constexpr int kCaptionHeight = 18;
constexpr int kControlHeight = 20;
constexpr int kBottomSpace = 8;
constexpr COLORREF kTitleColor = 0x2E2E2E;
constexpr COLORREF kTitleTextColor = 0xFFFFFF;
constexpr COLORREF kFrameColor = 0x808080;
constexpr int kChoiceWidth = 120;

// Entry i is the name of value i. Behind "Unspecified" it moves to i + 1, which the filter rules
// undo by subtracting 1.
std::vector<std::string> enumeration(int count, std::string (*name)(int)) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) entries.push_back(name(i));
    return entries;
}

}  // namespace

FilterPane::FilterPane() = default;
FilterPane::~FilterPane() = default;

bool FilterPane::create(HWND parent) {
    // The class the pane's window is found by; the overlay base keeps the first name given.
    registerWindowClass("FilterPane", "", 0, IDC_ARROW);
    return OverwrapPane::create(parent);
}

// The base handles the command first, and the listener is told of every command, not just of a
// changed selection.
void FilterPane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    OverwrapPane::forwardCommand(wParam, lParam);
    if (listener) listener->onFilterChanged(*this);
}

// Criteria are laid out in the order they are added. The null caption tells pack that its window
// is still to be created.
void FilterPane::addFilter(const std::string& name, Component& component) {
    criteria.push_back({name, &component, nullptr});
}

// Does nothing before the pane has a window. It may be called again: existing captions are moved
// instead of created twice, and the pane never gets narrower, because the width starts from the
// current one.
void FilterPane::pack() {
    if (!m_hWnd) return;
    int y = kFirstY;
    int width = getWidth();
    for (Criterion& criterion : criteria) {
        if (!criterion.caption) {
            criterion.caption = createStaticText(m_hWnd, StringTable::getNarrow(criterion.name), kMargin, y,
                                                 kFilterCaptionWidth, kCaptionHeight);
        } else {
            moveWindow(criterion.caption, kMargin, y, kFilterCaptionWidth, kCaptionHeight);
        }
        y += kCaptionHeight;
        Component& control = *criterion.component;
        if (!control.getHWND()) control.create(m_hWnd);
        // A control that has no width yet gets 120, which makes the pane at least 128 wide.
        const int controlWidth = control.getWidth() > 0 ? control.getWidth() : kChoiceWidth;
        control.setBounds(kMargin, y, controlWidth, std::max(control.getHeight(), kControlHeight));
        width = std::max(width, controlWidth + 2 * kMargin);
        // The step is fixed at 20 even when the control reports a greater height, which matches
        // the size set below. The first caption is at 22, its control at 40 and the next caption
        // at 60.
        y += kControlHeight;
    }
    // Six criteria give 22 + 38 * 6 + 8 = 258.
    setSize(width, kFirstY + (kCaptionHeight + kControlHeight) * static_cast<int>(criteria.size()) + kBottomSpace);
}

void FilterPane::paint(Graphics& g) {
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, getWidth(), getHeight());
    g.setFillColor(kTitleColor);
    g.fillRect(0, 0, getWidth(), kTitleHeight);
    g.setBackgroundMode(Transparent);
    g.setTextColor(kTitleTextColor);
    g.drawString(toWide(StringTable::getNarrow("Filter")), 4, 4);
    // The frame is drawn last so that the background and the title strip don't cover it. The last
    // visible pixel is at size - 1.
    const int right = getWidth() - 1;
    const int bottom = getHeight() - 1;
    g.drawLine(0, 0, right, 0, kFrameColor);
    g.drawLine(0, bottom, right, bottom, kFrameColor);
    g.drawLine(0, 0, 0, bottom, kFrameColor);
    g.drawLine(right, 0, right, bottom, kFrameColor);
}

FilterCriteria ChoiceFilterPane::getChosenEntries() {
    FilterCriteria criteria{};
    for (int i = 0; i < kFilterCriterionCount; ++i) {
        ComboBox& choice = choices[static_cast<size_t>(i)];
        // A choice without a window reads as 0, not set. An index of -1 from an empty selection
        // means the same to the rules.
        criteria[static_cast<size_t>(i)] = choice.getHWND() ? choice.getSelectedIndex() : 0;
    }
    return criteria;
}

// The pane's window must exist, as it is the parent of the box. The box sits at (0, 0) until pack
// places it. The caption is a string-table key that pack looks up, while the entries are shown as
// given, so callers pass them already translated.
void ChoiceFilterPane::addChoice(int i, const std::string& caption, const std::vector<std::string>& entries, int height) {
    ComboBox& choice = choices[static_cast<size_t>(i)];
    choice.createPane(m_hWnd, 0, 0, kChoiceWidth, height);
    choice.addItem(StringTable::getNarrow("Unspecified"));
    for (const std::string& entry : entries) choice.addItem(entry);
    choice.setSelectedIndex(0);
    addFilter(caption, choice);
}

bool ItemFilterWindow::create(HWND parent) {
    if (!FilterPane::create(parent)) return false;
    // A lone "Configured" entry arrives in the rules as value 0, which they ignore: they only test
    // whether the record has such a setting.
    const std::string configured = StringTable::getNarrow("Configured");
    addChoice(0, "Type", enumeration(getItemKindCount(), getItemKindName), 218);
    // The order matters: entries 1 to 3 become values 0 to 2, the bit numbers tested in the
    // alignment flags.
    addChoice(1, "Alignment", {StringTable::getTextById(31), StringTable::getTextById(32), StringTable::getTextById(33)},
              218);
    addChoice(2, "Activation skill", {configured}, 218);
    addChoice(3, "Special Power", {configured}, 218);
    addChoice(4, "Trait", {configured}, 218);
    addChoice(5, "Registerable", {StringTable::getNarrow("Registerable")}, 218);
    return true;
}

bool SkillFilterWindow::create(HWND parent) {
    if (!FilterPane::create(parent)) return false;
    std::vector<std::string> ranks;
    // Rank 0 is entry 1 and rank 7 is entry 8, so rank 0 stays distinct from "Unspecified".
    for (int rank = 0; rank < 8; ++rank) ranks.push_back(std::to_string(rank));
    addChoice(0, "Type", enumeration(getSkillTypeCount(), getSkillTypeName), 300);
    addChoice(1, "Target", enumeration(getTargetCount(), getTargetName), 300);
    addChoice(2, "UsablePlace", enumeration(getUsablePlaceCount(), getUsablePlaceName), 300);
    addChoice(3, "AbilityChange", enumeration(getAbilityChangeCount(), getAbilityChangeName), 300);
    addChoice(4, "Rank", ranks, 300);
    addChoice(5, "ResistanceFormula", {StringTable::getNarrow("Configured")}, 300);
    return true;
}

}  // namespace editor
