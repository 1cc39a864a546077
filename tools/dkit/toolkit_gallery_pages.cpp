/*
 * Puts together one of two gallery pages from separately rendered sections. A table of places
 * gives each section's render function, position and expected size, and the positions are derived
 * from the section sizes and checked at compile time. renderPage() renders the whole table first,
 * checking the actual sizes, and then creates the picture and paints the sections. A section that
 * fails therefore ends the call before the caller's picture is touched.
 */
#include "toolkit_gallery_pages.h"

#include <QImage>
#include <QPainter>

#include <vector>

#include "gallery_basic_controls.h"
#include "gallery_combos.h"
#include "gallery_panes.h"
#include "gallery_support.h"
#include "gallery_table.h"
#include "gallery_table_component.h"
#include "gallery_text_fields.h"
#include "gallery_tree.h"
#include "media/bitmap.h"

namespace toolkit_gallery {

namespace {

using SectionRenderer = std::optional<std::string> (*)(const Options&, QImage&);

// One section's place on a page: where its picture goes and the size it must have.
struct Place {
    const char* name;
    SectionRenderer render;
    int x;
    int y;
    int width;
    int height;
};

constexpr int kGap = 10;

// The basic controls are 300 high, so the lower row starts at 310. Along it the combo boxes start
// at 420 + 10 = 430 and the tree at 430 + 420 + 10 = 860.
constexpr int kControlsLowerRow = kBasicControlsHeight + kGap;
constexpr int kCombosX = kTextFieldsWidth + kGap;
constexpr int kTreeX = kCombosX + kCombosWidth + kGap;

// Equality is asked where a section must end exactly at the page edge, here 860 + 280 = 1140; the
// others may leave ground showing. Changing a section's size stops the build here until the page
// size or the layout fits again.
static_assert(kTreeX + kTreeSectionWidth == kControlsPageWidth);
static_assert(kBasicControlsWidth <= kControlsPageWidth);
static_assert(kControlsLowerRow + kTextFieldsHeight <= kControlsPageHeight);
static_assert(kControlsLowerRow + kCombosHeight <= kControlsPageHeight);
static_assert(kControlsLowerRow + kTreeSectionHeight <= kControlsPageHeight);

constexpr int kTablesLowerRow = PanesSectionHeight + kGap;
constexpr int kTableComponentX = kTableSectionWidth + kGap;

static_assert(PanesSectionWidth <= kTablesPageWidth);
// 450 + 560 = 1010 across and, two lines on, 430 + 420 = 850 down: the self-drawn tables fill the
// page's lower right corner exactly.
static_assert(kTableComponentX + kTableComponentSectionWidth == kTablesPageWidth);
static_assert(kTablesLowerRow + kTableSectionHeight <= kTablesPageHeight);
static_assert(kTablesLowerRow + kTableComponentSectionHeight == kTablesPageHeight);

std::vector<Place> controlsPlaces() {
    return {
        {"basic controls", renderBasicControlsSection, 0, 0, kBasicControlsWidth, kBasicControlsHeight},
        {"text fields", renderTextFieldsSection, 0, kControlsLowerRow, kTextFieldsWidth, kTextFieldsHeight},
        {"combo boxes", renderCombosSection, kCombosX, kControlsLowerRow, kCombosWidth, kCombosHeight},
        {"tree", renderTreeSection, kTreeX, kControlsLowerRow, kTreeSectionWidth, kTreeSectionHeight},
    };
}

std::vector<Place> tablesPlaces() {
    return {
        {"panes", renderPanesSection, 0, 0, PanesSectionWidth, PanesSectionHeight},
        {"table", renderTableSection, 0, kTablesLowerRow, kTableSectionWidth, kTableSectionHeight},
        {"self-drawn tables", renderTableComponentSection, kTableComponentX, kTablesLowerRow,
         kTableComponentSectionWidth, kTableComponentSectionHeight},
    };
}

}  // namespace

std::optional<std::string> renderPage(GalleryPage page, const Options& options, Bitmap& picture) {
    const bool controls = page == GalleryPage::Controls;
    const std::vector<Place> places = controls ? controlsPlaces() : tablesPlaces();
    std::vector<QImage> sections;
    sections.reserve(places.size());
    for (const Place& place : places) {
        QImage section;
        if (auto error = place.render(options, section)) return error;
        // The compile-time checks cover the declared sizes, not what a renderer really returns. A
        // larger image would run over its neighbours, so a mismatch in either direction is an
        // error.
        if (section.width() != place.width || section.height() != place.height) {
            return std::string("the ") + place.name + " section is " + std::to_string(section.width()) + " x " +
                   std::to_string(section.height()) + ", not " + std::to_string(place.width) + " x " +
                   std::to_string(place.height);
        }
        sections.push_back(std::move(section));
    }

    const int width = controls ? kControlsPageWidth : kTablesPageWidth;
    const int height = controls ? kControlsPageHeight : kTablesPageHeight;
    if (!picture.create(width, height)) return std::string("no picture memory");
    QImage& canvas = picture.getImage();
    canvas.fill(groundColor(options.dark));
    QPainter painter(&canvas);
    // Every place added exactly one image or ended the call, so index i means the same section in
    // both vectors.
    for (size_t i = 0; i < places.size(); ++i) painter.drawImage(places[i].x, places[i].y, sections[i]);
    painter.end();
    return std::nullopt;
}

}  // namespace toolkit_gallery
