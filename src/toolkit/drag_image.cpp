/*
 * Shows the first picture of an image list as a mouse-transparent label in the top-level window,
 * from construction to destruction; moveTo repositions it.
 */
#include "toolkit/drag_image.h"

#include <QPixmap>
#include <QWidget>

#include "toolkit/image_list.h"

namespace toolkit {

DragImageWindow::DragImageWindow(HWND window, const ImageList& images) {
    if (!window || images.getCount() == 0) return;
    QWidget* top = window->window();
    label = new QLabel(top);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    label->setPixmap(QPixmap::fromImage(*images.getImage(0)));
    label->resize(images.getWidth(), images.getHeight());
    label->raise();
    label->show();
}

// The QPointer is null if the top-level window already deleted its child label, and deleting null
// does nothing.
DragImageWindow::~DragImageWindow() { delete label.data(); }

void DragImageWindow::moveTo(WindowPoint screen) {
    if (!label) return;
    label->move(label->parentWidget()->mapFromGlobal(QPoint(screen.x, screen.y)));
}

QWidget* DragImageWindow::widget() const { return label; }

}  // namespace toolkit
