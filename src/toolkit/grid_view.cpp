/*
 * Lays out the views of an owned adapter in wrapping rows, and does so again when the adapter is
 * replaced or the window is resized, asking the adapter for its views afresh on each run.
 */
#include "toolkit/grid_view.h"

#include <algorithm>

namespace toolkit {

GridView::GridView() { registerWindowClass("GridView", "", 0, IDC_ARROW); }

GridView::~GridView() { GridView::destroy(); }

void GridView::setAdapter(Adapter* newAdapter) {
    adapter.reset(newAdapter);
    layout();
}

LRESULT GridView::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

void GridView::layout() {
    if (!adapter || !m_hWnd) return;
    const int width = getWidth();
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    const int count = adapter->getCount();
    for (int i = 0; i < count; ++i) {
        Component* view = adapter->getView(i, nullptr, this);
        if (!view) continue;
        // A view that wraps is placed again as the first of its new row.
        for (int pass = 0; pass < 2; ++pass) {
            view->setLocation(x, y);
            rowHeight = std::max(rowHeight, view->getHeight());
            const int step = view->getWidth() + spacing;
            // The spacing after a view counts towards the fit. With width 100 and spacing 10, two
            // 40-wide views fill a row (50 + 50 <= 100) and a third wraps.
            if (x < 1 || x + step <= width) {
                x += step;
                break;
            }
            x = 0;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
    }
}

}  // namespace toolkit
