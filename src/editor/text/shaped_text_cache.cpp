/*
 * Draws text from glyph runs kept per string, so a repaint need not lay the same string out again.
 * Both draw methods get their runs from shape, which looks a piece up or lays it out and stores
 * it. When shape returns null they fall back to drawText, so setFont must be given the painter's
 * font for the cache to take effect.
 */
#include "editor/text/shaped_text_cache.h"

#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QTextLayout>
#include <QTextLine>

namespace editor {

void ShapedTextCache::setFont(const QFont& newFont) {
    // The same font set again keeps the pieces; fonts that compare equal but differ in their
    // resolve mask start afresh.
    if (newFont == font && newFont.resolveMask() == font.resolveMask()) return;
    font = newFont;
    decorated = font.underline() || font.overline() || font.strikeOut();
    pieces.clear();
}

const ShapedTextCache::Shaped* ShapedTextCache::shape(QPainter& painter, const QString& text) {
    if (decorated || text.isEmpty() || painter.font() != font) return nullptr;
    auto found = pieces.constFind(text);
    if (found == pieces.constEnd()) {
        // A new piece arriving when 4096 are held drops them all, leaving just that one.
        if (pieces.size() >= kMaxPieces) pieces.clear();
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setNumColumns(static_cast<int>(text.size()));
        layout.endLayout();
        Shaped shaped;
        // A line separator ends the line early, making it shorter than the text. Such a piece is
        // stored too, without runs, so later calls reach drawText with no new layout.
        shaped.whole = line.textLength() == text.size();
        if (shaped.whole) shaped.runs = layout.glyphRuns();
        shaped.baseline = line.y() + line.ascent();
        shaped.advance = line.horizontalAdvance();
        shaped.height = line.height();
        // The key is copied: the caller's text may be a view of units it owns.
        found = pieces.insert(QString(text.constData(), text.size()), std::move(shaped));
    }
    return found->whole ? &*found : nullptr;
}

void ShapedTextCache::draw(QPainter& painter, int x, int baseline, const QString& text) {
    const Shaped* shaped = shape(painter, text);
    if (!shaped) {
        if (!text.isEmpty()) painter.drawText(x, baseline, text);
        return;
    }
    // Run positions count from the layout's top, so the origin is raised by the stored baseline:
    // baseline 50 with 12 stored gives y 38.
    const QPointF origin(x, baseline - shaped->baseline);
    for (const QGlyphRun& run : shaped->runs) painter.drawGlyphRun(origin, run);
}

void ShapedTextCache::drawRightAligned(QPainter& painter, const QRect& box, const QString& text) {
    if (drawDigitsRightAligned(painter, box, text)) return;
    const Shaped* shaped = shape(painter, text);
    // drawText clips to the box: a piece that does not fit is left to it.
    if (!shaped || shaped->advance > box.width() || shaped->height > box.height()) {
        if (!text.isEmpty()) painter.drawText(box, Qt::AlignRight | Qt::AlignTop, text);
        return;
    }
    // A box at x 0, 40 wide, with an advance of 24.5 starts the text at 15.5.
    const QPointF origin(box.x() + box.width() - shaped->advance, box.y());
    for (const QGlyphRun& run : shaped->runs) painter.drawGlyphRun(origin, run);
}

bool ShapedTextCache::drawDigitsRightAligned(QPainter& painter, const QRect& box, const QString& text) {
    // Ten is the size of the digits array; a single digit gains nothing here, being a piece of its
    // own already.
    if (text.size() < 2 || text.size() > 10) return false;
    const Shaped* digits[10];
    qreal advance = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        static const QString kDigits[10] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                            QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                            QStringLiteral("9")};
        digits[i] = shape(painter, kDigits[c - u'0']);
        if (!digits[i] || digits[i]->height > box.height()) return false;
        advance += digits[i]->advance;
    }
    // All checks come before the first glyph is drawn, so after false the caller can draw the
    // whole text without doubling it.
    if (advance > box.width()) return false;
    // For "1207" with digits 7 wide, the advance is 28, and a box 40 wide at x 0 starts at 12.
    qreal x = box.x() + box.width() - advance;
    for (qsizetype i = 0; i < text.size(); ++i) {
        for (const QGlyphRun& run : digits[i]->runs) painter.drawGlyphRun(QPointF(x, box.y()), run);
        x += digits[i]->advance;
    }
    return true;
}

}  // namespace editor
