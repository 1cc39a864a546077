#pragma once
// Cutting logical lines into display rows for a width function, and the space width of a
// justified row. The layout is the only writer of WrapInfo's row fields.
#include "text/text_document.h"
#include "text/text_metrics.h"

namespace text {

// Set by the owner on every size or font change.
struct LayoutGeometry {
    int clientWidth = 0;
    int textAreaWidth = 0;
    int averageCharWidth = 0;
    int visibleRowCount = 0;
};

// What the scroll bars are given after a layout.
struct LayoutInfo {
    int contentWidth = 0;
    int totalRows = 0;
    int pageRows = 0;
    int viewWidth = 0;
    bool operator==(const LayoutInfo&) const = default;
};

struct LayoutResult {
    bool rowCountChanged = false;
    LayoutInfo info;
};

// Lays out the lines first .. last - 1 (0, 0: every line; a last past the entries means all
// entries, the sentinel included) and renumbers every later line.
LayoutResult layoutLines(TextDocument& document, const TextMetrics& metrics, const LayoutGeometry& geometry,
                         bool wordWrap, int firstLine, int lastLine);

// The width of a space in a display row: wider in a justified row that is not its line's last.
float getSpaceWidth(const TextDocument& document, const TextMetrics& metrics, int textAreaWidth, bool justify,
                    int line, int row);

// Width of text from the row's left edge, with tab stops every TAB width.
int measureRow(const TextMetrics& metrics, std::u16string_view row);

}  // namespace text
