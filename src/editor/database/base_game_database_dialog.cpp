/*
 * Carries the behaviour that database pages share: a record table, a name field, a button for the
 * record count and an optional filter pane. Typing in the name field goes through onCommand to the
 * row text and on to onNameChanged; a row drag is followed in windowProc and ends in onDragRelease
 * or cancelRowDrag. The records stay behind calls such as getDataCount, getDataName and
 * onRowsMoved, and the table only mirrors them. The code's own writes to rows and name run with
 * the updating flag set. createRecordTable has to come before createMaximumButton and
 * setFilterPane, which take their position from the table.
 */
#include "editor/database/base_game_database_dialog.h"
#include "editor/text/ui_text.h"

#include <QApplication>
#include <QStyle>
#include <QToolTip>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "database/editor_lists.h"
#include "editor/database/number_select_dialog.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/color_swatch.h"
#include "platform/code_page.h"
#include "toolkit/base_window.h"
#include "toolkit/beep.h"
#include "toolkit/component.h"
#include "toolkit/handles.h"
#include "toolkit/resource_manager.h"
#include "toolkit/system_colors.h"
#include "toolkit/tool_tip.h"

namespace editor {

using namespace toolkit;

namespace {


// "%03d: " for the row.
std::u16string rowPrefix(int row) {
    // Three digits are a minimum, so row 7 reads "007: " and row 1000 reads "1000: ". The buffer
    // holds even the longest int with its colon, space and terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%03d: ", row);
    return toWide(number);
}

// What row `row` of a record named `name` reads.
std::u16string rowText(const std::u16string& name, int row) {
    // The limit counts bytes, not characters; a kanji takes two bytes in code page 932.
    return rowPrefix(row) + platform::cp932Prefix(name, BaseGameDatabaseDialog::kMaxRowNameBytes);
}

int smallIconSize() {
    // The style can be asked only when a QApplication exists; with none, or just a
    // QCoreApplication, the size is 16.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 16;
    return QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
}

// The menu picture of a marker, made once per marker id and colour.
BitmapHandle markerSwatch(int id, COLORREF colour) {
    // The colour is part of the key, so a marker whose colour changes gets a new picture; the old
    // one stays in the cache until the program ends.
    static std::map<std::pair<int, COLORREF>, BitmapHandle> cache;
    auto found = cache.find({id, colour});
    if (found != cache.end()) return found->second;
    const QImage swatch = makeColorSwatch(colour, smallIconSize());
    auto bitmap = std::make_shared<Bitmap>();
    // If this fails, the bitmap without pixels is still stored below, and later calls get it back
    // without another try.
    if (!swatch.isNull() && bitmap->create(swatch.width(), swatch.height())) {
        for (int y = 0; y < swatch.height(); ++y)
            for (int x = 0; x < swatch.width(); ++x) bitmap->setPixel(x, y, swatch.pixel(x, y));
    }
    return cache[{id, colour}] = bitmap;
}

}  // namespace

// Mixes the three colour bytes separately, with t as the share of a, and cuts off fractions: 0xFF
// and 0x00 at 0.5 give 127.5, stored as 0x7F. t has to lie between 0 and 1 for each result to fit
// its byte.
COLORREF blendColor(COLORREF a, COLORREF b, double t) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = ((a >> shift) & 0xFF) * t + ((b >> shift) & 0xFF) * (1.0 - t);
        out |= (static_cast<COLORREF>(channel) & 0xFF) << shift;
    }
    return out;
}

BaseGameDatabaseDialog::BaseGameDatabaseDialog() = default;

// The pane goes before the other members, while the dialog it reports filter changes to is still
// whole.
BaseGameDatabaseDialog::~BaseGameDatabaseDialog() { sidePane.reset(); }

// The Apply button's enabled state is the only record of pending edits read here, so a dialog
// without that button reports none.
bool BaseGameDatabaseDialog::hasEditsNotApplied() {
    const HWND apply = applyButton.getHWND();
    return apply && isWindowEnabled(apply);
}

