/*
 * Arranges child windows in rows and sizes the bar to fit them. Adding a band or resizing the bar
 * runs the layout, which stores a rectangle per band; painting and the band queries only read
 * those results. A bar must be created before bands are added, and creating it again forgets the
 * old bands.
 */
#include "toolkit/cool_bar.h"

#include <QWidget>

#include <algorithm>

#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr int SeparatorWidth = 1;

}  // namespace

CoolBar::CoolBar() {
    registerWindowClass("ReBarWindow32", "", 0, IDC_ARROW);
    setBackgroundColor(getSysColor(COLOR_BTNFACE));
}

CoolBar::~CoolBar() { CoolBar::destroy(); }

bool CoolBar::create(HWND parent, int id) {
    destroy();
    bands.clear();
    rowCount = 0;
    if (!createHostWindow(parent, Style, 0, 0, 0, 0, "", id)) return false;
    setWindowExStyle(m_hWnd, getWindowExStyle(m_hWnd) | WS_EX_TOOLWINDOW);
    return true;
}

int CoolBar::getHeight() const { return m_hWnd ? getWindowRect(m_hWnd).height : 0; }

bool CoolBar::addBand(HWND child, int bandId, bool startNewRow) {
    if (!m_hWnd || !child) return false;
    Band band;
    band.child = child;
    band.id = bandId;
    band.style = RBBS_CHILDEDGE | (startNewRow ? RBBS_BREAK : 0u);
    // The child's size is read only here. Resizing the child later does not change its band, and
    // the next layout moves it back to these values.
    const Rect client = getClientRect(child);
    band.width = client.width;
    band.minChildHeight = client.height;
    // Qt hides a widget when its parent changes, so the child has to be shown again.
    if (child->parentWidget() != m_hWnd) {
        child->setParent(m_hWnd);
        child->show();
    }
    bands.push_back(band);
    layout();
    return true;
}

int CoolBar::getRowCount() const { return rowCount; }

Rect CoolBar::getBandRect(int index) const {
    return index >= 0 && index < getBandCount() ? bands[static_cast<size_t>(index)].rect : Rect();
}

void CoolBar::layout() {
    if (!m_hWnd) return;
    // Rows first: each row's bands and its height.
    std::vector<std::pair<size_t, size_t>> rows;  // [first, end) band indexes
    for (size_t i = 0; i < bands.size(); ++i) {
        // The first band opens a row with or without RBBS_BREAK, so a break on it adds no empty
        // row.
        if (rows.empty() || (bands[i].style & RBBS_BREAK)) rows.emplace_back(i, i);
        rows.back().second = i + 1;
    }
    int y = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        int height = 0;
        for (size_t i = rows[row].first; i < rows[row].second; ++i) height = std::max(height, bands[i].minChildHeight);
        int x = 0;
        for (size_t i = rows[row].first; i < rows[row].second; ++i) {
            Band& band = bands[i];
            band.rect = Rect(x, y, band.width, height);
            // The child keeps its own height at the top of the row, while the band's rectangle
            // spans the full row height.
            moveWindow(band.child, x, y, band.width, band.minChildHeight);
            x += band.width + SeparatorWidth;
        }
        // Row heights of 26 and 20 put the second row at y 27 and give a total of 47, as the last
        // row adds no separator.
        y += height + (row + 1 < rows.size() ? SeparatorWidth : 0);
    }
    rowCount = static_cast<int>(rows.size());
    const int oldHeight = getHeight();
    // A layout run again by this resize finds the height already equal, so it neither resizes nor
    // notifies again.
    if (y != oldHeight) {
        setWindowSize(m_hWnd, m_hWnd->width(), y);
        NotifyHeader header{m_hWnd, static_cast<uintptr_t>(getDlgCtrlId(m_hWnd)), RBN_HEIGHTCHANGE};
        sendMessage(getParent(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    repaint(nullptr, false);
}

LRESULT CoolBar::forwardSize(WPARAM, LPARAM) {
    // The bar keeps the height of its rows whatever height it is given.
    layout();
    return 0;
}

void CoolBar::paintSeparators() {
    const Rect client = getClientRect(m_hWnd);
    Graphics surface(client.width, client.height);
    surface.setFillColor(backgroundColor);
    surface.fillRect(0, 0, client.width, client.height);
    const COLORREF line = getSysColor(COLOR_GRAYTEXT);
    for (size_t i = 0; i < bands.size(); ++i) {
        const Rect& r = bands[i].rect;
        // Right of each band, and above each row but the first.
        surface.drawLine(r.right(), r.top(), r.right(), r.bottom(), line);
        // Only the band that starts a row draws the line above it, in the pixel layout left free:
        // y 26 for a row at 27.
        if (r.top() > 0 && (bands[i].style & RBBS_BREAK)) surface.drawLine(0, r.top() - 1, client.width, r.top() - 1, line);
    }
    drawSurface(m_hWnd, surface);
}

LRESULT CoolBar::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Painting fills the whole client area, so a separate erase would only add flicker.
        return 1;
    case WM_PAINT:
        paintSeparators();
        return 0;
    default:
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
}

}  // namespace toolkit
