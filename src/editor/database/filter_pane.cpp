#include "editor/database/filter_pane.h"

#include <algorithm>

#include "toolkit/base_window.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kMargin = 4;
constexpr int kRowHeight = 20;
constexpr int kTopSpace = 24;  // the corner button's strip

}  // namespace

FilterPane::FilterPane() = default;
FilterPane::~FilterPane() = default;

bool FilterPane::create(HWND parent) {
    // The class the pane's window is found by; the overlay base keeps the first name given.
    registerWindowClass("FilterPane", "", 0, IDC_ARROW);
    return OverwrapPane::create(parent);
}

void FilterPane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    OverwrapPane::forwardCommand(wParam, lParam);
    if (listener) listener->onFilterChanged(*this);
}

void FilterPane::addFilter(const std::string& name, Component& component) {
    criteria.push_back({name, &component, nullptr});
}

void FilterPane::pack() {
    if (!m_hWnd) return;
    const int width = std::max(getWidth() - 2 * kMargin, 0);
    int y = kTopSpace;
    for (Criterion& criterion : criteria) {
        if (!criterion.caption) criterion.caption = createStaticText(m_hWnd, criterion.name, kMargin, y, width, kRowHeight);
        else moveWindow(criterion.caption, kMargin, y + 2, width, kRowHeight - 2);
        y += kRowHeight;
        if (!criterion.component->getHWND()) criterion.component->create(m_hWnd);
        criterion.component->setBounds(kMargin, y, width, kRowHeight);
        y += kRowHeight + kMargin;
    }
    setSize(getWidth(), std::max(getHeight(), y + kMargin));
}

}  // namespace editor