LRESULT BaseGameDatabaseDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Applies only to a dialog that is not a property page. When the helper answers true the
    // message ends here and the dialog's usual handling does not see it.
    if (!propertyPage && keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return hasEditsNotApplied(); }))
        return 1;
    if (message == WM_COMMAND && propertyPage && filling) {
        // A page's own handling marks every command as a change; a record being shown is none.
        onCommand(reinterpret_cast<HWND>(lParam), loWord(wParam), hiWord(wParam));
        return 1;
    }
    if (message == WM_NOTIFY && propertyPage) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        // Custom draw from the record table skips the page's usual route, so the answer of
        // onNotify goes back to the list unchanged.
        if (header && header->code == NM_CUSTOMDRAW && itemTable.getHWND() && header->hwndFrom == itemTable.getHWND())
            return onNotify(wParam, lParam);
    }
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

LRESULT BaseGameDatabaseDialog::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only these three messages are taken over, and only during a row drag; the rest go to the
    // dialog as usual.
    if (itemTable.isDragging()) {
        switch (message) {
        case WM_MOUSEMOVE: onDragMouseMove(window, lParam); return 0;
        case WM_LBUTTONUP: onDragRelease(); return 0;
        case WM_CAPTURECHANGED: cancelRowDrag(); return 0;
        default: break;
        }
    }
    return Dialog::windowProc(window, message, wParam, lParam);
}

void BaseGameDatabaseDialog::onCommand(HWND control, int id, int code) {
    if (control && control == maximumButton.getHWND()) {
        changeMaximum();
        return;
    }
    if (control && control == nameField.getHWND() && code == EN_UPDATE) {
        // -1 means that no record is shown. The upper test covers a table that has become shorter
        // than the index.
        if (currentIndex != -1 && currentIndex < itemTable.getRowCount()) {
            const std::u16string name = nameField.getWideText();
            // Showing a record puts in the name its row already reads: the row and the column's
            // width (which measures every row) stay as they are.
            if (toWide(itemTable.getItemText(currentIndex, 0)) != rowText(name, currentIndex)) {
                setRowText(name, currentIndex);
                fitNameColumn();
            }
            // Called even when the row was left alone: two names that differ only after the row's
            // byte limit read the same there, yet the record still has to learn of the change.
            onNameChanged(name);
        }
        return;
    }
    if (!control && id == CancelId && itemTable.isDragging()) {  // Escape during a row drag
        cancelRowDrag();
        return;
    }
    Dialog::onCommand(control, id, code);
}

void BaseGameDatabaseDialog::actionPerformed(ActionEvent& event) {
    if (event.getSource() == &filterButton) toggleSidePane();
}

void BaseGameDatabaseDialog::repaintList(FilterPane&) { itemTable.repaint(); }

void BaseGameDatabaseDialog::setRowText(const std::u16string& name, int i) {
    // The earlier value is put back rather than false, so a call made inside a larger update does
    // not end that update.
    const bool previous = setUpdating(true);
    itemTable.setItemText(rowText(name, i), i, 0);
    setUpdating(previous);
}

void BaseGameDatabaseDialog::createRecordTable(int x, int y, int width) {
    HWND window = getHWND();
    itemTable.create(window);
    // Turns off the list's own marking of a selection without focus; paintRowColors supplies that
    // colour.
    if (HWND table = itemTable.getHWND()) setWindowStyle(table, getWindowStyle(table) & ~LVS_SHOWSELALWAYS);
    // Leaves 40 below the table: at y = 0 in a dialog 400 high the table is 360 high, the maximum
    // button takes the next 20 and 20 stay free.
    itemTable.setBounds(x, y, width, getHeight() - 40 - y);
    // The column is narrower by a scroll bar, so a vertical bar does not at once force sideways
    // scrolling.
    itemTable.addColumn(text("Name"), width - getVerticalScrollBarWidth());
}

