#include "toolkit/dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "foundation/file_logger.h"
#include "platform/main_thread.h"
#include "toolkit/dialog_host.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/property_sheet.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_class.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr uint32_t kDialogStyle = 0x82CF0000u;
constexpr uint32_t kFixedFrameStyle = 0x82C80000u;

bool isEndedByCancel(int result) { return result == 0 || result == IDCANCEL || result == Dialog::CancelId; }

bool onOtherThread() {
    return QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread();
}

// The window flags from the style bits: a title with the system menu and a close box, the
// minimize and maximize boxes following their bits (the flags as Qt keeps them, so that
// unchanged bits compare equal).
Qt::WindowFlags frameFlags(uint32_t style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Sets the window flags of a dialog window from its style. New flags hide a shown window (Qt
// makes its native window again), and a window hidden and shown again at once can stay unmapped
// under a window manager, the editor frozen behind an invisible modal dialog: a dialog gets its
// flags before it is first shown (createHost, centerOn). A shown window whose style changed
// anyway is shown again with the focus it had.
void applyFrameFlags(HWND window) {
    if (!window->isWindow()) return;
    const Qt::WindowFlags flags = frameFlags(getWindowStyle(window));
    if (window->windowFlags() == flags) return;
    const bool shown = window->isVisible();
    QWidget* const focused = window->focusWidget();
    window->setWindowFlags(flags);
    if (!shown) return;
    window->show();
    if (focused && focused != window && window->isAncestorOf(focused)) focused->setFocus();
}

// Frame hints from the style bits: the window flags, and no sizing border gives a fixed size.
void applyFrameHints(HWND window) {
    if (!window->isWindow()) return;
    applyFrameFlags(window);
    const uint32_t style = getWindowStyle(window);
    if (!(style & WS_THICKFRAME)) {
        window->setFixedSize(window->size());
    } else {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The control a dialog starts with when its WM_INITDIALOG answers true and it set no focus
// itself: the first in the focus chain that takes the focus from the keyboard (a field, a box,
// not a button), as the window's activation would choose.
QWidget* firstKeyboardControl(HWND host) {
    for (QWidget* w = host->nextInFocusChain(); w && w != host; w = w->nextInFocusChain()) {
        if (!host->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(host)) return w;
    }
    return nullptr;
}

Rect screenArea(HWND near) {
    const QScreen* screen = near && near->screen() ? near->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return Rect(area.x(), area.y(), area.width(), area.height());
}

}  // namespace

int dialogUnitsToPixelsX(int units) {
    const QFontMetrics metrics(toMeasuringQFont(LogFont{}));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return units * letters / (52 * 4);
}

int dialogUnitsToPixelsY(int units) {
    const QFontMetrics metrics(toMeasuringQFont(LogFont{}));
    return units * metrics.height() / 8;
}

Dialog::Dialog() = default;

Dialog::~Dialog() {
    if (destroyedFlag) *destroyedFlag = true;
    if (!m_hWnd) return;
    HWND window = m_hWnd;
    if (auto* host = dynamic_cast<DialogHost*>(window); host && !modeless && !propertyPage) {
        if (WindowRecord* record = findRecord(window)) record->object = nullptr;
        m_hWnd = nullptr;
        host->done(0);
        return;
    }
    destroyWindow(window);
    m_hWnd = nullptr;
}

void Dialog::setBackgroundColor(COLORREF color) {
    cancelButton.setBackgroundColor(color);
    okButton.setBackgroundColor(color);
    applyButton.setBackgroundColor(color);
    WinApiWindow::setBackgroundColor(color);
}

bool Dialog::close(int result) {
    HWND window = m_hWnd;
    if (!window) return true;
    if (modeless || propertyPage) {
        destroyWindow(window);
    } else if (auto* host = dynamic_cast<DialogHost*>(window)) {
        endResult = result;
        ended = true;
        host->done(result);
    }
    m_hWnd = nullptr;
    return true;
}

void Dialog::setTitle(const char* title) { setWindowText(m_hWnd, std::string(title ? title : "")); }

void Dialog::setTitleString(const std::string& title) { setWindowText(m_hWnd, title); }

void Dialog::setDialogLocation(int x, int y) { setWindowPosition(m_hWnd, x, y); }

void Dialog::setDialogSize(int width, int height) { setWindowSize(m_hWnd, width, height); }

void Dialog::setDialogBounds(int x, int y, int width, int height) { moveWindow(m_hWnd, x, y, width, height); }

void Dialog::repaintDialog() { invalidateRect(m_hWnd); }

void Dialog::centerOnScreen() {
    if (!m_hWnd) return;
    centerOn(m_hWnd->width(), m_hWnd->height(), nullptr);
}

void Dialog::centerOn(int clientWidth, int clientHeight, HWND reference) {
    if (!m_hWnd) return;
    // Shown here (also during WM_INITDIALOG, so that the controls are laid out for the shown
    // size): with the window flags of its style from the start, it is shown only once.
    applyFrameFlags(m_hWnd);
    m_hWnd->resize(std::max(clientWidth, 0), std::max(clientHeight, 0));
    const Rect r = reference ? getWindowRect(reference) : screenArea(m_hWnd);
    const QRect frame = m_hWnd->frameGeometry();
    const int frameWidth = clientWidth + (frame.width() - m_hWnd->width());
    const int frameHeight = clientHeight + (frame.height() - m_hWnd->height());
    m_hWnd->move(r.x + (r.width - frameWidth) / 2, r.y + (r.height - frameHeight) / 2);
    if (!propertyPage) m_hWnd->show();
}

LRESULT Dialog::windowProc(HWND, UINT, WPARAM, LPARAM) {
    markNotHandled();
    return 0;
}

bool Dialog::onInitDialog() { return true; }
bool Dialog::onOk() { return true; }
bool Dialog::onCancel() { return true; }
bool Dialog::onClose() { return true; }
bool Dialog::onApply() { return true; }
bool Dialog::onUserHook() { return false; }
bool Dialog::onFilesDropped(std::vector<std::string>&) { return false; }
bool Dialog::save() { return false; }
bool Dialog::onSetActive() { return false; }
bool Dialog::onSelectionChanged() { return false; }
bool Dialog::onTimer(uintptr_t, LPARAM) { return true; }
LRESULT Dialog::onNotify(WPARAM, LPARAM) { return 0; }
void Dialog::onSize(WPARAM, LPARAM) {}

void Dialog::onCommand(HWND control, int id, int code) {
    // Enter (the dialog keys' IDOK, without a control) that the subclass did not take presses
    // the OK button, when the dialog shows an enabled one.
    if (!control && id == IDOK) {
        const HWND ok = okButton.getHWND();
        if (ok && ok->isVisibleTo(m_hWnd) && isWindowEnabled(ok)) id = OkId;
    }
    switch (id) {
    case OkId:
        if (onOk()) close(OkId);
        break;
    case CancelId:
        if (onCancel()) close(CancelId);
        break;
    case ApplyId:
        if (onApply()) applyButton.setEnabled(false);
        break;
    default:
        windowProc(m_hWnd, WM_COMMAND, makeWParam(id, code), reinterpret_cast<LPARAM>(control));
        break;
    }
}

LRESULT Dialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (propertyPage) return pageProc(window, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog() ? 1 : 0;
    case WM_COMMAND: {
        // Escape (the dialog keys' IDCANCEL, without a control) is the Cancel command, as the
        // Cancel button's; Enter's IDOK reaches the subclass as it is (onCommand: OK).
        const auto control = reinterpret_cast<HWND>(lParam);
        const int id = loWord(wParam);
        onCommand(control, !control && id == IDCANCEL ? int(CancelId) : id, hiWord(wParam));
        return 1;
    }
    case WM_SIZE:
        onSize(wParam, lParam);
        layoutButtons();
        return 1;
    case WM_CLOSE:
        if (onClose()) {
            close(0);
            return 1;
        }
        break;
    case WM_NOTIFY:
        return onNotify(wParam, lParam);
    case WM_TIMER:
        onTimer(wParam, lParam);
        break;
    case WM_ERASEBKGND:
        fillClientArea(window, backgroundColor);
        return 1;
    case WM_DROPFILES: {
        const auto* drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> names = drop ? drop->names : std::vector<std::string>{};
        if (onFilesDropped(names)) return 0;
        break;
    }
    case WM_DESTROY:
        windowProc(window, message, wParam, lParam);
        if (m_hWnd == window) m_hWnd = nullptr;
        return 0;
    default:
        break;
    }
    return windowProc(window, message, wParam, lParam);
}

LRESULT Dialog::pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog() ? 1 : 0;
    case WM_COMMAND:
        onCommand(reinterpret_cast<HWND>(lParam), loWord(wParam), hiWord(wParam));
        markChanged();
        return 1;
    case WM_SIZE:
        layoutButtons();
        onSize(wParam, lParam);
        return 1;
    case WM_NOTIFY: {
        if (onNotify(wParam, lParam)) {
            auto* header = reinterpret_cast<NotifyHeader*>(lParam);
            if (header && header->code == PSN_TRANSLATEACCELERATOR) {
                reinterpret_cast<PageKeyMessage*>(lParam)->sendToControl = true;
            }
            return 1;
        }
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        switch (header ? header->code : 0) {
        case PSN_TRANSLATEACCELERATOR: {
            auto* key = reinterpret_cast<PageKeyMessage*>(lParam);
            if (key->key == VK_RETURN) key->key = VK_TAB;
            if (key->key == VK_ESCAPE) {
                key->key = 0;
                return 3;
            }
            return 0;
        }
        case PSN_APPLY:
            if (isVisible()) applied = true;
            return save() ? 1 : 0;
        case PSN_KILLACTIVE:
            return onSelectionChanged() ? 1 : 0;
        case PSN_SETACTIVE:
            return onSetActive() ? 1 : 0;
        default:
            return 1;
        }
    }
    case WM_ERASEBKGND:
        fillClientArea(window, backgroundColor);
        return 1;
    case WM_DESTROY:
        windowProc(window, message, wParam, lParam);
        if (m_hWnd == window) m_hWnd = nullptr;
        return 0;
    default:
        return windowProc(window, message, wParam, lParam);
    }
}

