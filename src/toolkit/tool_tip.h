#pragma once
// Tooltips of toolkit windows: plain text (escaped), line breaks kept, wrapped at 320 pixels,
// shown over the window's client area after the window's initial delay.
#include <QString>

#include <string>

class QHelpEvent;
class QWidget;

namespace toolkit {

inline constexpr int kToolTipWidth = 320;

// The rich-text form of a plain tip: escaped, wrapped at kToolTipWidth in the tooltip font,
// line breaks kept.
QString toolTipMarkup(const std::string& text);
// Starts the initial-delay timer of the tip; true when the window has a tip.
bool scheduleToolTip(QWidget* window, QHelpEvent* event);

}  // namespace toolkit
