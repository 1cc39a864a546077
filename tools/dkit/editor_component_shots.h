#pragma once
// `dkit editor shot --open icon-dialog[:N]|components`: the "Select Icon" dialog over the
// project's icon sheet with icon N chosen, and a gallery of the sheet pages' shared components
// (ability grid, dice windows, class check boxes, description window and pane, encounter table,
// icon panes) over the project's lists.
#include <optional>
#include <string>

class QPixmap;

namespace dkit {

bool isComponentShot(const std::string& open);
// Grabs the picture; an error text, or nullopt.
std::optional<std::string> shootComponents(const std::string& open, QPixmap& picture);

}  // namespace dkit
