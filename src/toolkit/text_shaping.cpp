/*
 * Chooses between shaped and unshaped drawing for a text widget by setting or clearing one bit of
 * its font's style strategy. Two facts feed the choice: whether the face's tables allow it, found
 * once per face by drawsSameUnshaped, and whether a mark has entered the text, kept in the marks
 * flag. The note methods update that flag, and followFont turns both facts into the font.
 */
#include "toolkit/text_shaping.h"

#include <QByteArray>
#include <QRawFont>
#include <QWidget>
#include <map>

namespace toolkit {

namespace {

// Whether the substitutions of a GSUB table only compose marks (ccmp) or serve vertical text;
// a table too short for its feature list answers false.
bool substitutesOnlyMarksOrVertical(const QByteArray& table) {
    if (table.isEmpty()) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(table.constData());
    const qsizetype size = table.size();
    const auto read16 = [bytes](qsizetype at) { return static_cast<qsizetype>(bytes[at] << 8 | bytes[at + 1]); };
    // The feature list offset sits at byte 6 of the header, which is 10 bytes long in its basic
    // form.
    if (size < 10) return false;
    const qsizetype list = read16(6);
    if (list == 0) return true;
    if (list + 2 > size) return false;
    const qsizetype count = read16(list);
    // Each feature record takes 6 bytes, a 4-byte tag and a 2-byte offset, after the 2-byte count.
    // Checking the whole list here keeps the tag reads below within the table.
    if (list + 2 + 6 * count > size) return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView tag(table.constData() + list + 2 + 6 * i, 4);
        if (tag != "ccmp" && tag != "vert" && tag != "vrt2" && tag != "vkna" && tag != "vrtr") return false;
    }
    return true;
}

}  // namespace

bool drawsSameUnshaped(const QFont& font) {
    // Text widgets live on the GUI thread; the answer depends on the face, not on its size.
    static std::map<QString, bool> known;
    const QString face = QStringLiteral("%1|%2|%3|%4")
                             .arg(font.family())
                             .arg(static_cast<int>(font.weight()))
                             .arg(font.italic() ? 1 : 0)
                             .arg(font.stretch());
    if (const auto found = known.find(face); found != known.end()) return found->second;
    QFont probe = font;
    // The strategy is not part of the cache key, so the probe drops it; the answer then does not
    // depend on whether the caller's font already avoids shaping.
    probe.setStyleStrategy(QFont::PreferDefault);
    const QRawFont raw = QRawFont::fromFont(probe);
    // A face that cannot be opened counts as needing shaping, and that answer is cached too.
    const bool same = raw.isValid() && raw.fontTable("GPOS").isEmpty() && raw.fontTable("kern").isEmpty() &&
                      substitutesOnlyMarksOrVertical(raw.fontTable("GSUB"));
    known.emplace(face, same);
    return same;
}

bool holdsMarks(QStringView text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x300) continue;  // nothing below the combining diacritical marks is one
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // The joiners are format characters, not marks, so the category test below would miss
        // them.
        if (c == 0x200C || c == 0x200D) return true;
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            break;
        }
    }
    return false;
}

void TextShaping::noteEnteringText(QStringView text, bool replacing) {
    const bool before = marks;
    // Forgetting the marks before the scan lets a replacing text without any bring unshaped
    // drawing back.
    if (replacing) marks = false;
    marks = marks || holdsMarks(text);
    if (marks != before) followFont();
}

bool TextShaping::isShapingText() const { return !(widget->font().styleStrategy() & QFont::PreferNoShaping); }

void TextShaping::followFont() {
    const QFont font = widget->font();
    const bool unshaped = !marks && drawsSameUnshaped(font);
    const auto strategy = static_cast<int>(font.styleStrategy());
    // Stopping when the bit is already right spares a new layout and ends the recursion that
    // setFont starts.
    if (unshaped == ((strategy & QFont::PreferNoShaping) != 0)) return;
    QFont changed = font;
    changed.setStyleStrategy(static_cast<QFont::StyleStrategy>(unshaped ? (strategy | QFont::PreferNoShaping)
                                                                        : (strategy & ~QFont::PreferNoShaping)));
    // The font change comes back here through changeEvent and finds nothing more to do.
    widget->setFont(changed);
}

void TextShaping::noteEnteredText(QStringView text) {
    // Once a mark is known the scan is skipped. This path never clears the flag; only a replacing
    // noteEnteringText does.
    if (!marks && holdsMarks(text)) noteMarkEntered();
}

void TextShaping::noteMarkEntered() {
    if (marks) return;
    marks = true;
    followFont();
}

void noteEnteringText(QWidget* widget, QStringView text, bool replacing) {
    // The cast goes sideways from QWidget to the TextShaping base of the same object and gives
    // null for widgets without one.
    if (auto* shaping = dynamic_cast<TextShaping*>(widget)) shaping->noteEnteringText(text, replacing);
}

}  // namespace toolkit
