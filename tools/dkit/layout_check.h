#pragma once
// `dkit editor shot --layout`: the faults of the shown window's layout, checked just before its
// picture is taken. A fault is a visible control not wholly inside its parent's client area, a
// caption, header or visible cell text wider than its control, or a caption that the current
// language does not give (a text key shown as it is, or Japanese script in the English
// interface). Data texts (fields, choices) are not captions.
#include <string>
#include <vector>

class QPixmap;
class QWidget;

namespace dkit {

// The faults of the window and its controls, one line each.
std::vector<std::string> layoutFaults(QWidget* window);

// While on, grabShown notes the faults of each window it takes a picture of.
void setLayoutChecked(bool on);
// The faults noted since setLayoutChecked(true).
const std::vector<std::string>& notedLayoutFaults();
// The window's picture (and its faults noted while checking is on).
QPixmap grabShown(QWidget* window);

}  // namespace dkit
