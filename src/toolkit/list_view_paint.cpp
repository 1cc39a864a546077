// Painting the list view: one NM_CUSTOMDRAW pre-paint per paint and, when asked, one per
// painted row with the row's colours preset and, when the row asks, one per cell with the row's
// colours preset; full-row selection, grid lines, check boxes, small
// images and cell texts drawn as plain text, elided at the right. Also the row's drag image.
#include <QPainter>
#include <QPaintEvent>

#include "toolkit/handles.h"
#include "media/qt_color.h"
#include "toolkit/image_list.h"
#include "toolkit/list_view_control.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {


// All three bytes are equal, so the grey is the same whichever end red is read from.
constexpr uint32_t kGridColor = 0xF0F0F0;
constexpr int kTextPadding = 6;

// CR, LF and tab are shown as spaces; the stored text is unchanged.
QString shownText(const std::u16string& text) {
    QString shown = QString::fromStdU16String(text);
    for (QChar& c : shown)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    return shown;
}

// Changes the painter's pen and does not put it back; drawRow saves and restores it around the
// call. The tick's offsets are fixed and reach 10 pixels right and 9 down, so a box smaller than
// that would be overrun.
void drawCheckBox(QPainter& painter, const QRect& box, bool checked, const QColor& ink) {
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // A one-pixel outline covers one pixel more than the rectangle's size, so 13 is drawn as 12 to
    // stay inside the fill.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (!checked) return;
    QPen pen(ink, 2);
    painter.setPen(pen);
    const QPoint a(box.left() + 3, box.top() + 6);
    const QPoint b(box.left() + 5, box.top() + 9);
    const QPoint c(box.left() + 10, box.top() + 3);
    painter.drawLine(a, b);
    painter.drawLine(b, c);
}

}  // namespace

// Fills the exposed area, asks the owner once what it wants to hear about, then lets QTreeView
// walk the visible rows. The answer is kept in prepaintAnswer because drawRow, called from the
// base paintEvent, decides by it whether to notify for each row.
void ListViewControl::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport; a widget can have only one active painter.
        QPainter background(viewport());
        background.fillRect(event->rect(), toQColor(colours.background));
    }
    NMLVCUSTOMDRAW record;
    record.hdr = {this, static_cast<uintptr_t>(getDlgCtrlId(this)), NM_CUSTOMDRAW};
    record.dwDrawStage = CDDS_PREPAINT;
    const QRect client = rect();
    // QRect's right and bottom are the last pixels inside, the record's are one past them: a
    // client 200 wide has right() 199 and is sent as 200.
    record.rc = {client.left(), client.top(), client.right() + 1, client.bottom() + 1};
    prepaintAnswer = notifyRecord(&record);
    QTreeView::paintEvent(event);
}

