// The shaped-text cache draws exactly what QPainter::drawText draws: ligatures, Japanese,
// right-to-left and combining text, fallback fonts, right-aligned numbers, underlined fonts and
// line separators; and a second draw from the cache matches the first.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/text/shaped_text_cache.h"

namespace editor_test {
namespace {

QImage drawn(const QFont& font, const std::function<void(QPainter&)>& draw) {
    QImage image(160, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 200));
    draw(painter);
    return image;
}

// The font as a painter holds it once set (the cache draws only in the painter's own font).
QFont editorFont(bool underline = false) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    font.setKerning(false);
    font.setUnderline(underline);
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(font);
    return painter.font();
}

TEST(ShapedTextCache, DrawsAsDrawText) {
    const QString pieces[] = {QStringLiteral("office fifty"), QString::fromUtf8("ダンジョンの宝箱"),
                              QString::fromUtf8("مرحبا abc"),   QString::fromUtf8("e\u0301a\u0308 x"),
                              QString::fromUtf8("한글 Ωλ"),      QString::fromUtf8("a\u2028b")};
    for (bool underline : {false, true}) {
        const QFont font = editorFont(underline);
        editor::ShapedTextCache cache;
        cache.setFont(font);
        for (const QString& piece : pieces) {
            const QImage expected = drawn(font, [&](QPainter& p) { p.drawText(3, 15, piece); });
            for (int pass = 0; pass < 2; ++pass) {  // shaped, then from the cache
                EXPECT_EQ(drawn(font, [&](QPainter& p) { cache.draw(p, 3, 15, piece); }), expected)
                    << piece.toStdString() << " underline " << underline << " pass " << pass;
            }
        }
        EXPECT_EQ(cache.size() > 0, !underline);  // the plain font's pieces went through the cache
    }
}

// A piece given as raw data of the caller's buffer is kept under a copy: the buffer changing
// afterwards neither loses the piece nor makes another text find it.
TEST(ShapedTextCache, RawDataPiecesAreKeptUnderACopy) {
    const QFont font = editorFont();
    editor::ShapedTextCache cache;
    cache.setFont(font);
    std::u16string buffer = u"alpha";
    const auto raw = [&] { return QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), 5); };
    (void)drawn(font, [&](QPainter& p) { cache.draw(p, 3, 15, raw()); });
    buffer = u"omega";
    for (const QString& piece : {QStringLiteral("alpha"), QStringLiteral("omega")}) {
        const QImage expected = drawn(font, [&](QPainter& p) { p.drawText(3, 15, piece); });
        EXPECT_EQ(drawn(font, [&](QPainter& p) { cache.draw(p, 3, 15, piece); }), expected) << piece.toStdString();
    }
    EXPECT_EQ(cache.size(), 2);
}

TEST(ShapedTextCache, RightAlignedNumbersAsDrawText) {
    const QFont font = editorFont();
    editor::ShapedTextCache cache;
    cache.setFont(font);
    for (const QString& number : {QStringLiteral("7"), QStringLiteral("1234"), QStringLiteral("90817"),
                                  QStringLiteral("123456789012"), QStringLiteral("12a")}) {
        const QRect box(0, 2, 40, 16);  // the last one does not fit and is clipped
        const QImage expected = drawn(font, [&](QPainter& p) { p.drawText(box, Qt::AlignRight | Qt::AlignTop, number); });
        EXPECT_EQ(drawn(font, [&](QPainter& p) { cache.drawRightAligned(p, box, number); }), expected)
            << number.toStdString();
    }
}

}  // namespace
}  // namespace editor_test
