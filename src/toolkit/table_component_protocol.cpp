// TableComponent's window procedure: the list-view and header messages of the table
// interface, answered from the table's own columns. A null record answers 0 (-1 where the
// answer is a row) and changes nothing; rows and columns that do not exist are missing.
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "foundation/file_logger.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/table_component.h"

namespace toolkit {

namespace {
// Goes through the signed type of the same width, so a -1 sent as WPARAM comes back as -1.
// LVM_SETITEMSTATE and LVM_FINDITEMA give negative values a meaning of their own.
int asInt(WPARAM value) { return static_cast<int>(static_cast<intptr_t>(value)); }

// A plain cast with no check: a null lParam stays null, and testing for it is left to the code
// that uses the record.
template <class Record>
Record* recordOf(LPARAM lParam) {
    return reinterpret_cast<Record*>(lParam);
}
}  // namespace

LRESULT TableComponent::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Escape is the dialog's (Cancel); every other key is the table's.
        return wParam == VK_ESCAPE ? DLGC_WANTARROWS : DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_TIMER:
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return onScroll(message, wParam);
    default:
        break;
    }
    // The optional keeps an answer of 0 apart from a message the table does not know; only the
    // latter goes on to Component.
    if (const std::optional<LRESULT> answer = answerListMessage(message, wParam, lParam)) return *answer;
    return Component::windowProc(window, message, wParam, lParam);
}

// Answers the list-view and header messages and returns nullopt for the rest. Where a message and
// a method overlap, the work is left to the method, so both routes change the table alike.
std::optional<LRESULT> TableComponent::answerListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_GETBKCOLOR:
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(backgroundColor);
    case LVM_SETBKCOLOR:
        Component::setBackgroundColor(static_cast<COLORREF>(lParam));
        repaint();
        return 0;
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(imageList);
    case LVM_SETIMAGELIST:
        // Only the pointer is stored, so the list must stay alive while the table shows it. Null
        // ends the pictures with the next paint.
        imageList = recordOf<ImageList>(lParam);
        repaint();
        return lParam;
    case LVM_GETITEMCOUNT:
        return getRowCount();
    case LVM_GETITEMA:
        return getItem(recordOf<LVITEM>(lParam));
    case LVM_SETITEMA:
        return setItem(recordOf<LVITEM>(lParam));
    case LVM_INSERTITEMA: {
        const LVITEM* item = recordOf<LVITEM>(lParam);
        if (!item) return -1;
        // pszText counts only when the mask says so; without LVIF_TEXT the new row starts with
        // empty text.
        return insertRowAt((item->mask & LVIF_TEXT) ? item->pszText : std::u16string(), item->iItem);
    }
    case LVM_DELETEITEM:
        removeItem(asInt(wParam));
        return 0;
    case LVM_DELETEALLITEMS:
        removeAllItems();
        return 0;
    case LVM_GETNEXTITEM:
        return nextItem(asInt(wParam), static_cast<uint32_t>(lParam));
    case LVM_FINDITEMA:
        return findItem(asInt(wParam), recordOf<LVFINDINFO>(lParam));
    case LVM_GETITEMRECT: {
        auto* rect = recordOf<ListRect>(lParam);
        if (!rect) return 0;
        // getSubItemRect reads the column from top, so 0 asks for the first column whatever the
        // caller had put there.
        rect->top = 0;
        return getSubItemRect(asInt(wParam), rect);
    }
    case LVM_GETSUBITEMRECT:
        return getSubItemRect(asInt(wParam), recordOf<ListRect>(lParam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
        return hitTest(recordOf<LVHITTESTINFO>(lParam));
    case LVM_ENSUREVISIBLE:
        return ensureVisible(asInt(wParam)) ? 1 : 0;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        repaint();
        return 1;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        auto* record = recordOf<LVCOLUMN>(lParam);
        TableColumn* column = columns.getColumn(asInt(wParam));
        if (record && column && (record->mask & LVCF_TEXT)) {
            if (message == LVM_GETCOLUMNA) {
                record->pszText = column->name;
            } else {
                column->name = record->pszText;
                repaint();
            }
        }
        return 0;
    }
    case LVM_INSERTCOLUMNA:
        // insertColumn reads the record without testing it, so null has to be stopped here.
        if (!recordOf<LVCOLUMN>(lParam)) return -1;
        insertColumn(recordOf<LVCOLUMN>(lParam));
        return static_cast<LRESULT>(wParam);
    case LVM_GETCOLUMNWIDTH: {
        const TableColumn* column = columns.getColumn(asInt(wParam));
        return column ? column->getWidth() : 0;
    }
    case LVM_SETCOLUMNWIDTH:
        // The width is the low word of lParam read as signed, so a negative width arrives as
        // negative.
        setColumnWidth(asInt(wParam), signedLoWord(static_cast<uintptr_t>(lParam)));
        return 1;
    case LVM_GETHEADER:
        // The table has no separate header window. Its own handle is the answer, so header
        // messages sent there, such as HDM_GETITEMCOUNT, come back to this switch.
        return reinterpret_cast<LRESULT>(m_hWnd);
    case LVM_CREATEDRAGIMAGE:
        return createDragImage(asInt(wParam));
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(foregroundColor);
    case LVM_SETTEXTCOLOR:
        Component::setForegroundColor(static_cast<COLORREF>(lParam));
        repaint();
        return 1;
    case LVM_SETTEXTBKCOLOR:
        // Plain rows in one background: the stripes end.
        colours.normalText = foregroundColor;
        // insertColumn hands columns a pointer to this palette, so one change recolours all of
        // those. normalText takes foregroundColor as it is now; the selected and hot colours are
        // not touched.
        colours.normalEven = static_cast<COLORREF>(lParam);
        colours.normalOdd = static_cast<COLORREF>(lParam);
        repaint();
        return 1;
    case LVM_GETTOPINDEX:
        return getTopIndex();
    case LVM_GETCOUNTPERPAGE:
        return getCountPerPage();
    case LVM_SETITEMSTATE: {
        const LVITEM* given = recordOf<LVITEM>(lParam);
        if (!given) return 0;
        // A fresh record with only LVIF_STATE in its mask makes setItem leave text and picture
        // alone, whatever the caller's record contains.
        LVITEM item;
        item.mask = LVIF_STATE;
        item.state = given->state;
        item.stateMask = given->stateMask;
        const int row = asInt(wParam);
        if (row >= 0) {
            item.iItem = row;
            return setItem(&item);
        }
        // A negative row number stands for all rows: each gets the same state in turn, from the
        // last to the first.
        for (int r = getRowCount() - 1; r >= 0; --r) {
            item.iItem = r;
            setItem(&item);
        }
        return 0;
    }
    case LVM_GETITEMSTATE: {
        const TableColumn* column = columns.getColumn(0);
        // Row states are kept in each column; the first column answers for the row, and without
        // columns the state is 0.
        return column ? column->getState(asInt(wParam)) : 0;
    }
    case LVM_GETITEMTEXTA:
    case LVM_SETITEMTEXTA: {
        auto* item = recordOf<LVITEM>(lParam);
        if (!item) return 0;
        // These two messages carry the row in wParam, so it is written into the caller's record,
        // and the mask is set so that getItem or setItem handles the text alone. The column still
        // comes from iSubItem.
        item->iItem = asInt(wParam);
        item->mask = LVIF_TEXT;
        return message == LVM_GETITEMTEXTA ? getItem(item) : setItem(item);
    }
    case LVM_SETITEMCOUNT:
        // Virtual lists are not supported; the message may arrive posted, so no exception.
        logError("LVM_SETITEMCOUNT is not supported");
        return 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // The whole style is replaced, wParam is not read, and the answer is the style held
        // before.
        const int previous = extendedStyle;
        extendedStyle = static_cast<int>(lParam);
        repaint();
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return extendedStyle;
    case HDM_GETITEMCOUNT:
        return columns.getColumnCount();
    default:
        return std::nullopt;
    }
}

