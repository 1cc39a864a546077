// Painting: the background, the gutter (line numbers, bookmark marks), the rows in runs of
// equal style with their tab, space and line-end marks, the placeholder, the frame, the clear
// button, the preedit and the caret. Only the dirty rectangle is painted.
#include <QHash>
#include <QImage>
#include <QPair>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "foundation/file_logger.h"
#include "media/qt_color.h"
#include "toolkit/message_dispatch.h"

namespace editor {

namespace {

constexpr COLORREF kSelectorBox = text::rgb(232, 158, 185);
constexpr COLORREF kMismatchBox = text::rgb(255, 96, 32);
constexpr COLORREF kFrameFocused = text::rgb(144, 215, 255);
constexpr COLORREF kFrame = text::rgb(150, 170, 250);
constexpr COLORREF kClearCross = text::rgb(192, 192, 192);

// The 6 x 6 line-end glyphs, one row of six bits per byte (bit 5 = column 0).
constexpr uint8_t kCrLfGlyph[6] = {0b000001, 0b001001, 0b010001, 0b111110, 0b010000, 0b001000};
constexpr uint8_t kCrGlyph[6] = {0b000000, 0b001000, 0b010000, 0b111111, 0b010000, 0b001000};
constexpr uint8_t kLfGlyph[6] = {0b001000, 0b001000, 0b001000, 0b101010, 0b011100, 0b001000};

// The pen and the render hint are set between save and restore, so callers can go on painting with
// their own. Without antialiasing the 2-pixel line keeps hard edges.
void drawThickLine(QPainter& painter, int x1, int y1, int x2, int y2, COLORREF color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(color), 2));
    painter.drawLine(x1, y1, x2, y2);
    painter.restore();
}

// The variation selectors, U+FE00 to U+FE0F. drawRun keeps them out of the shaped text and paints
// each as a coloured box, so that they can be seen.
bool isSelector(char16_t c) { return c >= 0xFE00 && c <= 0xFE0F; }

// A line-end glyph in one colour as a 6 x 6 picture, transparent where the glyph has no dot,
// made once per glyph and colour (editors paint on the GUI thread only): one image drawn per
// line end instead of a fill per dot.
const QImage& lineEndPicture(const uint8_t* glyph, QRgb color) {
    // The key holds the glyph's address, not its bits, so a glyph array must live as long as the
    // program, as the constants above do. Entries are not removed: the table grows by one picture
    // for each new pair of glyph and colour.
    static QHash<QPair<const uint8_t*, QRgb>, QImage> pictures;
    // Indexing inserts a null image for a new key, and the test below takes that as the sign to
    // draw it.
    QImage& picture = pictures[qMakePair(glyph, color)];
    if (picture.isNull()) {
        picture = QImage(6, 6, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // Column 0 is tested with 0b100000 and column 5 with 0b000001. The dots get full alpha,
        // for which the premultiplied pixel value equals the plain colour, so it can be stored as
        // it is.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 6; ++column)
                if (glyph[row] & (0b100000 >> column)) picture.setPixel(column, row, color | 0xFF000000u);
    }
    // The reference points into the hash, and a later insertion may move it. Use it before asking
    // for another picture, as drawLineEndMark does.
    return picture;
}

}  // namespace

// Most indices name a stored colour. The line-end colour is computed at each call, and an index
// that matches no case is handed back as a colour itself, so callers may pass either kind of
// value.
COLORREF TextEditor::getColor(int index) const {
    switch (index) {
    case COLOR_BACKGROUND: return backgroundColor;
    case COLOR_TEXT: return foregroundColor;
    case COLOR_HIGHLIGHT: return highlightColor;
    case COLOR_HIGHLIGHT_TEXT: return highlightTextColor;
    case COLOR_FIND_BACKGROUND: return findBackgroundColor;
    case COLOR_FIND_TEXT: return findTextColor;
    case COLOR_LINE_BACKGROUND: return lineBackgroundColor;
    case COLOR_LINE_TEXT: return lineTextColor;
    case COLOR_TAB: return tabColor;
    case COLOR_END_OF_LINE: {
        const COLORREF a = foregroundColor;
        const COLORREF b = backgroundColor;
        // Each channel is moved down to 0..255 before adding, so a carry cannot spill into its
        // neighbour. Black text on white gives (0 + 255) / 2 = 127 in each channel, a middle grey.
        auto mean = [&](int shift) { return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift; };
        return mean(0) | mean(8) | mean(16);
    }
    case COLOR_UNDEFINED: return undefinedColor;
    default: return static_cast<COLORREF>(index);
    }
}