void BaseGameDatabaseDialog::createMaximumButton() {
    maximumButton.create(getHWND(), kMaximumButtonId, text("Change Maximum") + "...", itemTable.getX(),
                         itemTable.getY() + itemTable.getHeight(), itemTable.getWidth(), 20);
}

int BaseGameDatabaseDialog::createNameField(int x, int y, int width, int rowHeight, bool withId) {
    HWND window = getHWND();
    createStaticText(window, text("Name"), x, y, width, rowHeight);
    nameField.createPane(window, x, y + rowHeight, width, rowHeight);
    setDlgCtrlId(nameField.getHWND(), kNameFieldId);
    if (withId) idLabel.create(window, "ID: 0", x + width - 50, 4, 50, rowHeight);
    // One row for the caption and one for the field: y = 10 with rows of 18 returns 46, where the
    // next control can start.
    return y + 2 * rowHeight;
}

void BaseGameDatabaseDialog::setFilterPane(std::unique_ptr<FilterPane> pane) {
    HWND table = itemTable.getHWND();
    // Position and width below come from the table, so calling this before createRecordTable is
    // stopped here.
    if (!table) throw std::logic_error("itemTable.getHWND()");
    const int tableX = itemTable.getX();
    const int tableY = itemTable.getY();
    const int tableWidth = itemTable.getWidth();
    // Used when the list has no header or the header reports an empty rectangle; otherwise the
    // button takes the header's real height.
    int height = 20;
    if (auto* header = reinterpret_cast<HWND>(sendMessage(table, LVM_GETHEADER))) {
        ListRect rect;
        if (sendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect)) && rect.bottom > rect.top)
            height = rect.bottom - rect.top;
    }
    // Sits at the right end of the header, clear of the scroll bar: a table at x = 0 with width
    // 130 and a bar of 17 puts the button from 93 to 113.
    filterButton.create(getHWND(), kFilterButtonId, "", tableX + tableWidth - 20 - getVerticalScrollBarWidth(), tableY,
                        20, height);
    filterButton.setToolTip(text("Filter"), 500);
    filterButton.setActionListener(this);
    if (HWND button = filterButton.getHWND()) button->raise();  // over the table's header
    // Null is accepted: it removes an earlier pane, the button stays, and toggleSidePane then does
    // nothing.
    sidePane = std::move(pane);
    if (!sidePane) return;
    sidePane->create(getHWND());
    sidePane->setBounds(0, 0, tableWidth, 80);
    sidePane->pack();
    sidePane->setVisible(false);
}

void BaseGameDatabaseDialog::setRowCount(int count) {
    // As unsigned, a negative count becomes a huge one, so this single test refuses both -1 and
    // anything above kMaxRows. The table is then left as it was.
    if (static_cast<unsigned>(count) > static_cast<unsigned>(kMaxRows)) {
        showMessage(std::string_view("Exception: Too much data"));
        return;
    }
    const bool previous = setUpdating(true);
    while (itemTable.getRowCount() > count) itemTable.removeItem(itemTable.getRowCount() - 1);
    while (itemTable.getRowCount() < count) itemTable.insertItem("", -1);
    // Rewrites every row to its bare number, including rows that had a name; refreshRows puts the
    // names in afterwards.
    for (int i = 0; i < count; ++i) itemTable.setItemText(rowPrefix(i), i, 0);
    itemTable.clearSelection();
    setUpdating(previous);
}

void BaseGameDatabaseDialog::refreshRows() {
    const int count = getDataCount();
    setRowCount(count);
    // A count that setRowCount refused leaves the table at its old size, and the loop below would
    // then address rows that do not match the records.
    if (itemTable.getRowCount() != count) return;
    for (int i = 0; i < count; ++i) setRowText(getDataName(i), i);
    fitNameColumn();
}

