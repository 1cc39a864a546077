/*
 * Shows an adapter's check boxes in a grid under a title bar and reads or sets them as a 32-bit
 * mask. The boxes are prepared once both the adapter and the window exist, in whichever order they
 * come. A change in a box reaches stateChanged, which recolours the highlighted boxes. The title's
 * button opens a menu whose commands work on the same mask.
 */
#include "toolkit/check_box_list_view.h"

#include <algorithm>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/menu.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr int TitleHeight = 18;
constexpr int MenuButtonWidth = 20;
constexpr int BoxHeight = 20;
// Box i is bit i of a uint32_t. Shifting by 32 or more is undefined, so the mask code tests the
// index against this first.
constexpr int MaskBits = 32;

}  // namespace

CheckBoxListView::CheckBoxListView(int itemWidth, int gap) : itemWidth(itemWidth), cellWidth(itemWidth), gap(gap) {
    registerWindowClass("CheckBoxListView", "", 0, IDC_ARROW);
}

CheckBoxListView::~CheckBoxListView() { CheckBoxListView::destroy(); }

void CheckBoxListView::setEnabled(bool enable) {
    Component::setEnabled(enable);
    menuButton.setEnabled(enable);
    grid.setEnabled(enable);
}

bool CheckBoxListView::onCreate() {
    menuButton.create(m_hWnd, "...", getWidth() - MenuButtonWidth, 0, MenuButtonWidth, TitleHeight);
    menuButton.setActionListener(this);
    grid.create(m_hWnd);
    // An item width of 100 and a gap of 5 give 420 x 115. The grid is placed after this because
    // its bounds are read from the new size.
    setSize(4 * (itemWidth + gap), 3 * gap + 100);
    // Catches up for an adapter that was set before the window existed.
    prepareBoxes();
    grid.setBounds(0, TitleHeight, getWidth(), getHeight() - 20);
    setForegroundColor(0xEBEBEB);
    return true;
}

void CheckBoxListView::setAdapter(Adapter* adapter) {
    grid.setAdapter(adapter);
    // Boxes are made inside the grid's window, so without one this waits for onCreate.
    if (m_hWnd) prepareBoxes();
}

void CheckBoxListView::prepareBoxes() {
    for (int i = 0; i < getBoxCount(); ++i) {
        if (CheckBox* box = getBox(i)) box->addChangeListener(static_cast<ChangeListener*>(this));
    }
    fitBoxes();
}

void CheckBoxListView::fitBoxes() {
    // Starts again from the item width, so the cells can shrink when captions get shorter. With
    // 100 as the item width, boxes needing 80 and 130 make every cell 130 wide.
    cellWidth = itemWidth;
    for (int i = 0; i < getBoxCount(); ++i) {
        if (const CheckBox* box = getBox(i)) {
            cellWidth = std::max(cellWidth, box->getWidthForCaption(measureStringWidth(toWide(box->getName()), box->getFont())));
        }
    }
    for (int i = 0; i < getBoxCount(); ++i) {
        if (CheckBox* box = getBox(i)) box->setSize(cellWidth, BoxHeight);
    }
    // The grid can place the boxes once all of them have their new size.
    grid.layout();
}

int CheckBoxListView::getPreferredHeight() const {
    const int spacing = grid.getSpacing();
    // As the grid wraps: a box starts a new row unless its step ends within the width.
    const int columns = std::max(1, getWidth() / (cellWidth + spacing));
    // Rounds up: 10 boxes in 4 columns take 3 rows. With a spacing of 5 the height is 18 + 3 * 25
    // - 5 + 2 = 90; the last row needs no spacing below it. No boxes give 0 rows and a height of
    // 20.
    const int rows = (getBoxCount() + columns - 1) / columns;
    return TitleHeight + rows * (BoxHeight + spacing) - (rows > 0 ? spacing : 0) + 2;
}

LRESULT CheckBoxListView::forwardSize(WPARAM, LPARAM) {
    menuButton.setBounds(getWidth() - MenuButtonWidth, 0, MenuButtonWidth, TitleHeight);
    if (grid.getHWND()) grid.setBounds(0, TitleHeight, getWidth(), getHeight() - 20);
    return 0;
}

void CheckBoxListView::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(isEnabled() ? foregroundColor : getSysColor(COLOR_GRAYTEXT));
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, w, h);
    g.setPen(PenSolid, 1, 0x404040);
    g.setFillColor(0x404040);
    g.drawRoundRect(0, 0, w, TitleHeight, 4, 4);
    g.drawString(getTextWide(), 2, 3);
}

