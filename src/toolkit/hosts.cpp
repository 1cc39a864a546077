#include "toolkit/hosts.h"

#include <QEvent>

#include "toolkit/host_events.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

class SubclassFilter : public QObject {
public:
    explicit SubclassFilter(HWND window) : QObject(window), window(window) {
        setObjectName(QStringLiteral("toolkitSubclassFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window) return false;
        return translateEvent(window, window, event, HostKind::Subclassed);
    }

private:
    HWND window;
};

}  // namespace

void prepareHostWidget(QWidget* widget) {
    widget->setAttribute(Qt::WA_InputMethodEnabled);
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::NoFocus);
}

ToolkitHost::ToolkitHost(QWidget* parent) : QWidget(parent) { prepareHostWidget(this); }

bool ToolkitHost::event(QEvent* event) {
    if (translateEvent(this, this, event, HostKind::Own)) return true;
    return QWidget::event(event);
}

bool ToolkitHost::focusNextPrevChild(bool) { return false; }

void installSubclassFilter(HWND window) {
    removeSubclassFilter(window);
    window->installEventFilter(new SubclassFilter(window));
}

void removeSubclassFilter(HWND window) {
    if (!window) return;
    const auto filters = window->findChildren<QObject*>(QStringLiteral("toolkitSubclassFilter"),
                                                        Qt::FindDirectChildrenOnly);
    for (QObject* filter : filters) {
        window->removeEventFilter(filter);
        filter->deleteLater();
    }
}

}  // namespace toolkit