// Fills in the text only; state and picture in the record stay as the caller left them, even when
// the mask asks for them.
LRESULT TableComponent::getItem(LVITEM* item) {
    if (!item || !columns.getColumn(item->iSubItem)) return 0;
    if (item->mask & LVIF_TEXT) item->pszText = getValueAt(item->iItem, item->iSubItem);
    return 1;
}

LRESULT TableComponent::setItem(const LVITEM* item) {
    if (!item) return 0;
    TableColumn* column = columns.getColumn(item->iSubItem);
    if (!column) return 0;
    // Text and picture belong to one cell, so they are stored only if the row exists in this
    // column.
    if (column->hasRow(item->iItem)) {
        TableItem& cell = column->items[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT) cell.text = item->pszText;
        if (item->mask & LVIF_IMAGE) cell.image = item->iImage;
    }
    // State belongs to the whole row, so storeState gets the row number and no column; the column
    // named in the record only has to exist.
    if (item->mask & LVIF_STATE) storeState(item->iItem, static_cast<int>(item->state));
    repaint();
    return 1;
}

// The record must not be null. A missing width means 0, which paintColumn does not draw, while a
// negative one becomes MIN_COLUMN_WIDTH.
LRESULT TableComponent::insertColumn(const LVCOLUMN* record) {
    const std::u16string name = (record->mask & LVCF_TEXT) ? record->pszText : std::u16string();
    int width = (record->mask & LVCF_WIDTH) ? record->cx : 0;
    if (width < 0) width = MIN_COLUMN_WIDTH;
    int x = 0;
    if (record->mask & LVCF_SUBITEM) {
        // Adds up the widths of the columns before the wanted place: with columns of 100 and 50,
        // iSubItem 1 gives x = 100. The minimum keeps an index past the end from reading columns
        // that do not exist.
        for (int i = 0; i < std::min(record->iSubItem, columns.getColumnCount()); ++i) {
            x += columns.getColumn(i)->getWidth();
        }
    }
    TableColumn column(name, x, width, getHeight(), &colours);
    // A column added to a table with rows gets an empty cell (and the row's state) per row, so
    // every column keeps one cell per row.
    if (const TableColumn* first = columns.getColumn(0)) {
        column.items.resize(first->items.size());
        column.rowStates = first->rowStates;
        // Drawing and hit tests use each column's own topRow; without the copy the new column
        // would show other rows than its neighbours in a scrolled table.
        column.topRow = first->topRow;
    }
    columns.add(std::move(column));
    updateLayout();
    repaint();
    return 0;
}

