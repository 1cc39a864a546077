/*
 * Answers the Win32 list-view messages on top of a QTreeView. listViewProcedure picks out
 * list-view windows and hands their messages to procedure, which reads or edits the row model,
 * asks the header for live column widths and turns Qt geometry into client coordinates. Selection,
 * focus and check boxes live in the state bits of the rows, and changeState is the path that
 * reports their changes to the parent through notifyRecord. The parent's handler may send messages
 * back while a notification runs, so a row index held across one has to be checked again.
 */
#include "toolkit/list_view_control.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "toolkit/handles.h"
#include "toolkit/image_list.h"
#include "toolkit/list_view_header.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// An LPARAM carries the address of the sender's record. Its type is not checked, so each message
// must name the record it is defined with; a null stays null for the caller to test.
template <class Record>
Record* recordOf(LPARAM lParam) {
    return reinterpret_cast<Record*>(lParam);
}

// Left alignment adds no bit, so a format with neither right nor centre becomes plain HDF_STRING.
// Right is tested first and wins if both bits are set.
int headerFormat(int listFormat) {
    int format = HDF_STRING;
    if (listFormat & LVCFMT_RIGHT) format |= HDF_RIGHT;
    else if (listFormat & LVCFMT_CENTER) format |= HDF_CENTER;
    return format;
}

// The way back, for LVM_GETCOLUMNA. HDF_STRING and the sort bits are dropped: HDF_STRING |
// HDF_RIGHT | HDF_SORTUP comes back as LVCFMT_RIGHT.
int listFormat(int headerFormat) {
    if (headerFormat & HDF_RIGHT) return LVCFMT_RIGHT;
    if (headerFormat & HDF_CENTER) return LVCFMT_CENTER;
    return LVCFMT_LEFT;
}

}  // namespace

ListViewControl::ListViewControl(QWidget* parent) : QTreeView(parent), rows(this) {
    colours = {getSysColor(COLOR_WINDOW), getSysColor(COLOR_WINDOW), getSysColor(COLOR_WINDOWTEXT)};
    // The header keeps a reference to rows, which is already built here because it is initialised
    // before the constructor body runs.
    headerWidget = new ListViewHeader(rows, this);
    setHeader(headerWidget);
    setModel(&rows);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets Qt compute row positions from one measured height, so rows must not differ in height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // The selected rows are those with LVIS_SELECTED in their state; a Qt selection beside them
    // would drift apart from those bits.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt sends moves only while a button is down, and mouseMoveEvent would have
    // nothing to forward to a window that holds the capture.
    viewport()->setMouseTracking(true);
    setFont(toQFont(LogFont{}));
    // Row -1 says that no row is meant; iSubItem carries the clicked column.
    QObject::connect(headerWidget, &QHeaderView::sectionClicked, this,
                     [this](int column) { notify(LVN_COLUMNCLICK, -1, column); });
    // Copies width changes, whether dragged by the user or made through resizeSection, into the
    // row model, so the stored width follows the header.
    QObject::connect(headerWidget, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (rows.isColumn(column)) rows.column(column).width = size;
    });
}

ListViewControl::~ListViewControl() = default;

// Sends the record's address to the parent with this list's control id as WPARAM, and hands back
// the parent's answer. Callers keep the record on their stack, so the parent must not hold on to
// the pointer. Without a parent the answer is 0.
LRESULT ListViewControl::notifyRecord(void* record) {
    HWND parent = getParentWindow(this);
    if (!parent) return 0;
    return sendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(getDlgCtrlId(this)), reinterpret_cast<LPARAM>(record));
}

LRESULT ListViewControl::notify(int code, int row, int column, QPoint action) {
    NMLISTVIEW record;
    record.hdr = {this, static_cast<uintptr_t>(getDlgCtrlId(this)), code};
    record.iItem = row;
    record.iSubItem = column;
    record.ptAction = {action.x(), action.y()};
    // The owner's own value goes along only for an existing row; with row -1 the field keeps its
    // default.
    if (rows.isRow(row)) record.lParam = rows.row(row).data;
    return notifyRecord(&record);
}

