#include "toolkit/toolkit_start.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "media/log_font.h"
#include "platform/main_thread.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/pointer_state.h"
#include "toolkit/resource_manager.h"
#include "toolkit/system_colors.h"
#include "toolkit/tabbed_pane.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

QPointer<QApplication> startedFor;

// The window the focus moved from or to: the widget itself when it is a toolkit window (or a
// scroll host's viewport, which stands for its window).
HWND focusWindow(QWidget* widget) {
    if (!widget) return nullptr;
    if (findRecord(widget)) return widget;
    QWidget* parent = widget->parentWidget();
    if (parent && findRecord(parent) && widget->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        return parent;
    }
    return nullptr;
}

void onFocusChanged(QWidget* old, QWidget* now) {
    const HWND lost = focusWindow(old);
    const HWND gained = focusWindow(now);
    if (lost == gained) return;
    if (lost) sendMessage(lost, WM_KILLFOCUS, reinterpret_cast<WPARAM>(gained), 0);
    if (gained && isWindow(gained)) sendMessage(gained, WM_SETFOCUS, reinterpret_cast<WPARAM>(lost), 0);
}

}  // namespace

bool isStarted() { return !startedFor.isNull() && startedFor == qApp; }

void start() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || isStarted()) return;
    startedFor = application;
    platform::MainThread::setCurrentThreadAsMain();
    platform::MainThread::setWakeHook([application = QPointer<QApplication>(application)] {
        if (application) {
            QMetaObject::invokeMethod(application, [] { platform::MainThread::serve(); },
                                      Qt::QueuedConnection);
        }
    });
    takeSystemColorSnapshot();
    // Qt's own widgets (labels, tab strips, menus, status bars) use the stock GUI font.
    QApplication::setFont(toQFont(LogFont{}));
    QObject::connect(application, &QApplication::focusChanged, application, &onFocusChanged);
    installPointerFilter(application);
    installMessageQueue(application);
    installDialogKeys(application);
    // The tabs' close boxes come from the bitmap cache; an owner may have put its own already.
    ResourceManager& resources = ResourceManager::getInstance();
    if (!resources.contains(CloseButtonStripName)) resources.put(CloseButtonStripName, makeCloseButtonStrip());
}

}  // namespace toolkit
