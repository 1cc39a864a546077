#pragma once
// The shaped glyphs of the text pieces the editor paints, kept per piece so that a repaint
// draws glyphs instead of shaping the same words again. A piece is shaped as QPainter::drawText
// shapes it (one unwrapped QTextLayout line in the same font), so what is drawn is the same.
// Fonts with underline, overline or strike-out, pieces with a line separator and painters in
// another font are drawn by QPainter::drawText directly.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QRect;

namespace editor {

class ShapedTextCache {
public:
    // Takes the painting font; what was shaped in another font is dropped.
    void setFont(const QFont& font);
    // As QPainter::drawText(x, baseline, text): the pen's colour, the left end at x. The text may
    // be raw data of the caller's (QString::fromRawData): what the cache keeps, it copies.
    void draw(QPainter& painter, int x, int baseline, const QString& text);
    // As QPainter::drawText(box, Qt::AlignRight | Qt::AlignTop, text).
    void drawRightAligned(QPainter& painter, const QRect& box, const QString& text);
    int size() const { return static_cast<int>(pieces.size()); }

private:
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal baseline = 0;  // the baseline of the runs' positions
        qreal advance = 0;   // the line's horizontal advance
        qreal height = 0;    // the line's height
        bool whole = true;   // false: the line does not hold the whole piece
    };
    // Pieces kept at most; beyond it the cache starts again (a screen holds a few hundred).
    static constexpr int kMaxPieces = 4096;

    // The shaped piece, or nullptr when drawText must draw it.
    const Shaped* shape(QPainter& painter, const QString& text);
    // Draws a number of ASCII digits from the digits' own shapes (a line number is new text on
    // every row, but its digits are not); false, and nothing drawn, for other text.
    bool drawDigitsRightAligned(QPainter& painter, const QRect& box, const QString& text);

    QFont font;
    bool decorated = false;
    QHash<QString, Shaped> pieces;
};

}  // namespace editor
