#include "media/log_font.h"

#include <cstdlib>

QString mapFontFace(const std::u16string& face) {
    const QString name = QString::fromStdU16String(face);
    if (name.contains(u"Mincho", Qt::CaseInsensitive) || name.contains(QString::fromUtf8("明朝")))
        return QStringLiteral("IPAMincho");
    if (name.contains(u"Gothic", Qt::CaseInsensitive) ||
        name.contains(QString::fromUtf8("ゴシック")))
        return QStringLiteral("IPAGothic");
    return QStringLiteral("DejaVu Sans");
}

QFont toQFont(const LogFont& font) {
    QFont result(mapFontFace(font.face));
    result.setPixelSize(font.height == 0 ? 12 : std::abs(font.height));
    const int weight = font.weight <= 0 ? 400 : std::min(std::max(font.weight, 100), 900);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    result.setHintingPreference(QFont::PreferFullHinting);
    result.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferAntialias |
                                                              QFont::NoSubpixelAntialias));
    return result;
}
