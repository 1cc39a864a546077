#pragma once
// The two gallery pages (`dkit toolkit gallery --controls` and `--tables`): the gallery sections
// rendered one after another and composed into one picture of fixed size and layout on the
// gallery's grey ground (dark with the dark theme), 10 pixels between sections.
//
// Controls page, 1140 x 530:
//   (0, 0)      the basic controls, 880 x 300 (gallery_basic_controls.h)
//   (0, 310)    the text fields, 420 x 220 (gallery_text_fields.h)
//   (430, 310)  the combo boxes, 420 x 170 (gallery_combos.h)
//   (860, 310)  the tree, 280 x 200 (gallery_tree.h)
// Tables page, 1010 x 850:
//   (0, 0)      the panes, 1000 x 420 (gallery_panes.h)
//   (0, 430)    the table and its tool bar, 440 x 300 (gallery_table.h)
//   (450, 430)  the self-drawn tables, 560 x 420 (gallery_table_component.h)
#include <optional>
#include <string>

#include "toolkit_gallery.h"

class Bitmap;

namespace toolkit_gallery {

enum class GalleryPage { Controls, Tables };

inline constexpr int kControlsPageWidth = 1140;
inline constexpr int kControlsPageHeight = 530;
inline constexpr int kTablesPageWidth = 1010;
inline constexpr int kTablesPageHeight = 850;

// Renders every section of the page and composes them into `picture`. The error text when a
// section's windows could not be shown or a section came back in another size than its place.
std::optional<std::string> renderPage(GalleryPage page, const Options& options, Bitmap& picture);

}  // namespace toolkit_gallery