// Matches paint, which starts the title at 2: a 60-pixel title needs 2 + 60 + 2 + 20 = 84.
int CheckBoxListView::getTitleWidth() const { return 2 + measureStringWidth(getTextWide(), font) + 2 + MenuButtonWidth; }

int CheckBoxListView::getBoxCount() const { return grid.getAdapter() ? grid.getAdapter()->getCount() : 0; }

CheckBox* CheckBoxListView::getBox(int index) const {
    Adapter* adapter = grid.getAdapter();
    if (!adapter || index < 0 || index >= adapter->getCount()) return nullptr;
    // Asking for a view may create the box's window. A view that is not a CheckBox comes back as
    // null, which is why callers test the result.
    return dynamic_cast<CheckBox*>(adapter->getView(index, nullptr, const_cast<GridView*>(&grid)));
}

void CheckBoxListView::refreshCaptions() {
    Adapter* adapter = grid.getAdapter();
    for (int i = 0; i < getBoxCount(); ++i) {
        if (CheckBox* box = getBox(i)) box->setText(adapter->getItemText(i));
    }
    // New captions change the widths, so the cells are measured again.
    fitBoxes();
}

uint32_t CheckBoxListView::getCheckedMask() const {
    uint32_t mask = 0;
    for (int i = 0; i < getBoxCount() && i < MaskBits; ++i) {
        // Boxes 0 and 2 checked give 5; boxes from index 32 on are left out.
        if (const CheckBox* box = getBox(i); box && box->isSelected()) mask |= uint32_t{1} << i;
    }
    return mask;
}

void CheckBoxListView::setCheckedMask(uint32_t mask) {
    for (int i = 0; i < getBoxCount(); ++i) {
        // The index test comes first to keep the shift in range; boxes from index 32 on are
        // unchecked by any mask.
        if (CheckBox* box = getBox(i)) box->setStateAndRepaint(i < MaskBits && ((mask >> i) & 1u));
    }
}

void CheckBoxListView::refreshHighlights() {
    // Highlights show while nothing is checked; one checked box removes them all.
    bool anyChecked = false;
    for (int i = 0; i < getBoxCount() && !anyChecked; ++i) {
        if (const CheckBox* box = getBox(i); box && box->isSelected()) anyChecked = true;
    }
    for (int i = 0; i < getBoxCount(); ++i) {
        CheckBox* box = getBox(i);
        if (!box) continue;
        // A highlight mask of 5 marks boxes 0 and 2. Boxes that are not marked get the plain fill
        // again, which clears an earlier highlight.
        const bool marked = !anyChecked && i < MaskBits && ((highlightMask >> i) & 1u);
        box->setUncheckedFill(marked ? HighlightColor : NoHighlight);
        box->repaint(nullptr, false);
    }
}

void CheckBoxListView::showMenu() {
    const auto text = [](const char* key) { return StringTable::getNarrow(key); };
    PopupMenu menu;
    menu.addItem(text("&Copy"), CopyCommand, getCheckedMask() != 0);
    // A copied mask of 0 counts as nothing to paste.
    menu.addItem(text("&Paste"), PasteCommand, copiedMask != 0);
    menu.addSeparator();
    menu.addItem(text("Check All"), CheckAllCommand);
    menu.addItem(text("Uncheck All"), UncheckAllCommand);
    // TPM_RETURNCMD asks for the chosen command as the return value, so it is run directly here; a
    // value that matches no command does nothing.
    runMenuCommand(menu.showAtCursor(m_hWnd, TPM_RETURNCMD | TPM_NONOTIFY));
}

void CheckBoxListView::runMenuCommand(int command) {
    switch (command) {
    case UncheckAllCommand:
        setCheckedMask(0);
        refreshHighlights();
        break;
    case CheckAllCommand:
        setCheckedMask(0xFFFFFFFFu);
        refreshHighlights();
        break;
    case CopyCommand:
        copiedMask = getCheckedMask();
        break;
    case PasteCommand:
        // Pasting replaces the current checks instead of adding to them.
        setCheckedMask(copiedMask);
        refreshHighlights();
        break;
    default:
        break;
    }
}

void CheckBoxListView::actionPerformed(ActionEvent&) { showMenu(); }

void CheckBoxListView::stateChanged(ChangeEvent) { refreshHighlights(); }

}  // namespace toolkit
