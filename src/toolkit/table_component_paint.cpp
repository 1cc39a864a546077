// TableComponent's drawing: headers, striped rows in the normal, selected and inactive colours,
// check boxes, row numbers, pictures of the image list, grid lines, the focus-row frame and the
// rubber band. Every paint draws the whole window.
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "toolkit/system_colors.h"
#include "media/qt_color.h"
#include "toolkit/table_component.h"

namespace toolkit {

namespace {

constexpr COLORREF GRID_COLOUR = 0xE6DCDC;
constexpr COLORREF HOT_HEADER = 0xFFD790;
constexpr COLORREF HEADER_SHINE = 0xFFFFFF;
constexpr COLORREF SEPARATOR_DARK = 0xBEBEBE;
constexpr COLORREF SEPARATOR_LIGHT = 0xFAFAFA;
constexpr COLORREF HEADER_BAR = 0xD2D2D2;
constexpr COLORREF HOT_HEADER_BAR = 0xFFDC96;
constexpr COLORREF FOCUS_INNER = 0x80C8FF;
constexpr COLORREF FOCUS_OUTER = 0xA0E6FF;
constexpr COLORREF BAND_INNER = 0xFFC880;
constexpr COLORREF BAND_OUTER = 0x9B6440;
constexpr COLORREF BAND_FILL = 0xFFC89E;
constexpr COLORREF BOX_EMPTY = 0xFFE6E6;
constexpr COLORREF BOX_CHECKED = 0xE18040;
constexpr COLORREF BOX_EDGE = 0xC0C0C0;
constexpr COLORREF TICK = 0xF0F0F0;

// A cell shows its text on one line: line breaks and tabs become spaces (the text itself stays).
QString oneLine(const std::u16string& text) {
    QString line = QString::fromStdU16String(text);
    // Characters are replaced one for one, so a CR LF pair becomes two spaces and the length does
    // not change.
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    }
    return line;
}

}  // namespace

// The pictures and texts of one paint, drawn together with one painter on the surface once the
// cells under them are filled (a painter per cell would cost more than the rest of the paint).
// Pictures come first, each kept within its cell; texts go over them.
struct TableComponent::PaintBatch {
    // The list is held by pointer and not owned, so it must stay alive until flush has drawn it.
    struct Picture {
        const ImageList* list;
        int index;
        int x;
        int y;
        QRect cell;
    };
    // Here y is the top of the text line; flush turns it into the baseline.
    struct Run {
        QString text;
        int x;
        int y;
        COLORREF colour;
    };
    std::vector<Picture> pictures;
    std::vector<Run> runs;

