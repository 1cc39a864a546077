#pragma once
// The figures of the logs' model windows: labels in the log's blue at the left, values
// right-aligned, and their transcript events.
#include <string>
#include <utility>
#include <vector>

#include "media/color.h"

class Graphics;

namespace game {

class Adapter;

// Label and value, in drawing order.
using LogFigures = std::vector<std::pair<std::u16string, std::u16string>>;

// Draws a label at (left, labelY) and its value ending at right on valueY; the text
// alignment is left again afterwards.
void drawLogFigure(Graphics& g, const std::pair<std::u16string, std::u16string>& figure, int left, int labelY, int right,
                   int valueY, COLORREF valueColor);

// `entries NAME|ROW...` with the rows as shown, and `figures LABEL VALUE|...`.
void reportEntries(std::u16string_view name, Adapter& rows);
void reportFigures(const LogFigures& figures);

}  // namespace game
