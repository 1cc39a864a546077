/*
 * Gives the list view's header a window handle that answers header messages. The nested Binding
 * registers the widget under the system class name and passes messages on to procedure, which
 * works on the same ListViewRows as the list. Titles, formats and data live in those rows, while
 * the Qt header supplies the sizes on screen. paintSection adds the sort arrow that the column's
 * format asks for.
 */
#include "toolkit/list_view_header.h"

#include <QPainter>
#include <QPainterPath>

#include "toolkit/list_view_rows.h"
#include "toolkit/window_registry.h"

namespace toolkit {

// Binds the header widget to an object, so messages sent to its handle reach procedure.
class ListViewHeader::Binding : public WinApiWindow {
public:
    // The widget must outlive this object, which keeps a plain reference to it; the header owns
    // its binding, so that holds.
    explicit Binding(ListViewHeader& header) : header(header) {
        m_hWnd = &header;
        bindWindow(&header, this, "SysHeader32", WS_CHILD | WS_VISIBLE);
    }
    LRESULT dispatchMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
        // The flag is dropped, so an unknown header message simply answers 0.
        bool handled = false;
        return header.procedure(message, wParam, lParam, handled);
    }

private:
    ListViewHeader& header;
};

ListViewHeader::ListViewHeader(ListViewRows& rows, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), rows(rows) {
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
    // Created last, so the handle is bound only once the header is set up.
    binding = std::make_unique<Binding>(*this);
}

// Defined here because unique_ptr needs the full Binding type to delete it, and the class is only
// declared in the header file.
ListViewHeader::~ListViewHeader() = default;

LRESULT ListViewHeader::procedure(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const int column = static_cast<int>(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return rows.columns();
    case HDM_GETITEMA: {
        auto* item = reinterpret_cast<HDITEM*>(lParam);
        if (item == nullptr || !rows.isColumn(column)) return 0;
        const ListColumn& entry = rows.column(column);
        // The width comes from the live section, the other fields from the column record.
        if (item->mask & HDI_WIDTH) item->cxy = sectionSize(column);
        if (item->mask & HDI_TEXT) item->pszText = entry.title;
        if (item->mask & HDI_FORMAT) item->fmt = entry.format;
        if (item->mask & HDI_LPARAM) item->lParam = entry.data;
        return 1;
    }
    case HDM_SETITEMA: {
        const auto* item = reinterpret_cast<const HDITEM*>(lParam);
        if (item == nullptr || !rows.isColumn(column)) return 0;
        ListColumn& entry = rows.column(column);
        if (item->mask & HDI_TEXT) entry.title = item->pszText;
        if (item->mask & HDI_FORMAT) entry.format = item->fmt;
        if (item->mask & HDI_LPARAM) entry.data = item->lParam;
        if (item->mask & HDI_WIDTH) {
            // A negative width becomes 0 before it reaches both the model and Qt.
            entry.width = std::max(item->cxy, 0);
            resizeSection(column, entry.width);
        }
        rows.columnChanged(column);
        viewport()->update();
        return 1;
    }
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<ListRect*>(lParam);
        if (rect == nullptr || !rows.isColumn(column)) return 0;
        // The viewport position takes scrolling into account: a section at 120 in a header
        // scrolled by 50 reports 70, and one scrolled off to the left reports a negative value.
        const int left = sectionViewportPosition(column);
        *rect = {left, 0, left + sectionSize(column), height()};
        return 1;
    }
    default:
        handled = false;
        return 0;
    }
}

void ListViewHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base class paints background and title first; drawn earlier, the arrow would be covered.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!rows.isColumn(logicalIndex)) return;
    const int format = rows.column(logicalIndex).format;
    const bool up = (format & HDF_SORTUP) != 0;
    // With both sort bits set, the upward arrow wins.
    if (!up && (format & HDF_SORTDOWN) == 0) return;
    // A small filled triangle at the right of the section, pointing up or down.
    const int cx = rect.right() - 10;
    const int cy = rect.center().y();
    QPainterPath arrow;
    // Eight pixels wide and four high: with cy = 10 the base lies at 12 and the tip at 8. The
    // other branch mirrors it.
    if (up) {
        arrow.moveTo(cx - 4, cy + 2);
        arrow.lineTo(cx + 4, cy + 2);
        arrow.lineTo(cx, cy - 2);
    } else {
        arrow.moveTo(cx - 4, cy - 2);
        arrow.lineTo(cx + 4, cy - 2);
        arrow.lineTo(cx, cy + 2);
    }
    arrow.closeSubpath();
    // The painter goes on to other sections, so the changed render hint must not stay behind.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillPath(arrow, palette().color(QPalette::WindowText));
    painter->restore();
}

}  // namespace toolkit