    void addPicture(const ImageList& list, int index, int x, int y, QRect cell) {
        pictures.push_back({&list, index, x, y, cell});
    }
    void add(QString text, int x, int y, COLORREF colour) { runs.push_back({std::move(text), x, y, colour}); }
    void flush(Graphics& g, const QFont& font) {
        Bitmap& bitmap = g.getImage().getBitmap();
        // With nothing to draw or no surface the queues are still emptied, so no entry is carried
        // into a later flush.
        if ((runs.empty() && pictures.empty()) || bitmap.isEmpty()) {
            pictures.clear();
            runs.clear();
            return;
        }
        // QImage wraps the bitmap's pixels without owning them, so the bitmap must outlive both
        // the view and the painter, which end with this method.
        QImage view(bitmap.getBits(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getStride(),
                    QImage::Format_RGB32);
        QPainter painter(&view);
        for (const Picture& picture : pictures) {
            painter.setClipRect(picture.cell);
            picture.list->draw(painter, picture.index, picture.x, picture.y);
        }
        // Without this the texts would be cut to the cell of the last picture.
        painter.setClipping(false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        // drawText places text by its baseline, so the ascent is added to the top: a run at y = 22
        // with an ascent of 11 is drawn at 33.
        const int ascent = painter.fontMetrics().ascent();
        for (const Run& run : runs) {
            painter.setPen(toQColor(run.colour));
            painter.drawText(run.x, run.y + ascent, run.text);
        }
        pictures.clear();
        runs.clear();
    }
};

// The order of drawing is the stacking order: background, cells, then pictures and texts, and over
// them the grid lines, the focus frame and the band. Moving a step changes what covers what.
void TableComponent::paint(Graphics& g) {
    const int surfaceWidth = g.getWidth();
    const int height = getHeight();
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, surfaceWidth, g.getHeight());
    g.setFont(font);
    g.setBackgroundMode(Transparent);

    const bool active = hasFocus();
    PaintBatch batch;
    int x = -horizontalPosition;
    int index = 0;
    for (TableColumn& column : columns) {
        // Only the first column shows pictures. The pointer is set again on every paint, so a list
        // exchanged through LVM_SETIMAGELIST takes effect with the next one.
        column.imageList = index == 0 ? imageList : nullptr;
        paintColumn(g, batch, column, horizontalPosition, mouseOver && index == hotColumn, active);
        // After the loop x is the surface position where the columns end: widths of 100 and 50 at
        // scroll offset 30 give 120. The header filler and the focus frame below depend on it.
        x += column.getWidth();
        ++index;
    }
    // Flushed once all the cells are filled, since a later fill would cover the text, and before
    // the lines and frames that belong on top.
    batch.flush(g, cellMetricsFont());
    const int headerHeight = getHeaderHeight();
    const int rowHeight = getRowHeight();
    if (x < surfaceWidth) {
        g.setFillColor(getSysColor(COLOR_BTNFACE));
        g.fillRect(x, 0, surfaceWidth - x, headerHeight);
    }

    if (extendedStyle & static_cast<int>(LVS_EX_GRIDLINES)) {
        g.setPen(PenSolid, 1, GRID_COLOUR);
        for (const TableColumn& column : columns) {
            // getRight is exclusive, so the line falls on the column's last pixel, moved from
            // content to surface coordinates.
            const int lineX = column.getRight() - 1 - horizontalPosition;
            g.drawLine(lineX, headerHeight, lineX, height, GRID_COLOUR);
        }
        // The count comes from the window height and not from the rows, so the lines run on below
        // the last row.
        for (int k = 1; k <= height / rowHeight - 1; ++k) {
            const int lineY = headerHeight + k * rowHeight;
            g.drawLine(0, lineY, surfaceWidth, lineY, GRID_COLOUR);
        }
    }

    if (showFocusRow) {
        // x is where the columns end on the surface.
        const int w = std::min(x, getWidth());
        const int top = getTopIndex();
        // The anchor must be an existing row and lie in view; the extra 1 lets a row cut off at
        // the bottom edge still get its frame.
        if (w > 0 && anchorRow >= 0 && anchorRow < getRowCount() && anchorRow >= top &&
            anchorRow <= top + (height - headerHeight) / rowHeight + 1) {
            g.drawDoubleFrame(Rect(0, headerHeight + rowHeight * (anchorRow - top), w - 1, rowHeight), 3,
                              FOCUS_INNER, FOCUS_OUTER);
        }
    }

    if (mouseMode == MOUSE_BAND) {
        // Undoes the shift that onLButtonDown and followBand applied, turning content coordinates
        // back into surface ones.
        const int offsetY = verticalPosition * rowHeight;
        int left = std::min(bandStart.x, bandEnd.x) - horizontalPosition;
        int top = std::min(bandStart.y, bandEnd.y) - offsetY;
        const int right = std::max(bandStart.x, bandEnd.x) - horizontalPosition;
        const int bottom = std::max(bandStart.y, bandEnd.y) - offsetY;
        // After scrolling, the band's start may lie above the visible rows; it is cut at the
        // header so that the band does not cover the titles.
        if (top < headerHeight + 1) top = headerHeight;
        left = std::max(left, 0);
        const Rect band = Rect::fromEdges(left, top, right, bottom);
        if (!band.isEmpty()) {
            g.drawDoubleFrame(band, 2, BAND_INNER, BAND_OUTER);
            g.fillRectAlpha(band, BAND_FILL, 64);
        }
    }
}

void TableComponent::paintColumn(Graphics& g, PaintBatch& batch, TableColumn& column, int offset, bool hot,
                                 bool active) {
    const int width = column.getWidth();
    // A column of no width draws nothing at all, not even its separator.
    if (width == 0) return;
    const TableColours& palette = *column.colours;
    const Rect header(column.header.x - offset, column.header.y, width, column.header.height);

    g.setFillColor(palette.headerBackground);
    g.fillRect(header);
    if (hot) {
        g.fillRectAlpha(header, HOT_HEADER, 160);
        g.fillRectAlpha(Rect(header.x, header.y, width, header.height / 2 - 3), HEADER_SHINE, 138);
    }
    // The separator takes the column's last two pixels, dark then light: for a column of 100
    // starting at 0 these are x = 98 and 99. The bar under the title stops short of them.
    const int separator = column.header.x + width - 2 - offset;
    g.drawLine(separator, header.y + 2, separator, header.height - 4, SEPARATOR_DARK);
    g.drawLine(separator + 1, header.y + 2, separator + 1, header.height - 4, SEPARATOR_LIGHT);
    g.fillRectAlpha(Rect(header.x, header.height - 2, width - 2, 2), hot ? HOT_HEADER_BAR : HEADER_BAR, 235);
    // Leaves 4 pixels free on each side of the title, which starts at header.x + 4.
    const int titleRoom = width - 8;
    if (titleRoom > 0 && !column.name.empty()) {
        const QString title = cellMetrics().elidedText(oneLine(column.name), Qt::ElideMiddle, titleRoom);
        batch.add(title, header.x + 4, header.y + 4, palette.headerText);
    }

    const int bodyBottom = column.body.y + column.body.height;
    const int headerHeight = column.header.height;
    for (int row = column.topRow; row < column.getItemCount(); ++row) {
        // The body includes the header, hence the added height. With a header of 20, rows of 18
        // and topRow 3, row 5 starts 20 + 36 = 56 below the top of the body.
        const int top = column.body.y + headerHeight + (row - column.topRow) * column.rowHeight;
        if (top > bodyBottom) break;
        const int state = column.getState(row);
        // Striping goes by the row's number and not its place on screen, so a row keeps its stripe
        // while the table scrolls.
        const bool odd = (row & 1) != 0;
        COLORREF text = palette.normalText;
        COLORREF background = odd ? palette.normalOdd : palette.normalEven;
        // Selection is tested before the hot row, so a selected row under the pointer keeps its
        // selection colours.
        if (state & TABLE_ROW_SELECTED) {
            if (active) {
                text = palette.selectedText;
                background = odd ? palette.selectedOdd : palette.selectedEven;
            } else {
                text = palette.inactiveText;
                background = odd ? palette.inactiveOdd : palette.inactiveEven;
            }
        } else if (row == hotRow) {
            text = palette.hotText;
            background = palette.hotBackground;
        }
        TableItem& item = column.items[static_cast<size_t>(row)];
        // The column decides about check boxes; the flag is copied into the cell on each paint
        // because drawCell sees only the cell.
        item.showCheckBox = column.checkBoxes;
        g.setFillColor(background);
        // A number of 0 tells drawCell to show none, so the numbers start at 1 for row 0.
        drawCell(g, batch, item, text, column.rowNumbers ? row + 1 : 0, header.x, top, width, column.rowHeight,
                 column.imageList);
    }
}

// Expects the fill colour to be set by the caller. textX moves right past each part present, so
// with a check box and a picture the text starts at x + 2 + 16 + 16 = x + 34.
void TableComponent::drawCell(Graphics& g, PaintBatch& batch, TableItem& item, COLORREF textColour, int number,
                              int x, int y, int width, int height, const ImageList* images) {
    g.fillRect(x, y, width, height);
    int textX = x + 2;
    const int textY = y + 2;
    if (item.showCheckBox) {
        drawCheckBox(g, x, y, item.checked);
        textX += 16;
    }
    if (images) {
        batch.addPicture(*images, item.image, x, y, QRect(x, y, width, height));
        textX += 16;
    }
    if (number > 0) {
        const QString digits = QString::number(number);
        batch.add(digits, textX, textY, textColour);
        batch.add(digits, textX + 1, textY, textColour);  // twice, one pixel apart: bold
        // The 5 covers the pixel added by the second drawing and leaves a gap before the text.
        textX += cellMetrics().horizontalAdvance(digits) + 5;
    }
    // Two pixels stay free at the right: a cell 100 wide at x = 0 whose text starts at 34 has 64
    // left. At zero or less the text is skipped.
    const int room = x + width - 2 - textX;
    if (room <= 0 || item.text.empty()) return;
    // elidedText measures the line once and gives it back whole when it fits.
    const QString shown = cellMetrics().elidedText(oneLine(item.text), Qt::ElideRight, room);
    if (!shown.isEmpty()) batch.add(shown, textX, textY, textColour);
}

void TableComponent::drawCheckBox(Graphics& g, int x, int y, bool checked) {
    g.setFillColor(checked ? BOX_CHECKED : BOX_EMPTY);
    g.setPen(PenSolid, 1, BOX_EDGE);
    g.drawRoundRect(x + 2, y + 1, 14, 14, 4, 4);
    if (checked) {
        g.setPen(PenSolid, 2, TICK);
        // The tick is a short stroke down and a longer one up that share the point (x + 7, y +
        // 11).
        g.drawLine(x + 4, y + 7, x + 7, y + 11, 0xFFFFFFFFu);
        g.drawLine(x + 7, y + 11, x + 14, y + 4, 0xFFFFFFFFu);
    }
}

}  // namespace toolkit