bool Dialog::createHost(HWND owner, bool embedded, bool visible, uint32_t style) {
    auto* host = new DialogHost(owner, embedded);
    bindWindow(host, this, kDialogClassName, style, WS_EX_DLGMODALFRAME);
    m_hWnd = host;
    ended = false;
    host->resize(dialogUnitsToPixelsX(640), dialogUnitsToPixelsY(480));
    // Flags and modality before WM_INITDIALOG, which may show the window (centerOn): a modal
    // window shown before it was modal would not block the others.
    applyFrameFlags(host);
    if (!embedded && !modeless) host->setWindowModality(Qt::ApplicationModal);
    const LRESULT focusFirst = sendMessage(host, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(this));
    if (m_hWnd != host) {
        // Closed during WM_INITDIALOG: a modeless close destroyed the window already.
        if (isWindow(host)) destroyWindow(host);
        return false;
    }
    applyFrameHints(host);
    // A page is made in a sheet that is active already: its controls keep the focus they have.
    if (focusFirst && !embedded && !host->focusWidget()) {
        if (QWidget* first = firstKeyboardControl(host)) first->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (visible) host->show();
    return true;
}

bool Dialog::showModal(HWND owner, Dialog& dialog) {
    if (onOtherThread()) {
        bool result = false;
        if (!platform::MainThread::call([&] { result = showModal(owner, dialog); })) return false;
        return result;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        logError("dialog not shown: there is no application object");
        return false;
    }
    dialog.modeless = false;
    if (!dialog.createHost(owner, false, false, kDialogStyle)) {
        return dialog.ended && !isEndedByCancel(dialog.endResult);
    }
    QPointer<QDialog> host = static_cast<DialogHost*>(dialog.m_hWnd);
    // The dialog may be destroyed by its own code during the run (its destructor ends the run
    // with 0): from then on only the host window is cleaned up, the object is not touched.
    bool destroyed = false;
    bool* const outerFlag = dialog.destroyedFlag;
    dialog.destroyedFlag = &destroyed;
    const int result = host->exec();
    if (!destroyed) dialog.destroyedFlag = outerFlag;
    else if (outerFlag) *outerFlag = true;
    if (host) {
        if (isWindow(host)) {
            destroyWindow(host);
        } else {
            delete host.data();
        }
    }
    if (!destroyed && dialog.m_hWnd == host) dialog.m_hWnd = nullptr;
    return !isEndedByCancel(result);
}

bool Dialog::showModeless(HWND owner, Dialog& dialog) {
    if (onOtherThread()) {
        bool result = false;
        if (!platform::MainThread::call([&] { result = showModeless(owner, dialog); })) return false;
        return result;
    }
    if (HWND window = dialog.m_hWnd) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return true;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        logError("dialog not shown: there is no application object");
        return false;
    }
    const bool wasModeless = dialog.modeless;
    dialog.modeless = true;
    if (!dialog.createHost(owner, false, true, kDialogStyle | WS_VISIBLE)) {
        dialog.modeless = wasModeless;
        return false;
    }
    return true;
}

