/*
 * Draws three component tables over overlapping item lists: one with ticks, focus and a hovered
 * header, one without the focus, one with a rubber band being dragged. States are set partly by
 * messages and partly by calling the tables' mouse handlers directly with client coordinates, so
 * no real pointer is involved. The drag stays open until the window has been grabbed, since
 * releasing the button would end it. Each table is then cut out of the grab and placed on the
 * ground.
 */
#include "gallery_table_component.h"

#include <QPainter>
#include <QWidget>

#include "gallery_support.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table_component.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// The client y of the middle of row (no scrolling).
int rowMiddle(int row) { return TableColumn::HEADER_HEIGHT + row * TableColumn::ROW_HEIGHT + 8; }

// Selects by message instead of a click, so the row joins those already selected.
void markSelected(TableComponent& table, int row) {
    LVITEM item;
    item.state = LVIS_SELECTED;
    sendMessage(table.getHWND(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// titles and widths are read in parallel, so widths needs at least as many entries; a row must not
// be empty, since its first value is read without a check.
struct Fill {
    std::vector<std::string> titles;
    std::vector<int> widths;
    std::vector<std::vector<std::u16string>> rows;
};

void fillComponentTable(TableComponent& table, const Fill& fill, bool noText) {
    for (size_t c = 0; c < fill.titles.size(); ++c) table.addColumn(noText ? "" : fill.titles[c], fill.widths[c]);
    for (const std::vector<std::u16string>& values : fill.rows) {
        const int row = table.insertRow(noText ? u"" : values[0], -1);
        for (size_t c = 1; c < values.size(); ++c) table.setValueAt(noText ? u"" : values[c], row, static_cast<int>(c));
    }
}

const std::vector<std::vector<std::u16string>> kItems = {
    {u"Potion", u"Item", u"Heals 50"},      {u"Ether", u"Item", u"MP 30"},
    {u"銅の剣", u"Weapon", u"ATK +8"},        {u"Leather Shield", u"Armour", u"DEF +4"},
    {u"Torch", u"Tool", u"Lights the way"}, {u"鍵", u"Key", u"Opens the gate"},
    {u"Rope", u"Tool", u"Climb down"},      {u"Antidote", u"Item", u"Cures poison"},
    {u"Map of Floor 3", u"Map", u"(12, 7)"}, {u"Lantern", u"Tool", u"Lights longer"},
};

}  // namespace

std::optional<std::string> renderTableComponentSection(const Options& options, QImage& out) {
    SectionWindow frame("TableComponentGallery");
    if (!frame.createWindow()) return std::string("the table gallery window could not be made");
    QWidget* window = frame.getHWND();
    window->resize(kTableComponentSectionWidth, kTableComponentSectionHeight);
    showActive(window);

    TableComponent focused;
    TableComponent inactive;
    TableComponent banded;
    for (TableComponent* table : {&focused, &inactive, &banded}) {
        if (!table->create(window)) return std::string("a table could not be made");
    }
    focused.setBounds(10, 10, 270, 190);
    inactive.setBounds(290, 10, 260, 190);
    banded.setBounds(10, 210, 540, 200);
    fillComponentTable(focused, {{"Name", "Kind", "Note"}, {110, 70, 90}, {kItems.begin(), kItems.begin() + 8}},
              options.noText);
    // Item 2 becomes row 0 here, so the rows marked below, 1 and 2, are items 3 and 4: the leather
    // shield and the torch.
    fillComponentTable(inactive, {{"Item", "Kind", "Note"}, {100, 70, 90}, {kItems.begin() + 2, kItems.end()}},
              options.noText);
    fillComponentTable(banded, {{"Name", "Kind", "Note"}, {180, 120, 220}, kItems}, options.noText);
    if (options.dark) {
        for (TableComponent* table : {&focused, &inactive, &banded}) table->applyTheme();
    }

    // The focused table: ticks, a selection of two rows with the frame on the row clicked last,
    // and the pointer resting on the header of column 1.
    focused.enableCheckBoxes(0);
    focused.setChecked(1, true);
    focused.setChecked(4, true);
    focused.setShowFocusRow(true);
    // The click selects row 3 and makes it the row clicked last; marking row 2 by message
    // afterwards leaves the frame on row 3.
    focused.onLButtonDown(60, rowMiddle(3));
    focused.onLButtonUp();
    markSelected(focused, 2);
    focused.setFocus();
    // Column 1 spans x 110 to 180, after the 110-pixel first column, so 150 falls inside it; y 8
    // is in the header.
    focused.onMouseMove(150, 8);

    // The table without the focus: row numbers, grid lines, an inactive selection.
    if (!options.noText) inactive.setRowNumbersVisible(true, 0);
    inactive.setExtendedStyle(static_cast<int>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    markSelected(inactive, 1);
    markSelected(inactive, 2);

    // A rubber band held from row 1 to row 5.
    banded.onLButtonDown(220, rowMiddle(1));
    banded.onMouseMove(420, rowMiddle(5));

    waitUntil([&focused] { return focused.hasFocus(); });
    flushEvents();
    // The whole (opaque) window is grabbed and the tables are cut out of it.
    const QImage whole = grabOpaque(window);
    banded.onLButtonUp();

    out = groundImage(kTableComponentSectionWidth, kTableComponentSectionHeight, options.dark);
    QPainter painter(&out);
    for (const TableComponent* table : {&focused, &inactive, &banded}) {
        // geometry is relative to the parent window, so the same rectangle cuts the table from the
        // grab and places it in the picture.
        const QRect area = table->getHWND()->geometry();
        painter.drawImage(area.topLeft(), whole.copy(area));
    }
    painter.end();
    // The child tables go before the frame that is their parent.
    for (TableComponent* table : {&focused, &inactive, &banded}) table->destroy();
    frame.destroy();
    return std::nullopt;
}

}  // namespace toolkit_gallery
