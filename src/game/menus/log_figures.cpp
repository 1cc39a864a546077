/*
 * Draws a label and value pair for a model window and joins such figures, or a list's rows, into
 * transcript events; without an event sink the report functions return before building any text.
 */
#include "game/menus/log_figures.h"

#include "game/windows/list_adapter.h"
#include "game/windows/play_events.h"
#include "media/graphics.h"

namespace game {

namespace {

constexpr COLORREF kLabelColor = makeColor(50, 120, 255);

}  // namespace

void drawLogFigure(Graphics& g, const std::pair<std::u16string, std::u16string>& figure, int left, int labelY, int right,
                   int valueY, COLORREF valueColor) {
    g.setTextAlign(TextAlignLeft);
    g.setTextColor(kLabelColor);
    g.drawString(figure.first, left, labelY);
    g.setTextAlign(TextAlignRight);
    g.setTextColor(valueColor);
    g.drawString(figure.second, right, valueY);
    g.setTextAlign(TextAlignLeft);
}

void reportEntries(std::u16string_view name, Adapter& rows) {
    if (!hasPlayEventSink()) return;
    std::u16string payload(name);
    // The name already stands in the payload, so each row can take a leading separator: name A
    // with rows x and y gives A|x|y, and an empty list gives A alone.
    for (int i = 0; i < rows.getCount(); ++i) payload += kPlayEntrySeparator + rows.getItemText(i);
    reportPlayEvent("entries", payload);
}

void reportFigures(const LogFigures& figures) {
    if (!hasPlayEventSink()) return;
    std::u16string payload;
    for (size_t i = 0; i < figures.size(); ++i) {
        if (i > 0) payload += kPlayEntrySeparator;
        payload += figures[i].first + u" " + figures[i].second;
    }
    reportPlayEvent("figures", payload);
}

}  // namespace game
