/*
 * Turns key presses in toolkit dialogs into focus moves and commands before the focused control
 * sees them. The application-wide filter lets one delivery of a press through to handleDialogKey,
 * which finds the dialog, lets a property page rewrite or claim the key, asks the focused window
 * what it wants, and then consumes the key or leaves it alone.
 */
#include "toolkit/dialog_keys.h"

#include <QApplication>
#include <QKeyEvent>

#include "toolkit/dialog_host.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/property_sheet.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

class DialogKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt also delivers a press to the native QWindow; isWidgetType passes that over and makes
        // the cast below valid.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Handled once, where the press starts: at the focus widget (or the window without one).
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow()) return false;
        return handleDialogKey(widget, static_cast<QKeyEvent*>(event));
    }
};

}  // namespace

bool handleDialogKey(QWidget* target, QKeyEvent* key) {
    DialogHost* host = findDialogHost(target);
    if (!host || !findRecord(host)) return false;
    const int virtualKey = toVirtualKey(key->key(), key->modifiers() & Qt::KeypadModifier);
    // Bit 0 is a repeat count of 1 and bit 30 says the key was already down: a first press gives
    // 1, an auto-repeat 0x40000001.
    const LPARAM keyData = 1 | (key->isAutoRepeat() ? (LPARAM{1} << 30) : 0);
    HWND focused = getFocus();
    // With the focus nowhere or outside this dialog, the host itself is asked for its dialog code.
    if (!focused || !host->isAncestorOf(focused)) focused = host;
    int code = virtualKey;
    if (host->isEmbedded()) {
        switch (translatePageKey(host, focused, virtualKey, keyData)) {
        case PageKey::SendToControl: return false;
        case PageKey::Swallow: return true;
        case PageKey::AsTab: code = VK_TAB; break;
        case PageKey::AsIs: break;
        }
    }
    const LRESULT dialogCode = isWindow(focused) ? sendMessage(focused, WM_GETDLGCODE, virtualKey, 0) : 0;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (code) {
    case VK_TAB:
        if (dialogCode & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) {
            if (virtualKey == VK_TAB) return false;
            // Enter rewritten to Tab by a page: a multi-line edit keeps its Enter (a new line);
            // any other control gets Tab.
            if ((dialogCode & DLGC_WANTALLKEYS) && (dialogCode & DLGC_HASSETSEL)) return false;
            sendMessage(focused, WM_KEYDOWN, VK_TAB, keyData);
            return true;
        }
        // Qt reports Shift+Tab as Key_Backtab on most platforms, hence both tests. Without a
        // focused control the walk starts from the first tab stop.
        moveFocusFrom(!shift && key->key() != Qt::Key_Backtab, focused == host ? findFirstTabStop(host) : focused);
        return true;
    case VK_RETURN:
    case VK_ESCAPE: {
        if (dialogCode & DLGC_WANTALLKEYS) return false;
        // Commands go to the dialog itself (a page's sheet for a page).
        DialogHost* dialog = host->isEmbedded() ? findDialogHost(host->parentWidget()) : host;
        if (dialog) sendMessage(dialog, WM_COMMAND, makeWParam(code == VK_RETURN ? IDOK : IDCANCEL, 0), 0);
        return true;
    }
    default:
        return false;
    }
}

void installDialogKeys(QObject* application) {
    application->installEventFilter(new DialogKeyFilter(application));
}

}  // namespace toolkit
