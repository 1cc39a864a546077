#include "media/log_font.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>
#include <QGuiApplication>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

QString mapThroughTable(const QString& name) {
    if (name.contains(u"Mincho", Qt::CaseInsensitive) || name.contains(QString::fromUtf8("明朝")))
        return QStringLiteral("IPAMincho");
    if (name.contains(u"Gothic", Qt::CaseInsensitive) ||
        name.contains(QString::fromUtf8("ゴシック")))
        return QStringLiteral("IPAGothic");
    return QStringLiteral("DejaVu Sans");
}

// Whether the face is an installed family (exact name), asked once per name; script threads
// draw text too, hence the lock.
bool isInstalledFamily(const QString& name) {
    static std::mutex mutex;
    static std::map<QString, bool> known;
    if (!QGuiApplication::instance()) return false;
    std::lock_guard lock(mutex);
    auto it = known.find(name);
    if (it == known.end()) {
        it = known.emplace(name, QFontDatabase::families().contains(name, Qt::CaseSensitive)).first;
    }
    return it->second;
}

}  // namespace

QString mapFontFace(const std::u16string& face) {
    const QString name = QString::fromStdU16String(face);
    if (!name.isEmpty() && isInstalledFamily(name)) return name;
    return mapThroughTable(name);
}

QFont toQFont(const LogFont& font) {
    QFont result(mapFontFace(font.face));
    result.setPixelSize(font.height == 0 ? 12 : std::abs(font.height));
    const int weight = font.weight <= 0 ? 400 : std::min(std::max(font.weight, 100), 900);
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    // Vertical hinting only: full hinting rounds IPAGothic's low strokes away at the small sizes
    // (at 12 and 9 pixels "_" is drawn zero rows high); vertical hinting keeps every stroke on
    // whole rows.
    result.setHintingPreference(QFont::PreferVerticalHinting);
    result.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferAntialias |
                                                              QFont::NoSubpixelAntialias));
    return result;
}

QFont toMeasuringQFont(const LogFont& font) {
    QFont result = toQFont(font);
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}