void Dialog::createButtons(int mask) {
    if (mask & OkId) {
        okButton.create(m_hWnd, OkId, "", 0, 0, 88, 21);
        okButton.localize("OK");
    }
    if (mask & CancelId) {
        cancelButton.create(m_hWnd, CancelId, "", 0, 0, 88, 21);
        cancelButton.localize("Cancel");
    }
    if (mask & ApplyId) {
        applyButton.create(m_hWnd, ApplyId, "", 0, 0, 88, 21);
        applyButton.localize("Apply");
        applyButton.setEnabled(false);
    }
    layoutButtons();
}

void Dialog::layoutButtons() {
    if (!m_hWnd) return;
    const Rect client = getClientRect(m_hWnd);
    int x = client.width - 88 - 13;
    const int y = client.height - 29;
    for (Button* button : {&applyButton, &cancelButton, &okButton}) {
        if (!button->getHWND()) continue;
        button->setBounds(x, y, 88, 21);
        x -= 95;
    }
}

void Dialog::setFixedFrameStyle() {
    setStyle(static_cast<int>(kFixedFrameStyle));
    if (m_hWnd && m_hWnd->isVisible()) applyFrameHints(m_hWnd);
}

void Dialog::setApplyEnabled(bool enabled) { applyButton.setEnabled(enabled); }

void Dialog::markChanged() {
    if (propertyPage) sendMessage(getParent(), PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
    if (applyButton.getHWND()) applyButton.setEnabled(true);
}

void Dialog::acceptDroppedFiles(bool accept) { dragAcceptFiles(m_hWnd, accept); }

}  // namespace toolkit
