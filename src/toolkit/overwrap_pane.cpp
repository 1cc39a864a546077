/*
 * Shows a pane over its neighbours by making the later siblings clip around it, and undoes that
 * when the pane hides. setVisible drives both directions: showOverlay fills clippedSiblings and
 * restoreSiblings empties it again. Clicks on the corner buttons come in through forwardCommand,
 * while forwardSize places the button that cornerMode picks.
 */
#include "toolkit/overwrap_pane.h"

#include <QWidget>
#include <algorithm>

#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr int kCornerButtonSize = 20;

}  // namespace

OverwrapPane::OverwrapPane() = default;

OverwrapPane::~OverwrapPane() = default;

void OverwrapPane::setVisible(bool visible) {
    Component::setVisible(visible);
    if (visible) {
        showOverlay();
    } else {
        restoreSiblings();
    }
}

bool OverwrapPane::create(HWND parent) {
    destroy();
    registerWindowClass("OverwrapPane", "", 0, IDC_ARROW);
    if (!createHostWindow(parent, WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 0, 0,
                          getClassName())) {
        return false;
    }
    // Hidden explicitly: Qt would show a child not yet hidden together with its parent.
    m_hWnd->hide();
    return true;
}

bool OverwrapPane::onCreate() {
    toggleButton.create(m_hWnd);
    closeButton.create(m_hWnd);
    // Both buttons start hidden; forwardSize shows the one the mode picks once the width is known.
    toggleButton.setVisible(false);
    closeButton.setVisible(false);
    return true;
}

void OverwrapPane::forwardCommand(WPARAM, LPARAM lParam) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (!control) return;
    if (control == closeButton.getHWND()) {
        setVisible(false);
    } else if (control == toggleButton.getHWND()) {
        // Siblings lose the added bit before onToggle runs, and showOverlay then reads the child
        // list afresh, so controls an override adds or restyles are taken into account.
        restoreSiblings();
        toggleButton.toggle();
        onToggle(toggleButton.isOn());
        showOverlay();
    }
}

LRESULT OverwrapPane::forwardSize(WPARAM, LPARAM lParam) {
    const int width = loWord(static_cast<WPARAM>(lParam));
    Button* button = cornerMode == 1 ? static_cast<Button*>(&closeButton)
                     : cornerMode == 2 ? static_cast<Button*>(&toggleButton)
                                       : nullptr;
    if (button) {
        // At a width of 300 the button covers x 280 to 299, flush with the right edge.
        button->setBounds(width - kCornerButtonSize, 0, kCornerButtonSize, kCornerButtonSize);
        button->setVisible(true);
    }
    return 0;
}

void OverwrapPane::onToggle(bool) {}

void OverwrapPane::showOverlay() {
    restoreSiblings();
    if (!m_hWnd) return;
    const std::vector<HWND> siblings = getChildWindows(getParentWindow(m_hWnd));
    auto self = std::find(siblings.begin(), siblings.end(), m_hWnd);
    if (self == siblings.end()) return;
    for (auto it = self + 1; it != siblings.end(); ++it) {
        const uint32_t style = getWindowStyle(*it);
        // A sibling that already had the bit is not recorded, or hiding the pane would strip a
        // style it had before.
        if (style & WS_CLIPSIBLINGS) continue;
        setWindowStyle(*it, style | WS_CLIPSIBLINGS);
        clippedSiblings.push_back({*it, getWindowSerial(*it)});
    }
    // Qt stacks widgets rather than clipping by style: the pane goes above its siblings.
    m_hWnd->raise();
}

void OverwrapPane::restoreSiblings() {
    for (auto it = clippedSiblings.rbegin(); it != clippedSiblings.rend(); ++it) {
        if (getWindowSerial(it->window) != it->serial || it->serial == 0) continue;
        // The style is read again here rather than saved earlier, so other bits changed while the
        // pane was up survive.
        setWindowStyle(it->window, getWindowStyle(it->window) & ~WS_CLIPSIBLINGS);
    }
    clippedSiblings.clear();
}

}  // namespace toolkit