void BaseGameDatabaseDialog::fitNameColumn() {
    HWND table = itemTable.getHWND();
    if (!table) return;
    // Widens to the longest name (the list then scrolls sideways); never narrower than it was made.
    const int current = static_cast<int>(sendMessage(table, LVM_GETCOLUMNWIDTH, 0, 0));
    // Measuring works by really changing the width, so the old width has to be read before this
    // call.
    itemTable.setColumnWidth(0, LVSCW_AUTOSIZE);
    const int fitting = static_cast<int>(sendMessage(table, LVM_GETCOLUMNWIDTH, 0, 0));
    itemTable.setColumnWidth(0, std::max(fitting, current));
}

void BaseGameDatabaseDialog::setName(const std::u16string& name) {
    // Setting the text can raise the same EN_UPDATE as typing, so the flag marks it as the
    // program's own write.
    const bool previous = setUpdating(true);
    nameField.setText(toMultiByte(name));
    setUpdating(previous);
}

void BaseGameDatabaseDialog::showNoData() {
    // Both controls are tested because a page may have been built without them; createNameField
    // makes the id label only on request.
    if (nameField.getHWND()) setName(u"");
    if (idLabel.getHWND()) idLabel.setText("");
}

void BaseGameDatabaseDialog::toggleSidePane() {
    if (!sidePane) return;
    sidePane->setFilterListener(this);
    sidePane->setVisible(!sidePane->isVisible());
    // Placed on each toggle from the table's present bounds, so the pane opens at the table's
    // right edge even if the table has moved or grown.
    sidePane->setLocation(itemTable.getX() + itemTable.getWidth(), itemTable.getY());
}

void BaseGameDatabaseDialog::changeMaximum() {
    NumberSelectDialog dialog(getDataCount(), 0, getMaxDataCount());
    if (!Dialog::showModal(getHWND(), dialog)) return;
    const int before = getDataCount();
    setDataCount(dialog.getValue());
    // The count is read again instead of trusting the dialog's value: setDataCount may keep the
    // old number, and then nothing was modified.
    if (getDataCount() != before) notifyModified();
}

void BaseGameDatabaseDialog::refuse(const std::string& reason) {
    beep();
    // The bell is silent on many desktops: the tip says what was refused.
    if (HWND table = itemTable.getHWND(); table && table->isVisible())
        QToolTip::showText(table->mapToGlobal(QPoint(0, 0)), toolTipMarkup(reason), table);
}

std::string BaseGameDatabaseDialog::rowRefusedText(int row) {
    std::string message = text("Row %d cannot be changed.");
    // Replaced by hand rather than through a format call, so a translated text without %d is shown
    // as it is. Row 12 gives "Row 12 cannot be changed."
    const size_t at = message.find("%d");
    if (at != std::string::npos) message.replace(at, 2, std::to_string(row));
    return message;
}

std::string BaseGameDatabaseDialog::selectOneRowText() { return text("Select one row."); }