// Cases that break go on to invalidateAll. Cases that return only store the colour, which then
// shows when the rows are next painted for some other reason.
void TextEditor::setColor(int index, COLORREF color) {
    switch (index) {
    case COLOR_BACKGROUND: setBackgroundColor(color); break;
    case COLOR_TEXT: setForegroundColor(color); break;
    case COLOR_HIGHLIGHT: highlightColor = color; return;
    case COLOR_HIGHLIGHT_TEXT: highlightTextColor = color; return;
    case COLOR_FIND_BACKGROUND: findBackgroundColor = color; return;
    case COLOR_FIND_TEXT: findTextColor = color; return;
    case COLOR_LINE_BACKGROUND: lineBackgroundColor = color; return;
    case COLOR_LINE_TEXT: lineTextColor = color; return;
    case COLOR_TAB: tabColor = color; break;
    case COLOR_UNDEFINED: undefinedColor = color; break;
    default:
        // The line-end colour is always the mean of text and background.
        logError("text editor: colour index %d cannot be set", index);
        return;
    }
    invalidateAll();
}

void TextEditor::paint(Graphics& g) {
    Bitmap& bitmap = g.getImage().getBitmap();
    if (bitmap.isEmpty()) return;
    // The image borrows the bitmap's pixels without copying them, so painting goes straight into
    // the surface of g. The painter is declared after the image and is therefore destroyed before
    // it, as Qt requires.
    QImage view(bitmap.getBits(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getStride(), QImage::Format_RGB32);
    QPainter painter(&view);
    paintRows(painter, Rect(0, 0, g.getWidth(), g.getHeight()));
}

void TextEditor::paintWindowParts(HWND window, const QRegion& parts) {
    // The window's own painter draws each dirty part straight into the window's pixels: no
    // surface to allocate, clear and copy for a typed key's band or a scroll's strip.
    QPainter* target = toolkit::currentPainter(window);
    if (!target) return;
    // paintRows replaces the clip, the font and the pen of the window's painter; the save and
    // restore pair gives them back once all parts are done.
    target->save();
    // Each rectangle gets a pass of its own, with its own paintArea and clip. A row that crosses
    // two parts is therefore run through twice, each time clipped to one of them.
    for (const QRect& part : parts) paintRows(*target, Rect(part.x(), part.y(), part.width(), part.height()));
    target->restore();
}

QImage TextEditor::renderImage() {
    // At least one pixel each way, so that a view without any size still gives a surface to paint
    // on.
    const int width = std::max(1, viewWidth());
    const int height = std::max(1, viewHeight());
    Graphics surface(width, height);
    paint(surface);
    Bitmap& bitmap = surface.getImage().getBitmap();
    // The image made here only points at the surface's pixels, which go away with the surface on
    // return; the deep copy is what the caller can keep.
    return QImage(bitmap.getBits(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getStride(), QImage::Format_RGB32)
        .copy();
}

// color is what gets painted, runBack is only compared with the background. Text boxes pass the
// same value for both. Callers that must paint in any case, such as the underline and the selector
// box, pass 0xFFFFFFFF as runBack so that the comparison does not skip them.
void TextEditor::fillBox(QPainter& painter, int x, int y, int width, int height, COLORREF color, COLORREF runBack) {
    if (width <= 0 || height <= 0) return;
    // A run on the plain background needs no fill: the rows' part was filled with it before its
    // rows were painted (and with a background picture, these fills stay transparent).
    if (runBack == backgroundColor) return;
    painter.fillRect(x, y, width, height, toQColor(color));
}

// Paints one dirty rectangle from back to front: background, gutter, rows, decorations, caret. The
// order matters, because each step paints over the one before.
void TextEditor::paintRows(QPainter& painter, const Rect& dirty) {
    // Must be set before the rows are painted: paintLine and drawRun read it to skip line numbers
    // and text segments beside the dirty area.
    paintArea = dirty;
    painter.setClipRect(dirty.x, dirty.y, dirty.width, dirty.height);
    painter.fillRect(dirty.x, dirty.y, dirty.width, dirty.height, toQColor(backgroundColor));
    // Both need the font: shapedText draws the rows, while the preedit text in paintCaret is drawn
    // by the painter itself.
    painter.setFont(widths.getFont());
    shapedText.setFont(widths.getFont());
    const int rowHeight = std::max(1, getRowHeight());
    // Turns pixels into document rows. With a top margin of 4, rows of 20 and topRow 10, a dirty.y
    // of 44 gives 40 / 20 + 10 = row 12. A dirty.y of 0 gives -4 / 20, which truncates to 0, so
    // painting starts at row 10.
    int firstRow = (dirty.y - margins.top) / rowHeight + scroll.topRow;
    const int lastRow = std::max(0, dirty.bottom() - margins.top) / rowHeight + scroll.topRow;
    if (firstRow < 0) firstRow = 0;
    const int gutter = getGutterWidth();
    if (gutter > 0) {
        // With a background image the gutter gets no fill of its own, but its 1-pixel border line
        // on the right is drawn either way.
        if (!backgroundImage) painter.fillRect(0, dirty.y, gutter, dirty.height, toQColor(lineBackgroundColor));
        painter.fillRect(gutter - 1, dirty.y, 1, dirty.height, toQColor(lineTextColor));
    }
    try {
        // paintLine may paint several wrapped rows of one line and returns how many it took beyond
        // the first. The + 1 counts the first, so the loop moves on even when nothing was painted.
        for (int row = firstRow; row <= lastRow;) row += paintLine(painter, row, lastRow) + 1;
    } catch (const std::exception&) {
        // A row that cannot be painted leaves the rest of the picture as it is.
    }
    // An exception out of paintLine skips its restore and leaves the narrower text clip in force.
    // The decorations and the caret need the whole dirty rectangle, so the clip is set anew.
    painter.setClipRect(dirty.x, dirty.y, dirty.width, dirty.height);
    paintDecorations(painter);
    paintCaret(painter);
}

// Paints the line that holds this row, from the row itself down to the line's end, lastRow or the
// bottom of the view, whichever comes first. The result is the number of rows painted after the
// first one; the early exits return 0, and the caller then tries the next row.
int TextEditor::paintLine(QPainter& painter, int row, int lastRow) {
    const int rowHeight = getRowHeight();
    const int top = rowTop(row);
    const int width = viewWidth();
    const int height = viewHeight();
    const int rightEdge = width - getRightInset();
    if (top + rowHeight <= margins.top) return 0;
    const text::TextDocument& document = getDocument();
    if (document.getEntryCount() == 0) return 0;
    const int lineIndex = document.getLineIndex(row, true);
    if (lineIndex < 0 || lineIndex >= document.getLineCount()) return 0;
    const text::WrapInfo* info = document.getWrapInfo(lineIndex);
    // The place of this row among the wrapped rows of its line: for a line whose firstRow is 7,
    // row 9 gives k = 2. The bookmark and the line number belong to the row with k = 0 only.
    const int k = std::max(0, row - info->firstRow);
    const int textLeft = getTextLeft();
    painter.save();
    // Intersecting keeps the dirty rectangle's clip in force; replacing it would let the row paint
    // outside the dirty area.
    if (getBottomInset() != 0) painter.setClipRect(QRect(0, 0, width, height - getBottomInset()), Qt::IntersectClip);
    if (k == 0 && getBookmarks().findBookmark(lineIndex)) {
        // The mark is a tick: a short stroke down to the right, then a longer one up. With m = 16,
        // d is 11 and x0 is 7, so the first stroke runs from x 7 to 13 and falls 11 pixels, and
        // the second runs to x 19 and ends 5 pixels above the start.
        const int m = bookmarkColumnWidth;
        const int d = m - 5;
        int x0 = (m + 8) / 2 - d / 2;
        if (showLineNumbers) x0 += lineNumberWidth;
        const int y0 = rowHeight / 2 + top - d / 2;
        const int x1 = x0 + d / 2 + 1;
        const int y1 = y0 + d;
        drawThickLine(painter, x0, y0, x1, y1, lineTextColor);
        drawThickLine(painter, x1, y1, x0 + d + 1, y0 - d / 2, lineTextColor);
    }
    if (showLineNumbers && k == 0 && paintArea.x < lineNumberWidth) {
        painter.setPen(toQColor(lineTextColor));
        shapedText.drawRightAligned(painter, QRect(0, top, lineNumberWidth, rowHeight), QString::number(lineIndex + 1));
    }
    // From here on only the text area can be painted, which keeps horizontally scrolled text out
    // of the gutter and the right inset. It has to follow the bookmark and the number, which this
    // clip would cut off.
    painter.setClipRect(QRect(textLeft, 0, std::max(0, rightEdge - textLeft), height), Qt::IntersectClip);
    const std::u16string line = document.getLine(lineIndex);
    // One style for each UTF-16 unit, passed to drawLine together with the colours; the runs below
    // are cut where neighbouring entries differ.
    std::vector<text::CharStyle> styles(line.size());
    if (!line.empty()) {
        const text::StyleColors colors{backgroundColor, foregroundColor, highlightColor,
                                       highlightTextColor, findBackgroundColor, findTextColor};
        // The selection is left out only when hideSelection is set and the editor lacks the focus.
        const bool showSelection = !hideSelection || hasFocus();
        drawLine(lineIndex, line.data(), static_cast<int>(line.size()), styles.data(), colors, showSelection);
    }
    const float x0 = static_cast<float>(textLeft - getHorizontalOffset());
    int y = top;
    int taken = 0;
    const int rows = std::max(1, info->rowCount);
    for (int r = k; r < rows; ++r) {
        // Row r spans the units from rowStarts[r] up to, but not including, rowStarts[r + 1]. With
        // starts 0, 40, 65 the second row holds units 40 to 64. An empty line, or a row without an
        // end entry, draws no text but still takes up its height.
        if (!line.empty() && r + 1 < static_cast<int>(info->rowStarts.size())) {
            const int s = info->rowStarts[static_cast<size_t>(r)];
            // Limits the row to the text that was fetched, since the styles vector has no entries
            // beyond it.
            const int e = std::min(info->rowStarts[static_cast<size_t>(r) + 1], static_cast<int>(line.size()));
            const int end = e;
            const float spaceWidth = getSpaceWidth(lineIndex, r);
            float x = x0;
            int runStart = s;
            for (int i = s; i < end; ++i) {
                // A run goes on while the styles are equal. At the first difference it is drawn,
                // and x moves on by the width that drawRun returns.
                if (!(styles[static_cast<size_t>(i)] == styles[static_cast<size_t>(runStart)])) {
                    x += drawRun(painter, x, y, line, runStart, i - runStart, styles[static_cast<size_t>(runStart)],
                                 spaceWidth);
                    runStart = i;
                }
            }
            // The loop draws a run only when a new one starts, so the last run of the row is still
            // open here.
            if (end > runStart) {
                drawRun(painter, x, y, line, runStart, end - runStart, styles[static_cast<size_t>(runStart)],
                        spaceWidth);
            }
        }
        y += rowHeight;
        // Ends at the bottom of the view or at the last dirty row. For row 10, lastRow 12 and a
        // line of five rows, taken is 2 when this stops the loop, and paintRows goes on at row 13.
        if (height - getBottomInset() <= y || row + taken >= lastRow) break;
        if (r + 1 < rows) ++taken;
    }
    painter.restore();
    return taken;
}

// Draws count units from start in one style and returns the width they took. Plain text is
// gathered into segments and shaped as a whole; tabs, wide spaces, surrogates, selectors and, in
// justified text, spaces end a segment and are painted one by one.
float TextEditor::drawRun(QPainter& painter, float x, int y, const std::u16string& line, int start, int count,
                          const text::CharStyle& style, float spaceWidth) {
    const bool justified = isJustify();
    if (!justified) spaceWidth = static_cast<float>(getCharWidth(u' '));
    // A run that reaches past the line is not drawn at all and takes no width.
    if (start + count > static_cast<int>(line.size())) return 0;
    const float startX = x;
    const int right = viewWidth() - getRightInset();
    const int ascent = widths.getMetrics() ? widths.getMetrics()->ascent() : 0;
    const QColor textColor = toQColor(style.textColor);
    int segStart = 0;
    char16_t pending = 0;
    bool sawBreak = false;
    // Draws the plain units from..to, counted from the run's start, and moves x. The step is the
    // sum of getCharWidth and not the width that shaping yields, so positions depend on the
    // per-unit widths alone.
    auto flush = [&](int from, int to) {
        if (to <= from) return;
        const int w = [&] {
            int total = 0;
            for (int i = from; i < to; ++i) total += getCharWidth(line[static_cast<size_t>(start + i)]);
            return total;
        }();
        if (w == 0) return;
        const int ix = static_cast<int>(x);
        // A segment wholly beside the dirty area (a caret's thin strip, say) is only stepped
        // over: shaping and drawing it would be clipped away. The margin keeps glyphs whose ink
        // reaches past their advance.
        if (ix + w + lineHeight <= paintArea.left() || ix - lineHeight >= paintArea.right()) {
            x += static_cast<float>(w);
            return;
        }
        fillBox(painter, ix, y, w, lineHeight, style.backColor, style.backColor);
        // The segment's units are read where they lie (the cache copies what it keeps); breaks
        // are left out.
        const char16_t* units = line.data() + start + from;
        const qsizetype count = to - from;
        QString segment;
        if (std::none_of(units, units + count, [](char16_t c) { return c == u'\r' || c == u'\n'; })) {
            // The string only refers to the line's units and does not own them, so it must not
            // outlive this call to flush.
            segment = QString::fromRawData(reinterpret_cast<const QChar*>(units), count);
        } else {
            segment.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                if (units[i] != u'\r' && units[i] != u'\n') segment += QChar(units[i]);
        }
        painter.setPen(textColor);
        shapedText.draw(painter, ix, y + ascent, segment);
        if (style.decorationKind == 2) fillBox(painter, ix, y + lineHeight - 2, w, 2, style.decorationColor, 0xFFFFFFFF);
        x += static_cast<float>(w);
    };
    // The extra pass at i == count flushes the last segment.
    for (int i = 0; i <= count; ++i) {
        const size_t at = static_cast<size_t>(start + i);
        const char16_t c = at < line.size() ? line[at] : 0;
        // On the extra pass c is the unit after the run, or 0 at the end of the line, so a run
        // that stops just before the line break also asks for the mark.
        if (c == u'\r' || c == u'\n' || c == 0) sawBreak = true;
        const bool special = i == count || c == u'\t' || c == 0x3000 || (c >= 0xD800 && c <= 0xDFFF) || isSelector(c) ||
                             (c == u' ' && justified);
        if (!special) continue;
        flush(segStart, i);
        if (i < count) {
            const int ix = static_cast<int>(x);
            if (c == u'\t') {
                int w = tabAdvance(x);
                // A tab is cut at the right edge: with right at 200, x at 190 and an advance of 32
                // it gets 10 pixels. Beyond the edge the width would be negative and becomes 0.
                if (static_cast<float>(right) - x < static_cast<float>(w)) w = static_cast<int>(static_cast<float>(right) - x);
                if (w < 0) w = 0;
                fillBox(painter, ix, y, w, lineHeight, style.backColor, style.backColor);
                if (showTabMarks) {
                    painter.setPen(toQColor(tabColor));
                    shapedText.draw(painter, ix, y + ascent, QStringLiteral(">"));
                }
                x += static_cast<float>(w);
            } else if (c == u' ') {
                // The box is a pixel wider than the step, because x is fractional and boxes start
                // at whole pixels. With spaceWidth 4.6 and x 14.6 the box covers 14 to 18 and the
                // next one starts at 19; a box of 4 would leave pixel 18 unfilled.
                float f = spaceWidth + 1.0f;
                if (static_cast<float>(right) - x < static_cast<float>(static_cast<int>(f))) f = static_cast<float>(right) - x;
                if (static_cast<int>(f) < 0) f = 0;
                fillBox(painter, ix, y, static_cast<int>(f), lineHeight, style.backColor, style.backColor);
                x += f - 1.0f;
            } else if (c == 0x3000) {
                const int w = getCharWidth(c);
                fillBox(painter, ix, y, w, lineHeight, style.backColor, style.backColor);
                if (showFullWidthSpaceMark) {
                    painter.setPen(toQColor(tabColor));
                    shapedText.draw(painter, ix, y + ascent, QString(QChar(0x25A1)));
                }
                x += static_cast<float>(w);
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                // A high surrogate paints nothing by itself. It waits for its low half, and both
                // are then measured and drawn as one character.
                pending = c;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                const int w = pending ? getPairWidth(pending, c) : getCharWidth(c);
                fillBox(painter, ix, y, w, lineHeight, style.backColor, style.backColor);
                painter.setPen(textColor);
                // A low surrogate without a high one before it gets its box and width but no
                // glyph.
                if (pending) {
                    const QChar pair[2] = {QChar(pending), QChar(c)};
                    shapedText.draw(painter, ix, y + ascent, QString(pair, 2));
                }
                pending = 0;
                x += static_cast<float>(w);
            } else if (isSelector(c)) {
                const int w = getCharWidth(c);
                // The outer box in kSelectorBox, then an inner one in the text colour, 2 pixels in
                // from each side. If the width is 4 or less, fillBox drops the inner one.
                fillBox(painter, ix, y, w, lineHeight, kSelectorBox, 0xFFFFFFFF);
                fillBox(painter, static_cast<int>(x + 2.0f), y, w - 4, lineHeight, style.textColor, 0xFFFFFFFF);
                x += static_cast<float>(w);
            }
        }
        segStart = i + 1;
    }
    // x now stands behind the run's last unit, which is where the mark goes.
    if (sawBreak) drawLineEndMark(painter, x, y, line);
    return x - startX;
}

// Looks at the line's last two units to tell which ending it has. Lines without one, such as the
// last line or the placeholder, return before anything is painted.
void TextEditor::drawLineEndMark(QPainter& painter, float x, int y, const std::u16string& line) {
    const char16_t last = line.empty() ? 0 : line.back();
    const char16_t prev = line.size() >= 2 ? line[line.size() - 2] : last;
    std::u16string ending;
    if (prev == u'\r' && last == u'\n') ending = u"\r\n";
    else if (last == u'\r') ending = u"\r";
    else if (last == u'\n') ending = u"\n";
    else return;
    // An ending that equals lineEndString() is drawn with the line-feed glyph, whichever it is, in
    // the line-end colour. Only a different one gets its own glyph, in white on a coloured box.
    const bool mismatch = ending != lineEndString();
    const int mx = static_cast<int>(x + 1.0f);
    // The 6-pixel glyph leaves one pixel free below it: in a line of height 20 it fills rows 13 to
    // 18, and the 8 x 8 box fills 12 to 19, a border of one pixel all round.
    const int my = y + lineHeight - 7;
    const uint8_t* glyph = kLfGlyph;
    QColor color = toQColor(getColor(COLOR_END_OF_LINE));
    if (mismatch) {
        painter.fillRect(static_cast<int>(x), my - 1, 8, 8, toQColor(kMismatchBox));
        glyph = ending == u"\r\n" ? kCrLfGlyph : ending == u"\r" ? kCrGlyph : kLfGlyph;
        color = Qt::white;
    }
    painter.drawImage(mx, my, lineEndPicture(glyph, color.rgb()));
}

void TextEditor::paintDecorations(QPainter& painter) {
    const int width = viewWidth();
    const int height = viewHeight();
    const int textLeft = getTextLeft();
    if (!placeholderText.empty() && getDocument().getLength() == 0) {
        const text::CharStyle style{undefinedColor, backgroundColor, 0, 1};
        const float spaceWidth = static_cast<float>(getCharWidth(u' '));
        if (isMultiLine()) {
            std::vector<std::u16string> pieces;
            size_t from = 0;
            // Only \r\n separates pieces. "a\r\n\r\nb" gives "a", "" and "b", so an empty piece
            // keeps its row, while a \r\n at the very end adds none.
            for (size_t at; (at = placeholderText.find(u"\r\n", from)) != std::u16string::npos; from = at + 2) {
                pieces.push_back(placeholderText.substr(from, at - from));
            }
            if (from < placeholderText.size()) pieces.push_back(placeholderText.substr(from));
            int widest = 0;
            for (const std::u16string& piece : pieces) {
                int w = 0;
                for (char16_t c : piece) w += getCharWidth(c);
                widest = std::max(widest, w);
            }
            // The block is centred as a whole: 3 pieces of 20 pixels in a height of 200 start 70
            // below the top margin. All pieces share the x of the widest one, so they line up on
            // the left.
            int y = margins.top + (height - static_cast<int>(pieces.size()) * getRowHeight()) / 2;
            const int x = textLeft + (width - widest) / 2;
            for (const std::u16string& piece : pieces) {
                drawRun(painter, static_cast<float>(x), y, piece, 0, static_cast<int>(piece.size()), style, spaceWidth);
                y += getRowHeight();
            }
        } else {
            drawRun(painter, static_cast<float>(textLeft), margins.top, placeholderText, 0,
                    static_cast<int>(placeholderText.size()), style, spaceWidth);
        }
    }
    if (showFrame) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        // drawRect's outline reaches the pen's width beyond the size given, hence the sizes
        // smaller than the view. The 2-pixel pen also starts one pixel further in, so that its
        // outer half is not cut off.
        if (hasFocus()) {
            painter.setPen(QPen(toQColor(kFrameFocused), 2));
            painter.drawRect(QRect(1, 1, width - 2, height - 2));
        } else {
            painter.setPen(QPen(toQColor(kFrame), 1));
            painter.drawRect(QRect(0, 0, width - 1, height - 1));
        }
        painter.restore();
    }
    if (isClearButtonShown()) {
        const Edges box = getClearButtonEdges();
        drawThickLine(painter, box.left, box.top, box.left + 12, box.top + 12, kClearCross);
        drawThickLine(painter, box.left, box.top + 12, box.left + 12, box.top, kClearCross);
    }
}

// Painted last, so that the preedit and the carets lie over the text and the frame.
void TextEditor::paintCaret(QPainter& painter) {
    const int caretHeight = lineHeight - fontDescent + 2;
    const int ascent = widths.getMetrics() ? widths.getMetrics()->ascent() : 0;
    // The preedit covers the row at the caret and does not push the text aside, so its box is
    // cleared to the background first. A 1-pixel line at the bottom of the row sets it apart from
    // the text.
    if (!preedit.empty() && hasFocus()) {
        QString shown = QString::fromStdU16String(preedit);
        int w = 0;
        for (char16_t c : preedit) w += getCharWidth(c);
        painter.fillRect(caretX, caretY, w, lineHeight, toQColor(backgroundColor));
        painter.setPen(toQColor(foregroundColor));
        painter.drawText(caretX, caretY + ascent, shown);
        painter.fillRect(caretX, caretY + lineHeight - 1, w, 1, toQColor(foregroundColor));
    }
    // A negative dropPosition means that there is no drop target. This second caret depends on
    // neither the focus nor the blinking.
    if (dropPosition >= 0) {
        const WindowPoint at = dropPoint;
        painter.fillRect(at.x, at.y, 2, caretHeight, toQColor(foregroundColor));
    }
    // caretShown is flipped by timer 3 in onTimer. When blinking is off its value does not count,
    // and the caret stays visible as long as the editor has the focus.
    if (hasFocus() && (caretShown || !caretBlinking)) {
        painter.fillRect(caretX, caretY, 2, caretHeight, toQColor(foregroundColor));
    }
}

}  // namespace editor
