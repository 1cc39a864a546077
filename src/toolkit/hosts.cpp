/*
 * Feeds the Qt events of plain hosts, scroll hosts and existing controls into translateEvent. A
 * host offers an event there first and falls back to its Qt base class when the event is not
 * consumed. The scroll host divides events between itself and its viewport by isClientEvent, and
 * turns bar actions into scroll messages. A subclassed control carries its filter as a named child
 * object, which is how the filter is found again for removal.
 */
#include "toolkit/hosts.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "toolkit/host_events.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

class SubclassFilter : public QObject {
public:
    explicit SubclassFilter(HWND window) : QObject(window), window(window) {
        // removeSubclassFilter finds the filter by this name, so the two strings must stay equal.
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

QVariant ToolkitHost::inputMethodQuery(Qt::InputMethodQuery query) const {
    QVariant answer;
    if (queryInputMethod(const_cast<ToolkitHost*>(this), query, answer)) return answer;
    return QWidget::inputMethodQuery(query);
}

QVariant ToolkitScrollHost::inputMethodQuery(Qt::InputMethodQuery query) const {
    QVariant answer;
    if (queryInputMethod(const_cast<ToolkitScrollHost*>(this), query, answer)) return answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}

namespace {

// Divides the scroll host's events: the types listed here are translated only in viewportEvent,
// the others only in event. A Resize, for example, can reach both the frame and the viewport, and
// only the viewport's is translated.
bool isClientEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

int scrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

}  // namespace

ToolkitScrollHost::ToolkitScrollHost(QWidget* parent) : QAbstractScrollArea(parent) {
    prepareHostWidget(this);
    setFrameShape(QFrame::NoFrame);
    // The viewport is a widget of its own that receives the mouse, so preparing the frame alone
    // would lose moves without a pressed button.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onBarAction(true, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { onBarAction(false, action); });
}

// Qt emits actionTriggered after the slider position has moved but before the value follows. With
// value 10 and page step 5, a page down sends SB_PAGEDOWN with 15; the position then returns to
// the value, 10 or whatever the message's handler set. A thumb drag skips the reset, so the thumb
// stays where it was dragged.
void ToolkitScrollHost::onBarAction(bool horizontal, int action) {
    const int code = scrollCode(action);
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (code < 0) return;
    const int track = bar->sliderPosition();
    sendMessage(this, horizontal ? WM_HSCROLL : WM_VSCROLL, makeWParam(code, track), 0);
    // Only the toolkit moves the value: the action itself changes nothing.
    if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
}

bool ToolkitScrollHost::event(QEvent* event) {
    if (!isClientEvent(event->type()) && translateEvent(this, viewport(), event, HostKind::Own)) return true;
    return QAbstractScrollArea::event(event);
}

bool ToolkitScrollHost::viewportEvent(QEvent* event) {
    if (isClientEvent(event->type()) && translateEvent(this, viewport(), event, HostKind::Own)) return true;
    return QAbstractScrollArea::viewportEvent(event);
}

bool ToolkitScrollHost::focusNextPrevChild(bool) { return false; }

void ToolkitScrollHost::scrollContentsBy(int, int) {}

void ToolkitScrollHost::wheelEvent(QWheelEvent* event) { event->ignore(); }

void installSubclassFilter(HWND window) {
    // With a second filter each event would be translated twice, so an earlier one goes first. The
    // window must not be null here.
    removeSubclassFilter(window);
    window->installEventFilter(new SubclassFilter(window));
}

// Looks at direct children only, since a child control may carry a filter of the same name.
// deleteLater allows the removal to happen while the filter's own eventFilter is still running.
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
