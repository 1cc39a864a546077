#pragma once
// Host widgets: the Qt side of toolkit windows. A host owns no toolkit state; it hands its
// events to the window's procedure as messages (host_events.h). Hosts take the focus only
// from the toolkit, never move it themselves on Tab, and track the mouse.
#include <QAbstractScrollArea>
#include <QWidget>

#include "toolkit/messages.h"

namespace toolkit {

// The host of every BaseWindow (the window's client area is the widget).
class ToolkitHost : public QWidget {
public:
    explicit ToolkitHost(QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// The host of a BaseWindow that is also a Scrollbar: the viewport is the client area (paint,
// mouse and size come from it); bar actions become WM_HSCROLL / WM_VSCROLL with the classic
// codes, and only the toolkit moves the bars' values.
class ToolkitScrollHost : public QAbstractScrollArea {
public:
    explicit ToolkitScrollHost(QWidget* parent);
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onBarAction(bool horizontal, int action);
};

// Sets up a host widget as hosts are (input methods, tracking, no focus of its own).
void prepareHostWidget(QWidget* widget);

// Binds object to an existing widget: its events reach the object's procedure first, and the
// widget's own handling follows when the procedure leaves them unhandled.
void installSubclassFilter(HWND window);
void removeSubclassFilter(HWND window);

}  // namespace toolkit