// The row must exist, because its data is read without a check; changeState has made sure of that.
void ListViewControl::notifyChange(int row, uint32_t oldState, uint32_t newState) {
    NMLISTVIEW record;
    record.hdr = {this, static_cast<uintptr_t>(getDlgCtrlId(this)), LVN_ITEMCHANGED};
    record.iItem = row;
    record.uOldState = oldState;
    record.uNewState = newState;
    record.uChanged = LVIF_STATE;
    record.lParam = rows.row(row).data;
    notifyRecord(&record);
}

// Changes only the bits in mask. With old state LVIS_FOCUSED | LVIS_SELECTED (3), state 0 and mask
// LVIS_SELECTED (2), the result is (3 & ~2) | 0 = 1: the selection goes and the focus stays. If
// nothing changes, no repaint and no notification follow, so repeated calls cost little and tell
// the parent nothing.
void ListViewControl::changeState(int row, uint32_t state, uint32_t mask) {
    if (!rows.isRow(row)) return;
    const uint32_t old = rows.row(row).state;
    const uint32_t changed = (old & ~mask) | (state & mask);
    if (changed == old) return;
    // One row holds the focus.
    if ((changed & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        // The previous holder loses its bit first, through a nested call that sends its own
        // notification. That call has no LVIS_FOCUSED in its result, so it cannot recurse further.
        const int previous = focusRow();
        if (previous >= 0 && previous != row) changeState(previous, 0, LVIS_FOCUSED);
        // The parent's handler may have deleted rows while hearing about the previous focus row.
        if (!rows.isRow(row)) return;
    }
    // Stored before the notification, so a parent that asks for the state in its handler gets the
    // new one.
    rows.row(row).state = changed;
    rows.rowChanged(row);
    notifyChange(row, old, changed);
}

// The count is read again on each pass, since a handler run by changeState may remove rows.
void ListViewControl::changeStateAll(uint32_t state, uint32_t mask) {
    for (int row = 0; row < rows.count(); ++row) changeState(row, state, mask);
}

// The focus has no field of its own; it is found by scanning the rows, which costs time in
// proportion to their number.
int ListViewControl::focusRow() const {
    for (int row = 0; row < rows.count(); ++row)
        if (rows.row(row).state & LVIS_FOCUSED) return row;
    return -1;
}

// Client coordinates start at the list's own corner, above the header. A point over the header
// therefore gets a negative y here, and hitTest turns it down.
QPoint ListViewControl::toViewport(QPoint client) const { return viewport()->mapFrom(this, client); }

QRect ListViewControl::toClient(QRect viewportRect) const {
    return viewportRect.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

// A 13 by 13 box, 4 pixels in from the left of column 0 and centred in the row's height: a 20
// pixel row puts it (20 - 13) / 2 = 3 pixels below the top. The null rectangle contains no point,
// so hitTest reports no check box when they are off.
QRect ListViewControl::checkBoxRect(int row) const {
    if (!hasCheckBoxes() || rows.columns() == 0) return {};
    const QRect cell = visualRect(rows.index(row, 0));
    if (!cell.isValid()) return {};
    return {columnViewportPosition(0) + 4, cell.top() + (cell.height() - 13) / 2, 13, 13};
}

int ListViewControl::hitTest(LVHITTESTINFO& info) const {
    info.iItem = -1;
    info.iSubItem = 0;
    const QPoint point = toViewport({info.pt.x, info.pt.y});
    if (!viewport()->rect().contains(point) || rows.columns() == 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    // Looks up the row just inside column 0 whatever the point's x is, so a click to the right of
    // the last column still hits the row at that height.
    const QModelIndex at = indexAt(QPoint(columnViewportPosition(0) + 1, point.y()));
    if (!at.isValid()) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    const int column = headerWidget->logicalIndexAt(point.x());
    info.iItem = at.row();
    // logicalIndexAt gives -1 beyond the last section, which is reported as column 0.
    info.iSubItem = std::max(column, 0);
    info.flags = checkBoxRect(at.row()).contains(point) ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    return at.row();
}

// Counts whole rows only, and at least one, so paging always moves: a 200 pixel viewport with 22
// pixel rows gives 9. An empty list estimates the row height from the font.
int ListViewControl::pageRows() const {
    const int height = rows.count() > 0 ? std::max(rowHeight(rows.index(0, 0)), 1) : fontMetrics().height() + 6;
    return std::max(viewport()->height() / std::max(height, 1), 1);
}

// Takes the widest text in the column plus room for padding, check box and image. In column 0 with
// check boxes and 16 pixel images, an 80 pixel text gives 80 + 12 + 18 + 18 = 128. With a title of
// 110 pixels, withTitle raises that to 110 + 24 = 134. Every row is measured, so the cost grows
// with the list.
int ListViewControl::fittingWidth(int column, bool withTitle) const {
    const QFontMetrics metrics(font());
    int width = 0;
    for (int row = 0; row < rows.count(); ++row) {
        const QString text = QString::fromStdU16String(rows.cell(row, column));
        width = std::max(width, metrics.horizontalAdvance(text));
    }
    width += 12;
    if (column == 0 && hasCheckBoxes()) width += 18;
    if (column == 0 && smallImages) width += smallImages->getWidth() + 2;
    if (withTitle) {
        const QFontMetrics titleMetrics(headerWidget->font());
        width = std::max(width, titleMetrics.horizontalAdvance(QString::fromStdU16String(rows.column(column).title)) + 24);
    }
    return width;
}

LRESULT ListViewControl::procedure(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Goes through a signed type so that a WPARAM of -1, meaning all rows or the start of a
    // search, arrives as int -1.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case LVM_GETITEMCOUNT:
        return rows.count();
    case LVM_GETSELECTEDCOUNT: {
        int count = 0;
        for (int row = 0; row < rows.count(); ++row) count += (rows.row(row).state & LVIS_SELECTED) ? 1 : 0;
        return count;
    }
    case LVM_INSERTITEMA: {
        const auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr || item->iItem < 0) return -1;
        ListRow row;
        if (item->mask & LVIF_TEXT) row.cells.push_back(item->pszText);
        if (item->mask & LVIF_IMAGE) row.image = item->iImage;
        if (item->mask & LVIF_PARAM) row.data = item->lParam;
        if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
        // State image 1 is the empty box and 0 is no box, so a row inserted without a state image
        // gets an empty one.
        if (hasCheckBoxes() && stateImageMaskToIndex(row.state) == 0) row.state |= indexToStateImageMask(1);
        // An index past the end appends: index 1000 in a list of 3 rows inserts at 3. The sender
        // learns the real position from the result.
        return rows.insertRow(std::min(item->iItem, rows.count()), std::move(row));
    }
    case LVM_SETITEMA: {
        const auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr || !rows.isRow(item->iItem) || item->iSubItem < 0) return 0;
        // Cells beyond column 0 hold text only. Image, data and state belong to the row, so those
        // mask bits are ignored here and the call still succeeds.
        if (item->iSubItem > 0) {
            if (!rows.isColumn(item->iSubItem)) return 0;
            if (item->mask & LVIF_TEXT) rows.setCell(item->iItem, item->iSubItem, item->pszText);
            return 1;
        }
        if (item->mask & LVIF_TEXT) rows.setCell(item->iItem, 0, item->pszText);
        if (item->mask & LVIF_IMAGE) rows.row(item->iItem).image = item->iImage;
        if (item->mask & LVIF_PARAM) rows.row(item->iItem).data = item->lParam;
        // State goes through changeState rather than straight into the row, so the single focus
        // and the notification are kept.
        if (item->mask & LVIF_STATE) changeState(item->iItem, item->state, item->stateMask);
        rows.rowChanged(item->iItem);
        return 1;
    }
    case LVM_GETITEMA: {
        auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr || !rows.isRow(item->iItem) || item->iSubItem < 0) return 0;
        const ListRow& row = rows.row(item->iItem);
        if (item->mask & LVIF_TEXT) item->pszText = rows.cell(item->iItem, item->iSubItem);
        if (item->mask & LVIF_IMAGE) item->iImage = row.image;
        if (item->mask & LVIF_PARAM) item->lParam = row.data;
        // Only the bits the sender asked for in stateMask come back.
        if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
        if (item->mask & LVIF_INDENT) item->iIndent = 0;
        return 1;
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr || !rows.isRow(index) || item->iSubItem < 0) return 0;
        if (item->iSubItem > 0 && !rows.isColumn(item->iSubItem)) return 0;
        rows.setCell(index, item->iSubItem, item->pszText);
        return 1;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr) return 0;
        item->pszText = rows.cell(index, item->iSubItem);
        return static_cast<LRESULT>(item->pszText.size());
    }
    case LVM_DELETEITEM: {
        if (!rows.isRow(index)) return 0;
        // Sent while the row still exists, so the owner can read its data and release what belongs
        // to it.
        notify(LVN_DELETEITEM, index);
        // The handler may itself have removed rows.
        if (!rows.isRow(index)) return 0;
        rows.removeRow(index);
        // Keeps the anchor of Shift selections inside the list; deleting the last remaining row
        // gives -1, no anchor.
        if (anchorRow >= rows.count()) anchorRow = rows.count() - 1;
        return 1;
    }
    case LVM_DELETEALLITEMS:
        // One notification stands for the whole list; no LVN_DELETEITEM follows for single rows.
        notify(LVN_DELETEALLITEMS, -1);
        rows.removeAll();
        anchorRow = -1;
        return 1;
    case LVM_SETITEMSTATE: {
        const auto* item = recordOf<LVITEM>(lParam);
        if (item == nullptr) return 0;
        // Index -1 addresses every row, which is how a sender selects or clears the whole list in
        // one message.
        if (index == -1) {
            changeStateAll(item->state, item->stateMask);
            return 1;
        }
        if (!rows.isRow(index)) return 0;
        changeState(index, item->state, item->stateMask);
        return 1;
    }
    case LVM_GETITEMSTATE:
        return rows.isRow(index) ? static_cast<LRESULT>(rows.row(index).state & static_cast<uint32_t>(lParam)) : 0;
    case LVM_GETNEXTITEM: {
        if (index < -1) return -1;
        const auto flags = static_cast<uint32_t>(lParam);
        // Only these four flags are compared with row states, and a row must have all of them.
        // With none given, wanted is 0 and the next row matches whatever its state.
        const uint32_t wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        const bool upward = (flags & LVNI_ABOVE) != 0;
        const int step = upward ? -1 : 1;
        // The starting row itself is left out. Index 4 with LVNI_ABOVE visits 3, 2, 1, 0; index -1
        // starts at the last row going up and at row 0 going down.
        for (int row = index == -1 ? (upward ? rows.count() - 1 : 0) : index + step; rows.isRow(row); row += step)
            if ((rows.row(row).state & wanted) == wanted) return row;
        return -1;
    }
    case LVM_FINDITEMA: {
        const auto* find = recordOf<LVFINDINFO>(lParam);
        if (find == nullptr || index < -1) return -1;
        const QString wanted = QString::fromStdU16String(find->psz);
        // Starts after the given row, so -1 searches from the top and passing the last hit finds
        // the next one.
        for (int row = index + 1; row < rows.count(); ++row) {
            // A search by data ignores the text altogether. Otherwise column 0 is compared without
            // regard to case, as a whole or, with LVFI_PARTIAL, by its beginning.
            if (find->flags & LVFI_PARAM) {
                if (rows.row(row).data == find->lParam) return row;
                continue;
            }
            const QString text = QString::fromStdU16String(rows.cell(row, 0));
            const bool match = (find->flags & LVFI_PARTIAL) ? text.startsWith(wanted, Qt::CaseInsensitive)
                                                             : text.compare(wanted, Qt::CaseInsensitive) == 0;
            if (match) return row;
        }
        return -1;
    }
    case LVM_INSERTCOLUMNA: {
        const auto* column = recordOf<LVCOLUMN>(lParam);
        if (column == nullptr || index < 0) return -1;
        ListColumn entry;
        if (column->mask & LVCF_TEXT) entry.title = column->pszText;
        if (column->mask & LVCF_FMT) entry.format = headerFormat(column->fmt);
        if (column->mask & LVCF_WIDTH) entry.width = std::max(column->cx, 0);
        // Read before entry is moved into the model, since the moved-from column should not be
        // used afterwards.
        const int width = entry.width;
        const int at = rows.insertColumn(index, std::move(entry));
        // The header keeps its own section sizes, so the new section has to be told its width; at
        // is the position the model really used.
        headerWidget->resizeSection(at, width);
        return at;
    }
    case LVM_DELETECOLUMN:
        if (!rows.isColumn(index)) return 0;
        rows.removeColumn(index);
        return 1;
    case LVM_GETCOLUMNA: {
        auto* column = recordOf<LVCOLUMN>(lParam);
        if (column == nullptr || !rows.isColumn(index)) return 0;
        const ListColumn& entry = rows.column(index);
        if (column->mask & LVCF_FMT) column->fmt = listFormat(entry.format);
        // The header's size is the one on screen, so it is asked rather than the stored width.
        if (column->mask & LVCF_WIDTH) column->cx = headerWidget->sectionSize(index);
        if (column->mask & LVCF_TEXT) column->pszText = entry.title;
        if (column->mask & LVCF_SUBITEM) column->iSubItem = index;
        return 1;
    }
    case LVM_SETCOLUMNA: {
        const auto* column = recordOf<LVCOLUMN>(lParam);
        if (column == nullptr || !rows.isColumn(index)) return 0;
        ListColumn& entry = rows.column(index);
        // LVCFMT values carry no sort arrow, so the arrow bits are taken over from the old format;
        // otherwise changing the alignment would remove the arrow.
        if (column->mask & LVCF_FMT) entry.format = (entry.format & (HDF_SORTUP | HDF_SORTDOWN)) | headerFormat(column->fmt);
        if (column->mask & LVCF_TEXT) entry.title = column->pszText;
        // The stored width follows through the sectionResized connection made in the constructor.
        if (column->mask & LVCF_WIDTH) headerWidget->resizeSection(index, std::max(column->cx, 0));
        rows.columnChanged(index);
        return 1;
    }
    case LVM_SETCOLUMNWIDTH: {
        if (!rows.isColumn(index)) return 0;
        // The width sits in the low word and is read as signed, because the two automatic modes
        // are negative numbers.
        int width = signedLoWord(static_cast<uintptr_t>(lParam));
        if (width == LVSCW_AUTOSIZE) {
            width = fittingWidth(index, false);
        } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
            width = fittingWidth(index, true);
            // The last column also stretches to the right edge: starting at 300 in a 500 pixel
            // viewport, it becomes at least 200 wide.
            if (index == rows.columns() - 1) {
                width = std::max(width, viewport()->width() - headerWidget->sectionPosition(index));
            }
        }
        headerWidget->resizeSection(index, std::max(width, 0));
        return 1;
    }
    case LVM_GETCOLUMNWIDTH:
        return rows.isColumn(index) ? headerWidget->sectionSize(index) : 0;
    case LVM_ENSUREVISIBLE:
        if (!rows.isRow(index) || rows.columns() == 0) return 0;
        scrollTo(rows.index(index, 0), QAbstractItemView::EnsureVisible);
        return 1;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = recordOf<LVHITTESTINFO>(lParam);
        return info ? hitTest(*info) : -1;
    }
    case LVM_GETITEMRECT: {
        auto* rect = recordOf<ListRect>(lParam);
        if (rect == nullptr || !rows.isRow(index) || rows.columns() == 0) return 0;
        const QRect cell = visualRect(rows.index(index, 0));
        const int left = columnViewportPosition(0);
        QRect area(left, cell.top(), 0, cell.height());
        const int last = rows.columns() - 1;
        // The rectangle's left field comes in as the code of the wanted part and goes out as a
        // coordinate, so it must be read before the result is written.
        switch (rect->left) {
        case LVIR_ICON: {
            const QRect box = checkBoxRect(index);
            // With column 0 at x = 0 the box spans 4 to 16, so the icon part is 17 wide and the
            // label part starts at 17; the two never overlap. Without check boxes the icon part is
            // empty.
            area.setWidth(box.isValid() ? box.right() - left + 1 : 0);
            break;
        }
        case LVIR_LABEL: {
            const QRect box = checkBoxRect(index);
            area.setLeft(box.isValid() ? box.right() + 1 : left);
            area.setRight(left + columnWidth(0) - 1);
            break;
        }
        default:
            area.setRight(columnViewportPosition(last) + columnWidth(last) - 1);
            break;
        }
        // QRect's right and bottom name the last pixel inside, while the Win32 rectangle ends one
        // past it. Adding width and height to the corner gives the latter.
        const QRect client = toClient(area);
        *rect = {client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
        return 1;
    }
    case LVM_GETTOPINDEX: {
        if (rows.columns() == 0) return 0;
        // One pixel inside the viewport finds the row at the top edge, even if it is partly
        // scrolled off.
        const QModelIndex top = indexAt(QPoint(columnViewportPosition(0) + 1, 1));
        return top.isValid() ? top.row() : 0;
    }
    case LVM_GETCOUNTPERPAGE:
        return pageRows();
    case LVM_GETHEADER:
        // An HWND here is a QWidget pointer, so the header is converted to that type before it
        // becomes an integer.
        return reinterpret_cast<LRESULT>(static_cast<QWidget*>(headerWidget));
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const uint32_t previous = extendedStyle;
        // WPARAM selects the style bits to change, and 0 means all of them. LVS_EX_CHECKBOXES with
        // an LPARAM of 0 turns only the check boxes off.
        const uint32_t mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(wParam);
        extendedStyle = (extendedStyle & ~mask) | (static_cast<uint32_t>(lParam) & mask);
        // XOR leaves the bits that differ, so setting the style again as it was does not touch the
        // rows.
        if ((extendedStyle ^ previous) & LVS_EX_CHECKBOXES) {
            // Turned on, every row shows an empty box; turned off, the boxes go.
            for (int row = 0; row < rows.count(); ++row) {
                // Written directly, without changeState, so the parent gets no LVN_ITEMCHANGED for
                // boxes that appear or vanish with the style. A box already checked keeps its
                // state.
                uint32_t& state = rows.row(row).state;
                if (hasCheckBoxes()) {
                    if (stateImageMaskToIndex(state) == 0) state |= indexToStateImageMask(1);
                } else {
                    state &= ~LVIS_STATEIMAGEMASK;
                }
            }
        }
        viewport()->update();
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return extendedStyle;
    case LVM_SETBKCOLOR:
        colours.background = static_cast<uint32_t>(lParam);
        viewport()->update();
        return 1;
    case LVM_SETTEXTBKCOLOR:
        colours.textBackground = static_cast<uint32_t>(lParam);
        viewport()->update();
        return 1;
    case LVM_SETTEXTCOLOR:
        colours.text = static_cast<uint32_t>(lParam);
        viewport()->update();
        return 1;
    case LVM_SETIMAGELIST: {
        // Any index other than LVSIL_STATE sets the small images. The replaced list goes back to
        // the sender and is not deleted here.
        ImageList** slot = index == LVSIL_STATE ? &stateImages : &smallImages;
        ImageList* previous = *slot;
        *slot = reinterpret_cast<ImageList*>(lParam);
        viewport()->update();
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_SORTITEMS: {
        const auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (compare == nullptr) return 0;
        const auto parameter = static_cast<LPARAM>(wParam);
        // The sender's function sees the data values of two rows, not their indexes, plus its own
        // parameter. A negative answer puts the first row earlier.
        rows.sortRows([compare, parameter](const ListRow& a, const ListRow& b) {
            return compare(a.data, b.data, parameter) < 0;
        });
        // Sorting moves rows to other indexes, so the old anchor would point at a different row.
        // The focus bit travels with its row and gives a new anchor, or -1 without focus.
        anchorRow = focusRow();
        viewport()->update();
        return 1;
    }
    case LVM_CREATEDRAGIMAGE:
        return reinterpret_cast<LRESULT>(createDragImage(index, recordOf<ListPoint>(lParam)));
    case LVM_SETITEMCOUNT:
        // Owner-data lists are not built: no caller makes one.
        return 0;
    case LVM_REDRAWITEMS:
        viewport()->update();
        return 1;
    default:
        handled = false;
        return 0;
    }
}

// The dynamic_cast also turns down a null window, so any window that is not a list view leaves
// handled false.
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = false;
    auto* view = dynamic_cast<ListViewControl*>(window);
    if (view == nullptr) return 0;
    return view->procedure(message, wParam, lParam, handled);
}

}  // namespace toolkit
