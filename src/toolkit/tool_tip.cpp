/*
 * Shows a window's plain tip text as escaped rich text, wrapped to a fixed pixel width, once the
 * window's own delay is over. The markup is built when the help event arrives, and a single-shot
 * timer then carries it, with the pointer position, until it is due. Wrapping is measured in the
 * tooltip font, so the pre style of the markup only has to keep the breaks already made.
 */
#include "toolkit/tool_tip.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include "toolkit/base_window.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// Greedy wrap of one paragraph: at spaces where there are some, else between characters.
QStringList wrapParagraph(const QString& paragraph, const QFontMetrics& metrics) {
    QStringList lines;
    QString line;
    const bool hasSpaces = paragraph.contains(QLatin1Char(' '));
    const QStringList pieces = hasSpaces ? paragraph.split(QLatin1Char(' ')) : QStringList();
    auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= kToolTipWidth; };
    if (hasSpaces) {
        for (const QString& word : pieces) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word that is too wide by itself still goes on a line whole: the empty-line test
            // stops a blank line from being put before it.
            if (!line.isEmpty() && !fits(candidate)) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
    } else {
        for (const QChar unit : paragraph) {
            // A low surrogate stays with the unit before it, so a surrogate pair is not split
            // between two lines.
            if (!line.isEmpty() && !fits(line + unit) && !unit.isLowSurrogate()) {
                lines << line;
                line.clear();
            }
            line += unit;
        }
    }
    lines << line;
    return lines;
}

}  // namespace

QString toolTipMarkup(const std::string& text) {
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    for (const QString& paragraph : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        lines << wrapParagraph(paragraph, metrics);
    }
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QLatin1Char('\n')).toHtmlEscaped() +
           QStringLiteral("</p>");
}

bool scheduleToolTip(QWidget* window, QHelpEvent* event) {
    const auto* object = dynamic_cast<const BaseWindow*>(findObject(window));
    if (!object || object->getToolTipText().empty()) return false;
    const QPoint where = event->globalPos();
    QPointer<QWidget> guard(window);
    const QString markup = toolTipMarkup(object->getToolTipText());
    QTimer::singleShot(std::max(object->getToolTipDelay(), 0), window, [guard, where, markup] {
        // The pointer may have left during the delay; then the tip is dropped.
        if (!guard || !guard->underMouse()) return;
        QToolTip::showText(where, markup, guard, guard->rect());
    });
    return true;
}

}  // namespace toolkit
