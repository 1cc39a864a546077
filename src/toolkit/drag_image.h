#pragma once
// The drag image of a row drag: a small frameless child of the top-level window that shows the
// picture of an ImageList and follows the pointer. It takes no input, so the pointer's events
// go on to the windows beneath it.
#include <QLabel>
#include <QPointer>

#include "toolkit/handles.h"

namespace toolkit {

class ImageList;

class DragImageWindow {
public:
    // Shows the list's first picture over the top-level window of window.
    DragImageWindow(HWND window, const ImageList& images);
    ~DragImageWindow();
    DragImageWindow(const DragImageWindow&) = delete;
    DragImageWindow& operator=(const DragImageWindow&) = delete;

    // Puts the picture's top left at the screen point.
    void moveTo(WindowPoint screen);
    // The widget showing the picture (null when the top-level window is gone).
    QWidget* widget() const;

private:
    QPointer<QLabel> label;  // the top-level window may take it first
};

}  // namespace toolkit