// Searches the first column from start to the end and then from the top up to start, so each row
// is tried once: with 10 rows and start 7 the order is 7, 8, 9, 0 to 6. A negative start means the
// first visible row.
LRESULT TableComponent::findItem(int start, const LVFINDINFO* info) {
    const TableColumn* column = columns.getColumn(0);
    if (!info || !column) return -1;
    const int count = column->getItemCount();
    if (start < 0) start = column->topRow;
    // A start past the end becomes count: the first loop is then empty and the second covers every
    // row.
    start = std::min(start, count);
    auto matches = [&](int row) {
        const std::u16string& text = column->items[static_cast<size_t>(row)].text;
        // Partial means that the text begins with the wanted string; a shorter text does not
        // match. Both comparisons are case-sensitive.
        if (info->flags & LVFI_PARTIAL) return text.compare(0, info->psz.size(), info->psz) == 0;
        return text == info->psz;
    };
    for (int row = start; row < count; ++row) {
        if (matches(row)) return row;
    }
    for (int row = 0; row < start; ++row) {
        if (matches(row)) return row;
    }
    return -1;
}

// On entry rect->top holds the column index, and it is overwritten with the result, so a caller
// has to set it again before each call.
LRESULT TableComponent::getSubItemRect(int row, ListRect* rect) {
    if (!rect) return 0;
    const TableColumn* column = columns.getColumn(rect->top);
    if (!column || !column->hasRow(row)) {
        *rect = ListRect{};
        return 0;
    }
    rect->left = column->getX();
    // A row scrolled off above gets a position above the rows: with a header of 20, rows of 18 and
    // topRow 3, row 1 gives 20 - 36 = -16.
    rect->top = getHeaderHeight() + column->rowHeight * (row - column->topRow);
    rect->right = rect->left + column->getWidth();
    rect->bottom = rect->top + column->rowHeight;
    // A column of no width answers 0 although the record has been filled in.
    return rect->right > rect->left && rect->bottom > rect->top ? 1 : 0;
}

LRESULT TableComponent::hitTest(LVHITTESTINFO* info) {
    if (!info) return -1;
    info->flags = 0;
    int column = 0;
    info->iItem = rowAt(info->pt.x, info->pt.y, &column);
    if (info->iItem < 0) {
        info->flags |= LVHT_NOWHERE;
        return -1;
    }
    // Written only on a hit; after a miss iSubItem keeps the caller's value.
    info->iSubItem = column;
    if (column == 0 && hitCheckBox(info->pt.x, info->pt.y)) info->flags |= LVHT_ONITEMSTATEICON;
    return info->iItem;
}

LPARAM TableComponent::createDragImage(int row) {
    const TableColumn* column = columns.getColumn(0);
    // Without a positive width there is no picture to draw, and the answer is 0 as for a missing
    // row.
    if (!column || !column->hasRow(row) || column->getWidth() <= 0) return 0;
    const int width = column->getWidth();
    const int height = column->rowHeight;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is handed to the list, so that all
        // drawing is finished by then.
        QPainter painter(&picture);
        painter.setFont(toQFont(font));
        painter.setPen(Qt::black);
        const QString text = QString::fromStdU16String(column->items[static_cast<size_t>(row)].text);
        const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, width - 4);
        painter.drawText(QRect(2, 0, width - 4, height), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    auto list = std::make_unique<ImageList>(width, height);
    // If the picture is refused, the unique_ptr frees the list on return.
    if (list->add(picture) < 0) return 0;
    // Ownership passes to whoever sent the message: the list comes back as a raw pointer, and the
    // table keeps no reference to it.
    return reinterpret_cast<LPARAM>(list.release());
}

}  // namespace toolkit