int BaseGameDatabaseDialog::paintRowColors(NMLVCUSTOMDRAW& draw, int row, bool filterMatch, int markerId) {
    // Stays 0 for a row with no selection, match or marker, which leaves the drawing to the list.
    int answer = 0;
    const auto state = static_cast<uint32_t>(
        sendMessage(itemTable.getHWND(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED));
    if (state & LVIS_SELECTED) {
        if (itemTable.hasFocus()) {
            draw.clrText = getSysColor(COLOR_HIGHLIGHTTEXT);
            draw.clrTextBk = getSysColor(COLOR_HIGHLIGHT);
        } else {
            draw.clrTextBk = kInactiveSelectionColor;
        }
        answer = CDRF_NEWFONT;
    }
    auto tint = [&](COLORREF colour) {
        // The first colour is taken whole and each later one is mixed half and half with what is
        // there. A selected row that matches the filter and has a marker ends up as a quarter
        // selection, a quarter filter and half marker colour, so the order of the calls matters.
        draw.clrTextBk = answer ? blendColor(draw.clrTextBk, colour, 0.5) : colour;
        answer = CDRF_NEWFONT;
    };
    if (filterMatch) tint(kFilterMatchColor);
    if (markerId != -1) {
        const MarkerModel* marker = MarkerDatabase::getInstance().getById(markerId);
        // An id whose marker is no longer in the list gives null here and simply adds no tint.
        if (marker && marker->hasColor()) tint(marker->getBackgroundColor());
    }
    return answer;
}

void BaseGameDatabaseDialog::addMarkerMenu(PopupMenu& menu, bool anySelected) {
    HMENU sub = menu.addSubMenu(text("Marker") + "\tM", 10, menu.getHandle());
    const MarkerDatabase& markers = MarkerDatabase::getInstance();
    for (int position = 0; position < markers.size(); ++position) {
        const MarkerModel* marker = markers.get(position);
        std::string name = toMultiByte(marker->getName(0));
        // The first ten markers show their position, 0 to 9, in the menu's shortcut column.
        if (position < 10) name += "\t" + std::to_string(position);
        // The command carries the marker's id, not its position, so whoever handles it has to
        // subtract kMarkerCommandBase to get the id back.
        const int command = kMarkerCommandBase + marker->getId();
        menu.addBitmapItem(sub, name, command, markerSwatch(marker->getId(), marker->getBackgroundColor()));
        menu.setItemEnabled(sub, command, anySelected && marker->hasColor());
    }
    menu.addSubMenuSeparator(sub);
    menu.addItemTo(sub, text("Clear Marker"), kClearMarkerCommand);
    menu.addSubMenuSeparator(sub);
    menu.addItemTo(sub, text("Edit Marker"), kEditMarkerCommand);
    menu.addSeparator();
}

void BaseGameDatabaseDialog::addRecordMenu(PopupMenu& menu, bool copyEnabled, bool pasteEnabled, bool clearEnabled) {
    menu.addItem(text("&Copy") + "\tCtrl+C", kCopyCommand, copyEnabled);
    menu.addItem(text("&Paste") + "\tCtrl+V", kPasteCommand, pasteEnabled);
    menu.addSeparator();
    menu.addItem(text("Clear") + "\tDelete", kClearCommand, clearEnabled);
}

void BaseGameDatabaseDialog::openMarkerDatabase() {
    HWND root = getRootOwner(getHWND());
    if (root && root != getHWND())
        sendMessage(root, WM_COMMAND, makeWParam(kMarkerDatabaseCommand, 0), reinterpret_cast<LPARAM>(getHWND()));
    // sendMessage returns only after the root window has handled the command, so marker colours
    // changed during that call show in this repaint.
    itemTable.repaint();
}

void BaseGameDatabaseDialog::selectCurrentRow() {
    // The index can be -1 or lie beyond a shortened table; the selection is then left as it is.
    if (currentIndex < 0 || currentIndex >= itemTable.getRowCount()) return;
    itemTable.selectRow(currentIndex);
    itemTable.ensureVisible(currentIndex);
}

void BaseGameDatabaseDialog::onDragMouseMove(HWND window, LPARAM point) {
    if (getCapture() != getHWND()) {  // the capture went elsewhere: the drag is over
        cancelRowDrag();
        return;
    }
    const auto [from, to] = itemTable.getDragRows();
    itemTable.dragOver(window, point, canMoveRow(from, to));
}

void BaseGameDatabaseDialog::onDragRelease() {
    // Read before endDrag, since afterwards there is no drag left to ask.
    const auto [from, to] = itemTable.getDragRows();
    updating = true;
    // With false the table does not move the row itself; onRowsMoved has to move the records and
    // bring the rows in line. The selection is then set back to currentIndex.
    if (itemTable.endDrag(false)) {
        if (canMoveRow(from, to)) onRowsMoved(from, to);
        selectCurrentRow();
    }
    notifyModified();
    updating = false;
}

void BaseGameDatabaseDialog::cancelRowDrag() {
    updating = true;
    // Ends the drag without calling onRowsMoved, so the records keep their order, and selects the
    // shown record again in case the drag changed the selection.
    if (itemTable.endDrag(false)) selectCurrentRow();
    updating = false;
}

}  // namespace editor