// Draws the whole row without calling the base drawRow. Colours are settled in layers: the list's
// own, then the selection's, then what the owner answers for the row, then what it answers for a
// cell.
void ListViewControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    if (!rows.isRow(row)) return;
    const ListRow& entry = rows.row(row);
    const bool active = hasFocus();
    const bool showAlways = (getWindowStyle(const_cast<ListViewControl*>(this)) & LVS_SHOWSELALWAYS) != 0;
    const bool selected = (entry.state & LVIS_SELECTED) != 0;
    // A drop target is highlighted with or without focus. A selected row needs the focus for this;
    // without it, the row gets the button colours under LVS_SHOWSELALWAYS and otherwise looks
    // unselected.
    const bool highlighted = (entry.state & LVIS_DROPHILITED) != 0 || (selected && active);
    uint32_t text = colours.text;
    uint32_t background = colours.textBackground;
    if (highlighted) {
        text = getSysColor(COLOR_HIGHLIGHTTEXT);
        background = getSysColor(COLOR_HIGHLIGHT);
    } else if (selected && showAlways) {
        text = getSysColor(COLOR_BTNTEXT);
        background = getSysColor(COLOR_BTNFACE);
    }
    const int last = rows.columns() - 1;
    // Spans the columns, not the viewport, and follows horizontal scrolling: columns of 100 and 60
    // scrolled by 20 give a left edge of -20 and a width of 80 + 60 + 20 = 160.
    const QRect line(columnViewportPosition(0), option.rect.top(),
                     columnViewportPosition(last) + columnWidth(last) - columnViewportPosition(0), option.rect.height());
    LRESULT rowAnswer = 0;
    if (prepaintAnswer & CDRF_NOTIFYITEMDRAW) {
        NMLVCUSTOMDRAW record;
        record.hdr = {const_cast<ListViewControl*>(this), static_cast<uintptr_t>(getDlgCtrlId(const_cast<ListViewControl*>(this))),
                      NM_CUSTOMDRAW};
        record.dwDrawStage = CDDS_ITEMPREPAINT;
        const QRect client = toClient(line);
        record.rc = {client.left(), client.top(), client.right() + 1, client.bottom() + 1};
        record.dwItemSpec = static_cast<uintptr_t>(row);
        // Selection is reported even when the list has no focus and the row is drawn plain;
        // CDIS_FOCUS is reported only while the list has it.
        record.uItemState = (selected ? CDIS_SELECTED : 0u) | ((entry.state & LVIS_FOCUSED) && active ? CDIS_FOCUS : 0u);
        record.lItemlParam = entry.data;
        record.clrText = text;
        record.clrTextBk = background;
        const LRESULT answer = const_cast<ListViewControl*>(this)->notifyRecord(&record);
        rowAnswer = answer;
        // The owner has taken over the row: no background, text, grid or focus frame is drawn
        // here.
        if (answer & CDRF_SKIPDEFAULT) return;
        // Colours written to the record count only with this bit; without it the preset ones stay.
        if (answer & CDRF_NEWFONT) {
            text = record.clrText;
            background = record.clrTextBk;
        }
        if (!rows.isRow(row)) return;
    }
    // One fill serves all the cells; paintCellColours paints over it only where a cell's
    // background differs.
    painter->fillRect(line, toQColor(background));
    painter->setPen(toQColor(text));
    const QFontMetrics metrics(font());
    const bool gridLines = (extendedStyle & LVS_EX_GRIDLINES) != 0;
    for (int column = 0; column <= last; ++column) {
        QRect cell(columnViewportPosition(column), option.rect.top(), columnWidth(column), option.rect.height());
        painter->setPen(toQColor(text));
        // This bit has the same value as CDRF_NOTIFYITEMDRAW, 0x20; what it asks for depends on
        // the stage it answers. A row answer of 0x22 both takes the row's new colours and asks for
        // the cells.
        if (rowAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            // Has to come before the grid and the text, since it may fill the cell.
            const uint32_t cellText = paintCellColours(*painter, cell, row, column, text, background);
            if (!rows.isRow(row)) return;
            painter->setPen(toQColor(cellText));
        }
        if (gridLines) {
            // Under the text: the line's last row is the descent's ("_", the foot of "p").
            const QPen ink = painter->pen();
            painter->setPen(toQColor(kGridColor));
            painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            painter->setPen(ink);
        }
        int left = cell.left() + kTextPadding;
        if (column == 0) {
            if (hasCheckBoxes()) {
                const QRect box = checkBoxRect(row);
                const QPen ink = painter->pen();
                // Index 2 is the checked image: a state of 0x2003 gives 2 and a tick, while 0x1000
                // gives 1 and an empty box, as does a state with no image bits.
                drawCheckBox(*painter, box, stateImageMaskToIndex(entry.state) == 2, QColor(0x20, 0x20, 0x20));
                painter->setPen(ink);
                left = box.right() + 4;
            }
            // The text moves right only if the image was really drawn. With a width of 16 the
            // image covers left - 2 to left + 13 and the text starts at left + 18, a gap of 4.
            if (smallImages && entry.image >= 0 && smallImages->draw(*painter, entry.image, left - 2,
                                                                     cell.top() + (cell.height() - smallImages->getHeight()) / 2)) {
                left += smallImages->getWidth() + 2;
            }
        }
        // A column narrower than its padding would give a negative width; it becomes 0.
        const QRect textRect(left, cell.top(), std::max(cell.right() - left - 2, 0), cell.height());
        const int format = rows.column(column).format;
        const Qt::Alignment align = (format & HDF_RIGHT) ? Qt::AlignRight : (format & HDF_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        const QString shown = metrics.elidedText(shownText(rows.cell(row, column)), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
    // Drawn last so that no cell covers it, in the row's text colour, which the owner may have
    // changed.
    if ((entry.state & LVIS_FOCUSED) && active) {
        QPen pen(toQColor(text));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(line.adjusted(0, 0, -1, -1));
    }
}

// Returns the text colour for the cell and, as a side effect, fills the cell if the owner chose
// another background. Without CDRF_NEWFONT nothing is filled and the row's text colour is
// returned.
uint32_t ListViewControl::paintCellColours(QPainter& painter, const QRect& cell, int row, int column, uint32_t text,
                                           uint32_t background) const {
    auto* self = const_cast<ListViewControl*>(this);
    NMLVCUSTOMDRAW record;
    record.hdr = {self, static_cast<uintptr_t>(getDlgCtrlId(self)), NM_CUSTOMDRAW};
    record.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
    const QRect client = toClient(cell);
    record.rc = {client.left(), client.top(), client.right() + 1, client.bottom() + 1};
    record.dwItemSpec = static_cast<uintptr_t>(row);
    record.iSubItem = column;
    record.clrText = text;
    record.clrTextBk = background;
    if (!(self->notifyRecord(&record) & CDRF_NEWFONT)) return text;
    if (record.clrTextBk != background) painter.fillRect(cell, toQColor(record.clrTextBk));
    return record.clrText;
}

// Pictures only the first column's text, in highlight colours whatever the row's state. The caller
// receives a newly allocated list and must free it. On nullptr, for a bad row or a list without
// columns, origin is left untouched.
ImageList* ListViewControl::createDragImage(int row, ListPoint* origin) {
    if (!rows.isRow(row) || rows.columns() == 0) return nullptr;
    const QRect cell = visualRect(rows.index(row, 0));
    // A size of 0 would make a null QImage, on which no painter can open; hence at least 1 each
    // way.
    const int width = std::max(columnWidth(0), 1);
    const int height = std::max(cell.height(), 1);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(toQColor(getSysColor(COLOR_HIGHLIGHT)));
    {
        QPainter painter(&picture);
        painter.setFont(font());
        painter.setPen(toQColor(getSysColor(COLOR_HIGHLIGHTTEXT)));
        const QRect textRect(kTextPadding, 0, std::max(width - kTextPadding - 2, 0), height);
        const QString shown = QFontMetrics(font()).elidedText(shownText(rows.cell(row, 0)), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    auto* images = new ImageList(width, height);
    images->add(picture);
    if (origin) {
        // Mapped from the viewport to the whole control, so the offset of the header and frame is
        // included.
        const QPoint topLeft = viewport()->mapTo(this, QPoint(columnViewportPosition(0), cell.top()));
        *origin = {topLeft.x(), topLeft.y()};
    }
    return images;
}

}  // namespace toolkit
