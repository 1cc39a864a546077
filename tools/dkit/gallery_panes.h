#pragma once
// The panes section of the toolkit gallery: tabbed panes, channel panes, a tool window, the
// check-box lists, a wrapping grid and a two-row cool bar, shown offscreen in fixed states.
//
// The picture is 1000 x 420 on the gallery's grey ground; client pixels of the windows:
//   (10, 10)    a tabbed pane at the top, 300 x 110: three closable tabs, the first selected,
//               the pointer on the close box of the third.
//   (10, 130)   a tabbed pane at the left, 145 x 140: a Japanese and a Latin title.
//   (165, 130)  a tabbed pane at the right, 145 x 140.
//   (320, 10)   a folded channel pane: its 24-pixel strip, 260 high.
//   (354, 10)   a channel pane pinned open on its first tab: strip, caption, page 180 wide.
//   (10, 290)   a tool window with a tool bar from a 160 x 16 strip drawn in code: buttons 3
//               and 4 disabled, button 2 checked, a separator after button 2.
//   (10, 340)   a cool bar 300 wide: two bands on the first row, one on the second.
//   (580, 10)   a check-box list, 360 x 130: six boxes, 0, 2 and 4 ticked.
//   (580, 150)  a check-box list with highlightMask 3 and nothing ticked: boxes 0 and 1 marked.
//   (580, 290)  a grid view 200 x 120 whose seven coloured views wrap into rows.
#include <QImage>

#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

inline constexpr int PanesSectionWidth = 1000;
inline constexpr int PanesSectionHeight = 420;

// The error text when a window could not be shown.
std::optional<std::string> renderPanesSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
